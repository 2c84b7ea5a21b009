/*
 * Simulates a set of particles from a ParticleConfig. update() ages and moves the live ones
 * through step(), then turns elapsed time into whole emissions through emitOne(), which draws a
 * particle's start values and works out its per-second changes once. Both setConfig() overloads
 * end in started(), which limits the particle cap, readies the storage and restarts the emission
 * clock. The configuration may be shared with other owners, so a write goes through
 * mutableConfig(), which copies a shared one first.
 */
#include "engine/particles/ParticleEmitter.h"

#include "engine/base/Random.h"
#include "engine/base/SpareStorage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// Takes one random draw even for a variance of 0, so zeroing a variance does not shift the draws
// that follow. A base of 4 with a variance of 1 gives 3 to 5.
float vary(float base, float variance) {
    return base + variance * random::minus1To1();
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

Color4F varyColor(const Color4F& base, const Color4F& variance) {
    // Draw order r, g, b, a is part of the deterministic sequence.
    float r = clamp01(vary(base.r, variance.r));
    float g = clamp01(vary(base.g, variance.g));
    float b = clamp01(vary(base.b, variance.b));
    float a = clamp01(vary(base.a, variance.a));
    return {r, g, b, a};
}

// The configuration of an emitter not yet given one (shared by all of them).
const std::shared_ptr<ParticleConfig>& defaultConfig() {
    // The static holds a reference of its own, so an emitter on the default sees a use count of at
    // least 2 and mutableConfig() copies instead of changing the default for everyone.
    static const auto* config = new std::shared_ptr<ParticleConfig>(new ParticleConfig());
    return *config;
}

} // namespace

ParticleEmitter::ParticleEmitter() : config_(defaultConfig()) {}

ParticleEmitter::ParticleEmitter(const ParticleConfig& config) : ParticleEmitter() {
    setConfig(config);
}

ParticleEmitter::~ParticleEmitter() {
    if (particles_.capacity() > 0) {
        // clear() keeps the capacity, so what is handed on is empty but already allocated.
        particles_.clear();
        SpareStorage<std::vector<Particle>>::giveBack(std::move(particles_));
    }
}

ParticleConfig& ParticleEmitter::mutableConfig() {
    // Only this emitter's pointer moves to the copy; the other owners keep the old object and its
    // values.
    if (config_.use_count() > 1) {
        config_ = std::make_shared<ParticleConfig>(*config_);
    }
    return *config_;
}

void ParticleEmitter::setConfig(const ParticleConfig& config) {
    config_ = std::make_shared<ParticleConfig>(config);
    started();
}

void ParticleEmitter::setConfig(std::shared_ptr<ParticleConfig> config) {
    config_ = config ? std::move(config) : defaultConfig();
    started();
}

void ParticleEmitter::started() {
    // Tested before writing because mutableConfig() would copy a shared configuration even when
    // the cap is already in range.
    if (config_->maxParticles != std::clamp(config_->maxParticles, 0, kMaxParticlesPerSystem)) {
        mutableConfig().maxParticles = std::clamp(config_->maxParticles, 0, kMaxParticlesPerSystem);
    }
    const auto wanted = static_cast<size_t>(config_->maxParticles);
    // Spare storage is taken only while no particle is alive; otherwise reserve() below grows the
    // vector and carries the live ones over.
    if (particles_.capacity() < wanted && particles_.empty()) {
        SpareStorage<std::vector<Particle>>::take(particles_);
    }
    particles_.reserve(wanted);
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
}

void ParticleEmitter::reset() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
}

void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0.f;
}

void ParticleEmitter::update(float dt, Vec2 source) {
    // A negative, infinite or NaN step counts as no time passing. NaN fails the first comparison,
    // hence the second test.
    if (dt < 0.f || !std::isfinite(dt)) {
        dt = 0.f;
    }

    // Age and move what is already alive; dead particles are removed in place,
    // keeping the order of the survivors.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // Ageing comes before moving, so a particle whose time reaches exactly 0 is dropped
        // without a last step.
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) {
            step(p, dt);
            if (kept != i) {
                particles_[kept] = p;
            }
            ++kept;
        }
    }
    particles_.resize(kept);

    // Emission follows the ageing loop, so new particles keep their start values until the next
    // update.
    if (!active_) {
        return;
    }
    elapsed_ += dt;
    float rate = config_->emissionRate();
    if (rate > 0.f) {
        // The fraction carries over between steps: 50 a second over 0.03 s adds 1.5, which emits
        // one particle and leaves 0.5.
        emitCounter_ += dt * rate;
        while (emitCounter_ >= 1.f && particleCount() < config_->maxParticles) {
            emitOne(source);
            // Paid even when emitOne() discards a particle for having no life; otherwise such a
            // configuration would keep this loop running forever.
            emitCounter_ -= 1.f;
        }
        // A full system does not bank emissions for later.
        emitCounter_ = std::min(emitCounter_, 1.f);
    }
    // Checked after emitting, so the step that crosses the end still emits for its full dt.
    if (config_->duration != kParticleDurationForever && elapsed_ >= config_->duration) {
        stop();
    }
}

void ParticleEmitter::emitOne(Vec2 source) {
    const ParticleConfig& c = *config_;
    Particle p;
    p.timeToLive = std::max(0.f, vary(c.life, c.lifeVar));
    // Everything below divides by life, so a particle with none is dropped here, after a single
    // random draw.
    if (p.timeToLive <= 0.f) {
        return;
    }
    const float life = p.timeToLive;

    p.pos = {c.sourcePositionVar.x * random::minus1To1(),
             c.sourcePositionVar.y * random::minus1To1()};
    p.origin = source;

    p.color = varyColor(c.startColor, c.startColorVar);
    Color4F end = varyColor(c.endColor, c.endColorVar);
    // Changes are stored per second so that step() only multiplies by dt: alpha going from 1 to 0
    // over 4 s gives -0.25.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life,
                    (end.b - p.color.b) / life, (end.a - p.color.a) / life};

    p.size = std::max(0.f, vary(c.startSize, c.startSizeVar));
    // This case makes no draw for the end size, so the random sequence is one draw shorter than
    // with an explicit size.
    if (c.endSize == kParticleSizeSameAsStart) {
        p.deltaSize = 0.f;
    } else {
        float endSize = std::max(0.f, vary(c.endSize, c.endSizeVar));
        p.deltaSize = (endSize - p.size) / life;
    }

    p.rotation = vary(c.startSpin, c.startSpinVar);
    float endSpin = vary(c.endSpin, c.endSpinVar);
    p.deltaRotation = (endSpin - p.rotation) / life;

    float angle = vary(c.angle, c.angleVar) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        float speed = vary(c.speed, c.speedVar);
        p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        float startRadius = vary(c.startRadius, c.startRadiusVar);
        float endRadius = vary(c.endRadius, c.endRadiusVar);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Held in radians per second, the unit step() adds to p.angle.
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        // Replaces the random offset set above: in this mode the position follows from angle and
        // radius alone.
        p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
    }
    particles_.push_back(p);
}

void ParticleEmitter::step(Particle& p, float dt) const {
    const ParticleConfig& c = *config_;
    // The mode is read from the current configuration, so changing it also changes how live
    // particles move.
    if (c.mode == EmitterMode::Gravity) {
        Vec2 radial = p.pos.normalized(); // zero at the source itself
        // The radial direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
        // Velocity is updated first, and the move below uses the new value.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        // Held at 0, since a negative radius would bring the particle out on the opposite side of
        // the source.
        p.radius = std::max(0.f, p.radius + p.deltaRadius * dt);
        p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

} // namespace eng
