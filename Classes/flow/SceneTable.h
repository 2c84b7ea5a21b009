#pragma once
// The one table of the game's screens: scene id -> the function that builds the
// scene. 0 main menu, 1 level map, 2 a level in play. An id whose screen is not in
// the game yet has no entry, so creating it fails.
//
// The ids are declared here, below every screen, so any code can name a screen; the
// game's own table is filled where the screens are known (app/SceneTable.cpp).
// The level map is built for the arrival it is told (flow/MapArrival.h).

#include "flow/MapArrival.h"

#include <functional>

namespace eng {
class Scene;
}

// The game's screens, by the id GameManager::runSceneWithID takes.
enum class SceneId : int {
    Menu = 0,  // the main menu
    Map = 1,   // the level map
    Level = 2, // a level in play
};

// The id of `scene` as GameManager::runSceneWithID takes it.
constexpr int sceneNumber(SceneId scene) {
    return static_cast<int>(scene);
}

namespace scenetable {

constexpr int kSceneCount = 3;

using Factory = std::function<eng::Scene*()>;

// A new (autoreleased) scene for `id`, or null when the id has no scene or the
// scene could not be built. The level map opens for `arrival`; the other screens
// take nothing.
eng::Scene* create(int id, const MapArrival& arrival = {});

// Replaces the entry of `id` (0..2) with a scene that takes nothing (a stand-in map
// is not told its arrival, and the record of it stays); an empty factory removes
// it. For tests and tools; eng::lifecycle::resetAll() restores the game's own table.
void setFactory(int id, Factory factory);

} // namespace scenetable
