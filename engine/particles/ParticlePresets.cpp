/*
 * Fills in a ready-made particle configuration in code, leaving the texture to the caller.
 */
#include "engine/particles/ParticlePresets.h"

namespace eng::particlepresets {

ParticleConfig galaxy() {
    ParticleConfig c;
    c.maxParticles = 200;
    c.duration = kParticleDurationForever;
    c.mode = EmitterMode::Gravity;
    c.gravity = {0.f, 0.f};
    c.speed = 120.f;
    c.speedVar = 20.f;
    // Negative pulls towards the source; with the equal sideways acceleration below, it bends the
    // paths into a swirl.
    c.radialAccel = -160.f;
    c.radialAccelVar = 0.f;
    c.tangentialAccel = 160.f;
    c.tangentialAccelVar = 0.f;
    c.angle = 90.f;
    // A spread of 360 either way covers every direction, whatever the base angle.
    c.angleVar = 360.f;
    c.life = 4.f;
    c.lifeVar = 1.f;
    c.startSize = 60.f;
    c.startSizeVar = 20.f;
    c.endSize = kParticleSizeSameAsStart;
    c.startColor = {0.12f, 0.25f, 0.76f, 1.f};
    c.startColorVar = {0.f, 0.f, 0.2f, 0.1f};
    c.endColor = {0.f, 0.f, 0.f, 1.f};
    c.endColorVar = {0.f, 0.f, 0.f, 0.f};
    c.blend = BlendMode::Additive;
    return c;
}

} // namespace eng::particlepresets
