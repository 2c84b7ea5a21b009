#pragma once
// The "game" section of the state dump: scene ids, the level in play, its counters,
// the progress record and the switches; and the "analytics" section: every action
// tracked, [{"frame", "category", "action"}, ...] oldest first.

#include <nlohmann/json.hpp>

// Registers the section (replacing an earlier one).
void registerGameStateDump();
// The section's contents now.
nlohmann::json gameStateJson();
