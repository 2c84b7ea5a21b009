#pragma once
// The JSON state a headless run writes at exit (`--state-out`) and a script's
// `dump` writes. Subsystems add their own sections; each section is produced on
// demand when the dump is written (or, for one section, when a script's condition
// reads it), never on the per-frame path.
//
// Deterministic: sections are written in name order and every object's keys in
// sorted order (nlohmann::json objects are sorted maps), so a producer must not put
// addresses, wall-clock times or anything hash-ordered into its JSON.

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace eng::statedump {

// Registers (or replaces) the section `name`.
void setSection(const std::string& name, std::function<nlohmann::json()> producer);
void removeSection(const std::string& name);
// Every registered section, keyed by name.
nlohmann::json collect();
// The one section `name`, or nothing when no such section is registered.
std::optional<nlohmann::json> collectSection(const std::string& name);

} // namespace eng::statedump
