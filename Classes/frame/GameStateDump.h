#pragma once
// The "game" section of the state dump: scene ids, the level in play, its counters,
// the progress record and the switches.

#include <nlohmann/json.hpp>

// Registers the section (replacing an earlier one).
void registerGameStateDump();
// The section's contents now.
nlohmann::json gameStateJson();
