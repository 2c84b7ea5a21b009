#pragma once
// A particle effect in the scene graph: emits, moves and draws particles every
// frame from a ParticleConfig (a particle-designer file or a preset).
//
// Position types say what the particles stay attached to once emitted:
//   Free     – the world: moving the emitter leaves a trail behind it (default);
//   Relative – the emitter's parent: moving the parent carries them along, moving
//              the emitter itself does not;
//   Grouped  – the emitter: they move with it.
//
// The system emits maxParticles / life particles a second until its duration is
// over (never, for a duration of -1). With auto-remove on, it takes itself out of
// its parent once emission has ended and the last particle has died.

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace eng {

enum class ParticlePositionType { Free, Relative, Grouped };

class ParticleSystem : public Node {
public:
    // From a particle-designer property list (resource name or path); nullptr (with
    // one log line) when the file is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    // Parses `plistFile` and loads its texture now, so that the first system made from
    // it costs no more than the next ones. Nothing happens (and nothing is logged) for
    // a file that is not there; false then, or when it cannot be read.
    static bool preload(const std::string& plistFile);
    // The configuration parsed from `plistFile` (read once, then shared), or nullptr as
    // create() would give. Systems made from it by create(config) look no file up: a
    // burst made every few frames costs no file system call.
    static std::shared_ptr<ParticleConfig> parsed(const std::string& plistFile);
    // A system sharing a parsed file's configuration, with the file's texture; nullptr
    // for no configuration.
    static ParticleSystem* create(std::shared_ptr<ParticleConfig> config);
    bool init(const ParticleConfig& config);
    // Shares `config` (a parsed file's) until a setter below changes this system's own.
    bool init(std::shared_ptr<ParticleConfig> config);

    const ParticleConfig& getConfig() const { return emitter_.config(); }

    // ---- emission ----
    // Starts over: removes every particle and emits from the beginning.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return emitter_.isActive(); }
    int getParticleCount() const { return emitter_.particleCount(); }
    const ParticleEmitter& getEmitter() const { return emitter_; }

    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setPositionType(ParticlePositionType type) { positionType_ = type; }
    ParticlePositionType getPositionType() const { return positionType_; }

    // ---- what is emitted (changes apply to particles emitted from now on) ----
    void setDuration(float seconds);
    float getDuration() const { return getConfig().duration; }
    void setLife(float seconds) { cfg().life = seconds; }
    float getLife() const { return getConfig().life; }
    void setLifeVar(float seconds) { cfg().lifeVar = seconds; }
    void setStartSize(float size) { cfg().startSize = size; }
    float getStartSize() const { return getConfig().startSize; }
    void setStartSizeVar(float size) { cfg().startSizeVar = size; }
    // kParticleSizeSameAsStart keeps each particle's start size.
    void setEndSize(float size) { cfg().endSize = size; }
    float getEndSize() const { return getConfig().endSize; }
    void setEndSizeVar(float size) { cfg().endSizeVar = size; }
    void setStartColor(Color4F c) { cfg().startColor = c; }
    void setEndColor(Color4F c) { cfg().endColor = c; }
    void setSpeed(float speed) { cfg().speed = speed; }
    void setGravity(Vec2 gravity) { cfg().gravity = gravity; }
    void setAngle(float degrees) { cfg().angle = degrees; }
    void setAngleVar(float degrees) { cfg().angleVar = degrees; }
    void setPosVar(Vec2 var) { cfg().sourcePositionVar = var; }
    // Capped at kMaxParticlesPerSystem; at least 1.
    void setTotalParticles(int count);
    int getTotalParticles() const { return getConfig().maxParticles; }
    float getEmissionRate() const { return getConfig().emissionRate(); }

    // ---- drawing ----
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode mode) { cfg().blend = mode; }
    BlendMode getBlendMode() const { return getConfig().blend; }

    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

    std::string typeName() const override { return "ParticleSystem"; }

    ParticleSystem() = default; // for createAutoreleased; use create()

protected:
    ParticleConfig& cfg() { return emitter_.mutableConfig(); }
    // Where the source is, in the space the position type keeps particles in.
    Vec2 sourceNow() const;

    ParticleEmitter emitter_;
    RefPtr<Texture> texture_;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    bool autoRemoveOnFinish_ = false;
};

// The built-in galaxy swirl, drawn with a soft round dot made in memory.
class ParticleGalaxy : public ParticleSystem {
public:
    static ParticleGalaxy* create();
    bool init() override;

    std::string typeName() const override { return "ParticleGalaxy"; }

    ParticleGalaxy() = default; // for createAutoreleased; use create()

protected:
};

// A soft white dot (shared, made once per process) for effects without a picture.
Texture* softParticleTexture();

} // namespace eng
