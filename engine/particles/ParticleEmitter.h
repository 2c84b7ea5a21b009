#pragma once
// The simulation behind a particle system, as plain data: emission at a steady
// rate, each particle's motion, size, colour and spin, and the end of emission
// after the configured duration. It knows nothing of nodes or drawing; every
// random draw comes from the engine's shared random engine, so the same steps give
// the same particles.

#include "engine/particles/ParticleConfig.h"

#include <memory>
#include <vector>

namespace eng {

struct Particle {
    Vec2 pos;    // offset from the source it was emitted at
    Vec2 origin; // where the source was when it was emitted (see ParticleEmitter::update)
    Color4F color;
    Color4F deltaColor; // per second
    float size = 0.f;
    float deltaSize = 0.f;
    float rotation = 0.f; // degrees, clockwise
    float deltaRotation = 0.f;
    float timeToLive = 0.f;

    // Gravity mode.
    Vec2 dir; // velocity
    float radialAccel = 0.f;
    float tangentialAccel = 0.f;

    // Radial mode.
    float angle = 0.f; // radians
    float degreesPerSecond = 0.f;
    float radius = 0.f;
    float deltaRadius = 0.f;
};

class ParticleEmitter {
public:
    ParticleEmitter();
    explicit ParticleEmitter(const ParticleConfig& config);
    // The particle storage is given back for the next emitter (see SpareStorage).
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Replaces the configuration; live particles stay, emission starts over.
    void setConfig(const ParticleConfig& config);
    // The same with a configuration shared with others (every burst of one file shares
    // its parsed configuration): it is copied only when this emitter changes it.
    void setConfig(std::shared_ptr<ParticleConfig> config);
    const ParticleConfig& config() const { return *config_; }
    // This emitter's own configuration to change (a shared one is copied first).
    ParticleConfig& mutableConfig();

    // Advances by dt seconds: emits what the rate allows (stamping each new
    // particle's origin with `source`), moves and ages every particle and removes
    // the dead ones, then ends emission once the duration has passed.
    void update(float dt, Vec2 source = {});

    // Starts emitting again from the beginning and removes every particle.
    void reset();
    // Ends emission; live particles finish their lives.
    void stop();

    // Emitting (not stopped, duration not over).
    bool isActive() const { return active_; }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float elapsed() const { return elapsed_; }

private:
    void emitOne(Vec2 source);
    void step(Particle& p, float dt) const;

    void started();

    // Never null. Written only while this emitter is its only owner.
    std::shared_ptr<ParticleConfig> config_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0.f;     // seconds since emission (re)started
    float emitCounter_ = 0.f; // fraction of the next particle already due
};

} // namespace eng
