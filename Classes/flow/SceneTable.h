#pragma once
// The one table of the game's screens: scene id -> the function that builds the
// scene. 0 main menu, 1 level map, 2 a level in play. An id whose screen is not in
// the game yet has no entry, so creating it fails.

#include <functional>

namespace eng {
class Scene;
}

namespace scenetable {

constexpr int kSceneCount = 3;

using Factory = std::function<eng::Scene*()>;

// A new (autoreleased) scene for `id`, or null when the id has no scene or the
// scene could not be built.
eng::Scene* create(int id);

// Replaces the entry of `id` (0..2); an empty factory removes it. For tests and
// tools; eng::lifecycle::resetAll() restores the game's own table.
void setFactory(int id, Factory factory);

} // namespace scenetable
