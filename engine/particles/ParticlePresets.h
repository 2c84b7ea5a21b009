#pragma once
// Built-in particle effects that need no file.

#include "engine/particles/ParticleConfig.h"

namespace eng::particlepresets {

// A blue, additive swirl: particles fly out and are pulled round and back towards
// the source. Emits forever; callers usually shorten its life and duration.
ParticleConfig galaxy();

} // namespace eng::particlepresets
