#include "engine/particles/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

#include <filesystem>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr int kGlOne = 1;
// A particle description is a few kilobytes (an embedded image at most a few hundred).
constexpr std::size_t kMaxParticleFileBytes = 4u * 1024u * 1024u;

bool has(const ValueMap& dict, const char* key) {
    return dict.find(key) != dict.end();
}

// Reads a number; one that is not finite as a float keeps the default, with a line.
void readFloat(const ValueMap& dict, const char* key, float& out, const std::string& source) {
    auto it = dict.find(key);
    if (it == dict.end()) {
        return;
    }
    float v = it->second.asFloat();
    if (!std::isfinite(v)) {
        logf("particles", "%s: %s %g is out of range, using %g", source.c_str(), key,
             it->second.asDouble(), static_cast<double>(out));
        return;
    }
    out = v;
}

void readColor(const ValueMap& dict, const std::string& prefix, Color4F& out,
               const std::string& source) {
    readFloat(dict, (prefix + "Red").c_str(), out.r, source);
    readFloat(dict, (prefix + "Green").c_str(), out.g, source);
    readFloat(dict, (prefix + "Blue").c_str(), out.b, source);
    readFloat(dict, (prefix + "Alpha").c_str(), out.a, source);
}

// Brings a size into -kMaxParticleSize..kMaxParticleSize, saying so when it had to.
void clampSize(float& v, const char* key, const std::string& source) {
    if (v > kMaxParticleSize || v < -kMaxParticleSize) {
        float kept = std::clamp(v, -kMaxParticleSize, kMaxParticleSize);
        logf("particles", "%s: %s %g capped at %g", source.c_str(), key, static_cast<double>(v),
             static_cast<double>(kept));
        v = kept;
    }
}

} // namespace

float ParticleConfig::emissionRate() const {
    if (life <= 0.f || maxParticles <= 0) {
        return 0.f;
    }
    return static_cast<float>(maxParticles) / life;
}

BlendMode blendModeFromFunc(int /*source*/, int destination) {
    // Our textures carry straight alpha, so the premultiplied pair (1, 771) draws
    // like the ordinary alpha pair; only a destination factor of one adds light.
    return destination == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
}

std::optional<ParticleConfig> parseParticleConfig(const ValueMap& dict, const std::string& source) {
    if (dict.empty()) {
        logf("particles", "%s: not a particle description (empty or not a dictionary)",
             source.c_str());
        return std::nullopt;
    }
    if (!has(dict, "maxParticles")) {
        logf("particles", "%s: no maxParticles", source.c_str());
        return std::nullopt;
    }
    ParticleConfig c;
    double maxParticles = valueAt(dict, "maxParticles").asDouble();
    if (!(maxParticles >= 1.0)) {
        logf("particles", "%s: maxParticles %g is not a positive count", source.c_str(),
             maxParticles);
        return std::nullopt;
    }
    if (maxParticles > kMaxParticlesPerSystem) {
        logf("particles", "%s: maxParticles %g capped at %d", source.c_str(), maxParticles,
             kMaxParticlesPerSystem);
        maxParticles = kMaxParticlesPerSystem;
    }
    c.maxParticles = static_cast<int>(maxParticles);

    readFloat(dict, "duration", c.duration, source);
    if (c.duration < 0.f) {
        c.duration = kParticleDurationForever;
    }
    readFloat(dict, "particleLifespan", c.life, source);
    readFloat(dict, "particleLifespanVariance", c.lifeVar, source);
    if (c.life <= 0.f) {
        logf("particles", "%s: particleLifespan %g is not positive; nothing is emitted",
             source.c_str(), static_cast<double>(c.life));
    }

    readFloat(dict, "startParticleSize", c.startSize, source);
    readFloat(dict, "startParticleSizeVariance", c.startSizeVar, source);
    readFloat(dict, "finishParticleSize", c.endSize, source);
    readFloat(dict, "finishParticleSizeVariance", c.endSizeVar, source);
    clampSize(c.startSize, "startParticleSize", source);
    clampSize(c.startSizeVar, "startParticleSizeVariance", source);
    if (c.endSize != kParticleSizeSameAsStart) {
        clampSize(c.endSize, "finishParticleSize", source);
    }
    clampSize(c.endSizeVar, "finishParticleSizeVariance", source);

    readColor(dict, "startColor", c.startColor, source);
    readColor(dict, "startColorVariance", c.startColorVar, source);
    readColor(dict, "finishColor", c.endColor, source);
    readColor(dict, "finishColorVariance", c.endColorVar, source);

    readFloat(dict, "rotationStart", c.startSpin, source);
    readFloat(dict, "rotationStartVariance", c.startSpinVar, source);
    readFloat(dict, "rotationEnd", c.endSpin, source);
    readFloat(dict, "rotationEndVariance", c.endSpinVar, source);

    readFloat(dict, "angle", c.angle, source);
    readFloat(dict, "angleVariance", c.angleVar, source);
    readFloat(dict, "sourcePositionVariancex", c.sourcePositionVar.x, source);
    readFloat(dict, "sourcePositionVariancey", c.sourcePositionVar.y, source);

    int emitterType = valueAt(dict, "emitterType").asInt();
    if (emitterType == 1) {
        c.mode = EmitterMode::Radial;
    } else {
        if (emitterType != 0) {
            logf("particles", "%s: unknown emitterType %d, using gravity", source.c_str(),
                 emitterType);
        }
        c.mode = EmitterMode::Gravity;
    }

    readFloat(dict, "gravityx", c.gravity.x, source);
    readFloat(dict, "gravityy", c.gravity.y, source);
    readFloat(dict, "speed", c.speed, source);
    readFloat(dict, "speedVariance", c.speedVar, source);
    readFloat(dict, "radialAcceleration", c.radialAccel, source);
    readFloat(dict, "radialAccelVariance", c.radialAccelVar, source);
    readFloat(dict, "tangentialAcceleration", c.tangentialAccel, source);
    readFloat(dict, "tangentialAccelVariance", c.tangentialAccelVar, source);

    readFloat(dict, "maxRadius", c.startRadius, source);
    readFloat(dict, "maxRadiusVariance", c.startRadiusVar, source);
    readFloat(dict, "minRadius", c.endRadius, source);
    readFloat(dict, "minRadiusVariance", c.endRadiusVar, source);
    readFloat(dict, "rotatePerSecond", c.rotatePerSecond, source);
    readFloat(dict, "rotatePerSecondVariance", c.rotatePerSecondVar, source);

    int blendSrc = has(dict, "blendFuncSource") ? valueAt(dict, "blendFuncSource").asInt() : 770;
    int blendDst =
        has(dict, "blendFuncDestination") ? valueAt(dict, "blendFuncDestination").asInt() : 771;
    c.blend = blendModeFromFunc(blendSrc, blendDst);

    c.textureFileName = valueAt(dict, "textureFileName").asString();
    if (!valueAt(dict, "textureImageData").asString().empty()) {
        logf("particles", "%s: embedded textureImageData ignored; using textureFileName \"%s\"",
             source.c_str(), c.textureFileName.c_str());
    }
    return c;
}

} // namespace eng

namespace eng {

namespace {

// The texture name as a path inside the particle file's folder: absolute paths
// and parent-folder steps are not followed, only the plain file name is kept.
std::filesystem::path safeRelativeTextureName(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(name).lexically_normal();
    if (p.is_absolute() || p.empty() || *p.begin() == "..") {
        return p.filename();
    }
    return p;
}

} // namespace

std::optional<ParticleConfig> loadParticleConfig(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(file);
    if (full.empty()) {
        return std::nullopt; // FileUtils has logged the missing name
    }
    std::string bytes;
    std::string error;
    if (!FileUtils::readRegularFile(full, kMaxParticleFileBytes, bytes, error)) {
        logf("particles", "%s: cannot be read (%s)", full.c_str(), error.c_str());
        return std::nullopt;
    }
    Value root;
    if (!FileUtils::parsePropertyList(bytes, root, error)) {
        logf("particles", "%s: malformed property list (%s)", full.c_str(), error.c_str());
        return std::nullopt;
    }
    if (root.getType() != Value::Type::Map) {
        logf("particles", "%s: not a particle description (the property list is no dictionary)",
             full.c_str());
        return std::nullopt;
    }
    std::optional<ParticleConfig> config = parseParticleConfig(root.asValueMap(), full);
    if (!config || config->textureFileName.empty()) {
        return config;
    }
    std::filesystem::path rel = safeRelativeTextureName(config->textureFileName);
    std::filesystem::path beside = std::filesystem::path(full).parent_path() / rel;
    std::error_code ec;
    if (!rel.empty() && std::filesystem::is_regular_file(beside, ec)) {
        config->texturePath = beside.string();
    } else if (!rel.empty() && fu->isFileExist(rel.string())) {
        config->texturePath = fu->fullPathForFilename(rel.string());
    } else {
        logf("particles", "%s: texture \"%s\" not found; particles draw as plain squares",
             full.c_str(), config->textureFileName.c_str());
    }
    return config;
}

} // namespace eng
