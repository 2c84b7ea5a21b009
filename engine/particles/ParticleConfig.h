#pragma once
// The description of a particle effect: how many particles live at once, how long
// each lives, how it starts (size, colour, speed, angle, spin) and how it changes
// until it dies. Read from the keys of a particle-designer property list, or built
// in code by a preset.

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Parsed.h"
#include "engine/base/Value.h"
#include "engine/render/Renderer.h"

#include <optional>
#include <string>

namespace eng {

// A particle's finish size equal to this means "keep the start size".
inline constexpr float kParticleSizeSameAsStart = -1.f;
// An emission duration equal to this means "emit forever".
inline constexpr float kParticleDurationForever = -1.f;
// Caps on what a file may ask for: more particles than a screen shows at once, or
// particles larger than the whole screen, only cost time and memory.
inline constexpr int kMaxParticlesPerSystem = 2000;
// Largest start or finish size (with its variance), in design units: a screen's height.
inline constexpr float kMaxParticleSize = 2048.f;

enum class EmitterMode {
    Gravity = 0, // particles fly off with a speed and are pulled by gravity and accelerations
    Radial = 1,  // particles circle the source while their radius shrinks or grows
};

struct ParticleConfig {
    int maxParticles = 0;
    float duration = kParticleDurationForever; // seconds of emission, or forever

    float life = 1.f; // seconds each particle lives
    float lifeVar = 0.f;

    float startSize = 10.f;
    float startSizeVar = 0.f;
    float endSize = kParticleSizeSameAsStart;
    float endSizeVar = 0.f;

    Color4F startColor{1.f, 1.f, 1.f, 1.f};
    Color4F startColorVar{0.f, 0.f, 0.f, 0.f};
    Color4F endColor{1.f, 1.f, 1.f, 0.f};
    Color4F endColorVar{0.f, 0.f, 0.f, 0.f};

    float startSpin = 0.f; // degrees, clockwise
    float startSpinVar = 0.f;
    float endSpin = 0.f;
    float endSpinVar = 0.f;

    float angle = 90.f; // degrees, counter-clockwise from +x (y is up)
    float angleVar = 0.f;

    Vec2 sourcePositionVar; // particles appear within ± this of the source

    EmitterMode mode = EmitterMode::Gravity;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.f;
    float speedVar = 0.f;
    float radialAccel = 0.f;
    float radialAccelVar = 0.f;
    float tangentialAccel = 0.f;
    float tangentialAccelVar = 0.f;

    // Radial mode: particles start at startRadius and end at endRadius.
    float startRadius = 0.f;
    float startRadiusVar = 0.f;
    float endRadius = 0.f;
    float endRadiusVar = 0.f;
    float rotatePerSecond = 0.f; // degrees per second around the source
    float rotatePerSecondVar = 0.f;

    BlendMode blend = BlendMode::Alpha;
    std::string textureFileName; // as written in the file (relative to the file)
    std::string texturePath;     // full path of that texture when the loader found it

    // Particles per second: maxParticles / life, or 0 when life is not positive.
    float emissionRate() const;
};

// Reads a particle-designer dictionary. Missing keys keep the defaults above; a value
// out of range is capped or left at its default, and named in the problems. Not
// usable when the dictionary cannot describe an effect: no or a non-positive
// `maxParticles`, or an empty dictionary.
Parsed<ParticleConfig> parseParticleConfig(const ValueMap& dict);

// Loads a particle file (a resource name or a path): reads the property list,
// parses it as above and finds its texture next to the file (or, failing that,
// through the search paths). Missing or malformed file: one log line, nothing. Every
// problem the parse met is logged, naming the file.
// A texture that cannot be found is logged and leaves texturePath empty.
std::optional<ParticleConfig> loadParticleConfig(const std::string& file);

// The blend mode of a (source, destination) blend-function pair as the files write
// them (GL constants): (770, 1) is additive, anything else draws with alpha.
BlendMode blendModeFromFunc(int source, int destination);

} // namespace eng
