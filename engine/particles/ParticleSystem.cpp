/*
 * Puts a ParticleEmitter into the scene graph. Systems made from files share configurations
 * through a cache keyed by full path, while the setters change a private copy by way of cfg().
 * Each update() passes the emitter the source's place in the space chosen by the position type,
 * and draw() maps that stored origin back into node space before building quads. The galaxy
 * variant is the same system with a preset and a generated dot texture.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleMesh.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TriangleScratch.h"
#include "engine/services/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

namespace {
constexpr const char* kSoftDotKey = "<particle soft dot>";

// Particle files parsed so far, by full path: a burst started again and again reads
// and parses its file once (a file that failed is tried again next time), and every
// system made from a file shares its configuration until it changes its own.
using ParsedFiles = std::unordered_map<std::string, std::shared_ptr<ParticleConfig>>;
std::unique_ptr<ParsedFiles>& parsedFilesInstance() {
    static std::unique_ptr<ParsedFiles> files;
    return files;
}
ParsedFiles& parsedFiles() {
    auto& files = parsedFilesInstance();
    if (!files) {
        files = std::make_unique<ParsedFiles>();
        // Registered whenever the map is created, so a map made again after a reset has its own
        // hook to drop it.
        lifecycle::onReset([] { parsedFilesInstance().reset(); });
    }
    return *files;
}

std::shared_ptr<ParticleConfig> parsedFile(const std::string& file) {
    const std::string& found = FileUtils::getInstance()->findFullPath(file);
    auto& files = parsedFiles();
    // An empty path means the file was not found, and it must not match an entry.
    if (auto it = files.find(found); !found.empty() && it != files.end()) {
        return it->second;
    }
    std::string full = found; // the loader looks the name up again
    std::optional<ParticleConfig> config = loadParticleConfig(file);
    if (!config) {
        return nullptr;
    }
    auto shared = std::make_shared<ParticleConfig>(std::move(*config));
    // The map keeps one reference, so an emitter using this object finds it shared and copies it
    // before any change; the cached version stays as parsed.
    files.insert_or_assign(std::move(full), shared);
    return shared;
}
} // namespace

Texture* softParticleTexture() {
    TextureCache* cache = TextureCache::getInstance();
    // Looked up in the cache on each call, so a dot that has left the cache is simply built again.
    if (Texture* t = cache->getTextureForKey(kSoftDotKey)) {
        return t;
    }
    constexpr int kSide = 32;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Maps pixel centres to the range -1 to 1: x = 0 gives -0.96875 and x = 31 gives
            // 0.96875, so the dot is symmetric.
            float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.f - 1.f;
            float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.f - 1.f;
            // Falls from 1 at the centre to 0 at the rim; the corners lie beyond distance 1 and
            // are held at 0. Squaring it below softens the edge: halfway out, 0.5 gives an alpha
            // of 64.
            float fall = std::max(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
            auto a = static_cast<uint8_t>(std::lround(255.f * fall * fall));
            image.set(x, y, {255, 255, 255, a});
        }
    }
    Texture* t = Texture::createWithImage(std::move(image));
    // A failed texture is not cached, so the next call tries again.
    if (t) {
        cache->addTexture(kSoftDotKey, t);
    }
    return t;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    // A file that failed to parse arrives as a null configuration, which the overload turns into a
    // null system.
    return create(parsedFile(plistFile));
}

std::shared_ptr<ParticleConfig> ParticleSystem::parsed(const std::string& plistFile) {
    return parsedFile(plistFile);
}

ParticleSystem* ParticleSystem::create(std::shared_ptr<ParticleConfig> config) {
    if (!config) {
        return nullptr;
    }
    // The pointer is passed without moving it, because the texture path is still read from it
    // below.
    ParticleSystem* system = createAutoreleased<ParticleSystem>(config);
    if (system && !config->texturePath.empty()) {
        system->setTexture(TextureCache::getInstance()->addImage(config->texturePath));
    }
    return system;
}

bool ParticleSystem::preload(const std::string& plistFile) {
    // Asked first so that a missing file returns before the loader runs.
    if (FileUtils::getInstance()->findFullPath(plistFile).empty()) {
        return false;
    }
    const std::shared_ptr<ParticleConfig> config = parsedFile(plistFile);
    if (!config) {
        return false;
    }
    // When only the texture fails, the result is false but the parsed configuration stays cached.
    return config->texturePath.empty() ||
           TextureCache::getInstance()->addImage(config->texturePath) != nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return createAutoreleased<ParticleSystem>(config);
}

bool ParticleSystem::init(const ParticleConfig& config) {
    // Makes a copy owned by this system, so the caller's object may change or go away afterwards.
    return init(std::make_shared<ParticleConfig>(config));
}

bool ParticleSystem::init(std::shared_ptr<ParticleConfig> config) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    // A null configuration is accepted here: the emitter falls back to its default.
    emitter_.setConfig(std::move(config));
    scheduleUpdate();
    return true;
}

void ParticleSystem::resetSystem() {
    emitter_.reset();
}

void ParticleSystem::stopSystem() {
    emitter_.stop();
}

void ParticleSystem::setDuration(float seconds) {
    // Negative, infinite and NaN durations all mean forever. 0 is kept and ends emission at the
    // end of the first update.
    cfg().duration =
        (std::isfinite(seconds) && seconds >= 0.f) ? seconds : kParticleDurationForever;
}

void ParticleSystem::setTotalParticles(int count) {
    cfg().maxParticles = std::clamp(count, 1, kMaxParticlesPerSystem);
}

// The emitter stores this point as the origin of new particles, so draw() must undo the same
// choice of space. Grouped needs no origin, since its particles are placed from the anchor at
// drawing time.
Vec2 ParticleSystem::sourceNow() const {
    switch (positionType_) {
    case ParticlePositionType::Free:
        return convertToWorldSpace(getAnchorPointInPoints());
    case ParticlePositionType::Relative:
        return getPosition();
    case ParticlePositionType::Grouped:
        break;
    }
    return {};
}

void ParticleSystem::update(float dt) {
    emitter_.update(dt, sourceNow());
    // Removal comes last because the parent may hold the only reference; nothing here may touch
    // the object after it.
    if (autoRemoveOnFinish_ && emitter_.isFinished() && getParent()) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const std::vector<Particle>& particles = emitter_.particles();
    if (particles.empty()) {
        return;
    }
    TriangleScratch& scratch = triangleScratch();
    // Four vertices and six indices per particle, as appendQuad() adds them.
    scratch.vertices.reserve(particles.size() * 4);
    scratch.indices.reserve(particles.size() * 6);

    // appendQuad() applies nodeToWorld to every quad, so a stored origin is first brought into
    // node space. For Free the two transforms cancel and the origin stays at its world point,
    // while the particle's offset and size still follow the node's current turn and scale.
    Affine worldToNode = nodeToWorld.inverted();
    Affine parentToNode = parentToNodeTransform();
    Vec2 anchor = getAnchorPointInPoints();
    Color3B color = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    for (const Particle& p : particles) {
        Vec2 base = anchor;
        if (positionType_ == ParticlePositionType::Free) {
            base = worldToNode.apply(p.origin);
        } else if (positionType_ == ParticlePositionType::Relative) {
            // The origin was the node's position in its parent, so the node's own movement since
            // then is taken out while the parent's still applies.
            base = parentToNode.apply(p.origin);
        }
        particlemesh::appendQuad(
            scratch.vertices, scratch.indices, nodeToWorld,
            {base + p.pos, p.size, p.rotation, particlemesh::tint(p.color, color, opacity)});
    }
    renderer.drawTriangles(texture_.get(), scratch.vertices, scratch.indices, getConfig().blend);
}

// ---- galaxy ----

ParticleGalaxy* ParticleGalaxy::create() {
    return createAutoreleased<ParticleGalaxy>();
}

bool ParticleGalaxy::init() {
    // The base is initialised with the preset first; the texture is set here because this path
    // does not load one.
    if (!ParticleSystem::init(particlepresets::galaxy())) {
        return false;
    }
    setTexture(softParticleTexture());
    return true;
}

} // namespace eng
