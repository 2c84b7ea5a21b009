#pragma once
// The JSON state a headless run writes at exit (`--state-out`). Subsystems add
// their own sections; each section is produced on demand when the dump is written.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace eng::statedump {

// Registers (or replaces) the section `name`.
void setSection(const std::string& name, std::function<nlohmann::json()> producer);
void removeSection(const std::string& name);
// Every registered section, keyed by name.
nlohmann::json collect();

} // namespace eng::statedump
