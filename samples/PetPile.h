#pragma once
// The playfield's funnel container, shared by the "pile", "pets" and "popup" samples,
// and real pets resting in it for the last two.

namespace eng {
class Layer;
class PhysicsScene;
} // namespace eng

namespace samples {

// Draws the funnel floor and the walls (with their static bodies) on a new layer of
// `scene`, whose world gets the game's gravity, and returns the layer.
eng::Layer* addFunnel(eng::PhysicsScene* scene);

// Every look (the six animals as normal and as big pets, the bomb and the colour
// changer) in each of the three states: 42 pets of a crowded level, dropped row by
// row into the funnel on the first frame and settled before that frame is drawn, so
// every frame shows them at rest. False (nothing dropped) when the armature exports
// cannot be registered.
bool dropEveryPet(eng::Layer* layer);

} // namespace samples
