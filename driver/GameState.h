#pragma once
// The whole state of a run as one JSON document: what `--state-out` and a script's
// `dump` write, and what script conditions read (docs/scripting.md lists every key).
//
// Beside the sections the engine, the game and the host register, the driver adds:
//   "frame" (and "frames", the same number): frames run so far;
//   "time": seconds of game time, frame / 60;
//   "runningScene": {"class", "id"} of the scene on show (id: GameManager's scene id);
//   "scene": the running scene's node tree (engine/core/SceneDump.h);
//   "log": the log lines written since the last frame began, oldest first.
// Other issues add "play", "hud" and "popups" with eng::statedump::setSection.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace driver {

// Registers the driver's sections (again after eng::lifecycle::resetAll()).
void registerStateSections();

// Every section now.
nlohmann::json fullState();
// One section now, or nothing when there is no such section.
std::optional<nlohmann::json> stateSection(const std::string& name);

// Writes fullState() to `path` (indented, one trailing newline). False and `error`
// when it cannot.
bool writeState(const std::string& path, std::string& error);

} // namespace driver
