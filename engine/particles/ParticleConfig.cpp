/*
 * Turns a particle-designer property list into a ParticleConfig. The loader resolves the file
 * name, reads the bytes under a size cap, parses the property list, passes its dictionary to the
 * parser, logs what the parser complained about and then looks for the texture. The parser itself
 * touches no files: it starts from the struct's defaults and overwrites them key by key. Trouble
 * comes in two grades: a failure makes the result unusable and ends the parse, while a problem
 * line only records that a value was capped, replaced or ignored.
 */
#include "engine/particles/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr int kGlOne = 1;
// A particle description is a few kilobytes (an embedded image at most a few hundred).
constexpr std::size_t kMaxParticleFileBytes = 4u * 1024u * 1024u;

using Problems = std::vector<std::string>;

// One problem line, formatted as printf formats.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...) {
    // vsnprintf cuts the line at 255 characters and still terminates it, so a very long texture
    // name shortens the message.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

bool has(const ValueMap& dict, const char* key) {
    return dict.find(key) != dict.end();
}

// Reads a number; one that is not finite as a float keeps the default, with a line.
void readFloat(const ValueMap& dict, const char* key, float& out, Problems& problems) {
    auto it = dict.find(key);
    if (it == dict.end()) {
        return;
    }
    float v = it->second.asFloat();
    if (!std::isfinite(v)) {
        // Printed from the double, so the log shows the number as written even when it is too
        // large for a float. Whatever out held before the call stays in place.
        problems.push_back(formatted("%s %g is out of range, using %g", key, it->second.asDouble(),
                                     static_cast<double>(out)));
        return;
    }
    out = v;
}

// Each channel is its own key, so "startColor" reads startColorRed through startColorAlpha, and a
// missing channel keeps its default while the others are replaced. Channel values are not clamped.
void readColor(const ValueMap& dict, const std::string& prefix, Color4F& out, Problems& problems) {
    readFloat(dict, (prefix + "Red").c_str(), out.r, problems);
    readFloat(dict, (prefix + "Green").c_str(), out.g, problems);
    readFloat(dict, (prefix + "Blue").c_str(), out.b, problems);
    readFloat(dict, (prefix + "Alpha").c_str(), out.a, problems);
}

// Brings a size into -kMaxParticleSize..kMaxParticleSize, saying so when it had to.
void clampSize(float& v, const char* key, Problems& problems) {
    // Expects a value that went through readFloat: a NaN would fail both comparisons and slip by.
    // A size of 5000 becomes 2048, and -5000 becomes -2048.
    if (v > kMaxParticleSize || v < -kMaxParticleSize) {
        float kept = std::clamp(v, -kMaxParticleSize, kMaxParticleSize);
        problems.push_back(formatted("%s %g capped at %g", key, static_cast<double>(v),
                                     static_cast<double>(kept)));
        v = kept;
    }
}

} // namespace

// With 100 particles living 2 seconds this gives 50 per second, the rate that keeps about
// maxParticles alive at once. The check also prevents a division by zero.
float ParticleConfig::emissionRate() const {
    if (life <= 0.f || maxParticles <= 0) {
        return 0.f;
    }
    return static_cast<float>(maxParticles) / life;
}

// The source factor has no influence: (1, 1) comes out additive just as (770, 1) does.
BlendMode blendModeFromFunc(int /*source*/, int destination) {
    // Our textures carry straight alpha, so the premultiplied pair (1, 771) draws
    // like the ordinary alpha pair; only a destination factor of one adds light.
    return destination == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
}

Parsed<ParticleConfig> parseParticleConfig(const ValueMap& dict) {
    Parsed<ParticleConfig> out;
    Problems& problems = out.problems;
    if (dict.empty()) {
        out.fail("not a particle description (empty or not a dictionary)");
        return out;
    }
    if (!has(dict, "maxParticles")) {
        out.fail("no maxParticles");
        return out;
    }
    // Refers into out, so each read below writes straight into the result, and its old content
    // serves as the default.
    ParticleConfig& c = out.value;
    double maxParticles = valueAt(dict, "maxParticles").asDouble();
    // Written as a negated comparison so that NaN is rejected along with zero, negatives and
    // fractions below one.
    if (!(maxParticles >= 1.0)) {
        out.fail(formatted("maxParticles %g is not a positive count", maxParticles));
        return out;
    }
    // Capped while still a double, because converting a double beyond the int range is undefined.
    // The conversion then drops the fraction, so 2.9 gives 2.
    if (maxParticles > kMaxParticlesPerSystem) {
        problems.push_back(
            formatted("maxParticles %g capped at %d", maxParticles, kMaxParticlesPerSystem));
        maxParticles = kMaxParticlesPerSystem;
    }
    c.maxParticles = static_cast<int>(maxParticles);

    readFloat(dict, "duration", c.duration, problems);
    // Every negative duration is folded into the one marker value, so -0.5 becomes -1 and an
    // equality test is enough to recognise "forever".
    if (c.duration < 0.f) {
        c.duration = kParticleDurationForever;
    }
    readFloat(dict, "particleLifespan", c.life, problems);
    readFloat(dict, "particleLifespanVariance", c.lifeVar, problems);
    // Only a warning: the config stays usable, and emissionRate() returns 0 for it.
    if (c.life <= 0.f) {
        problems.push_back(formatted("particleLifespan %g is not positive; nothing is emitted",
                                     static_cast<double>(c.life)));
    }

    readFloat(dict, "startParticleSize", c.startSize, problems);
    readFloat(dict, "startParticleSizeVariance", c.startSizeVar, problems);
    readFloat(dict, "finishParticleSize", c.endSize, problems);
    readFloat(dict, "finishParticleSizeVariance", c.endSizeVar, problems);
    clampSize(c.startSize, "startParticleSize", problems);
    clampSize(c.startSizeVar, "startParticleSizeVariance", problems);
    // Exactly -1 is the marker for "keep the start size", not a size, so it is left out of the
    // clamping. The clamp must follow the reads above, which fill in the values it checks.
    if (c.endSize != kParticleSizeSameAsStart) {
        clampSize(c.endSize, "finishParticleSize", problems);
    }
    clampSize(c.endSizeVar, "finishParticleSizeVariance", problems);

    readColor(dict, "startColor", c.startColor, problems);
    readColor(dict, "startColorVariance", c.startColorVar, problems);
    readColor(dict, "finishColor", c.endColor, problems);
    readColor(dict, "finishColorVariance", c.endColorVar, problems);

    readFloat(dict, "rotationStart", c.startSpin, problems);
    readFloat(dict, "rotationStartVariance", c.startSpinVar, problems);
    readFloat(dict, "rotationEnd", c.endSpin, problems);
    readFloat(dict, "rotationEndVariance", c.endSpinVar, problems);

    readFloat(dict, "angle", c.angle, problems);
    readFloat(dict, "angleVariance", c.angleVar, problems);
    readFloat(dict, "sourcePositionVariancex", c.sourcePositionVar.x, problems);
    readFloat(dict, "sourcePositionVariancey", c.sourcePositionVar.y, problems);

    int emitterType = valueAt(dict, "emitterType").asInt();
    if (emitterType == 1) {
        c.mode = EmitterMode::Radial;
    } else {
        // An unknown type such as 2 does not reject the file; it is named in the problems and
        // treated as gravity.
        if (emitterType != 0) {
            problems.push_back(formatted("unknown emitterType %d, using gravity", emitterType));
        }
        c.mode = EmitterMode::Gravity;
    }

    // The gravity and radial groups are both read whatever the mode, so values for the unused mode
    // are kept and can still add problem lines.
    readFloat(dict, "gravityx", c.gravity.x, problems);
    readFloat(dict, "gravityy", c.gravity.y, problems);
    readFloat(dict, "speed", c.speed, problems);
    readFloat(dict, "speedVariance", c.speedVar, problems);
    readFloat(dict, "radialAcceleration", c.radialAccel, problems);
    readFloat(dict, "radialAccelVariance", c.radialAccelVar, problems);
    readFloat(dict, "tangentialAcceleration", c.tangentialAccel, problems);
    readFloat(dict, "tangentialAccelVariance", c.tangentialAccelVar, problems);

    // The file's maxRadius is the start and minRadius the end. Their order is not enforced, so a
    // minRadius above maxRadius gives particles that move outward.
    readFloat(dict, "maxRadius", c.startRadius, problems);
    readFloat(dict, "maxRadiusVariance", c.startRadiusVar, problems);
    readFloat(dict, "minRadius", c.endRadius, problems);
    readFloat(dict, "minRadiusVariance", c.endRadiusVar, problems);
    readFloat(dict, "rotatePerSecond", c.rotatePerSecond, problems);
    readFloat(dict, "rotatePerSecondVariance", c.rotatePerSecondVar, problems);

    // Each factor falls back on its own. A missing destination becomes 771, which selects alpha,
    // so a file without blend keys draws with ordinary transparency.
    int blendSrc = has(dict, "blendFuncSource") ? valueAt(dict, "blendFuncSource").asInt() : 770;
    int blendDst =
        has(dict, "blendFuncDestination") ? valueAt(dict, "blendFuncDestination").asInt() : 771;
    c.blend = blendModeFromFunc(blendSrc, blendDst);

    // Only the name is stored here; texturePath stays empty until loadParticleConfig has looked
    // for the file.
    c.textureFileName = valueAt(dict, "textureFileName").asString();
    if (!valueAt(dict, "textureImageData").asString().empty()) {
        problems.push_back(
            formatted("embedded textureImageData ignored; using textureFileName \"%s\"",
                      c.textureFileName.c_str()));
    }
    return out;
}

} // namespace eng

namespace eng {

namespace {

// The texture name as a path inside the particle file's folder: absolute paths
// and parent-folder steps are not followed, only the plain file name is kept.
std::filesystem::path safeRelativeTextureName(const std::string& name) {
    // Normalising first moves surviving parent steps to the front, so checking the first component
    // is enough: "fx/../spark.png" becomes "spark.png", while "a/../../spark.png" becomes
    // "../spark.png" and is cut to "spark.png". The empty test has to come before the first
    // component is read.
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
    Parsed<Value> root = FileUtils::parsePropertyList(bytes);
    if (!root.usable()) {
        logf("particles", "%s: malformed property list (%s)", full.c_str(), root.summary().c_str());
        return std::nullopt;
    }
    // Checked before asValueMap, since a property list may also have an array or a plain value at
    // its root.
    if (root.value.getType() != Value::Type::Map) {
        logf("particles", "%s: not a particle description (the property list is no dictionary)",
             full.c_str());
        return std::nullopt;
    }
    Parsed<ParticleConfig> parsed = parseParticleConfig(root.value.asValueMap());
    // Logged before the usable check, so the problems of a rejected file are reported as well.
    for (const std::string& problem : parsed.problems) {
        logf("particles", "%s: %s", full.c_str(), problem.c_str());
    }
    if (!parsed.usable()) {
        return std::nullopt;
    }
    // Moves the config out, so parsed.value must not be read after this.
    std::optional<ParticleConfig> config = std::move(parsed.value);
    // A file that names no texture is a normal case: no warning, and texturePath stays empty.
    if (config->textureFileName.empty()) {
        return config;
    }
    std::filesystem::path rel = safeRelativeTextureName(config->textureFileName);
    // For "/res/fx/fire.plist" and "spark.png" this is "/res/fx/spark.png". A texture there wins
    // over one of the same name on the search paths.
    std::filesystem::path beside = std::filesystem::path(full).parent_path() / rel;
    std::error_code ec;
    // An empty rel would make beside point at the folder itself, so both lookups are skipped for
    // it. With the error_code overload a file system error counts as not found instead of
    // throwing.
    if (!rel.empty() && std::filesystem::is_regular_file(beside, ec)) {
        config->texturePath = beside.string();
    } else if (!rel.empty() && fu->isFileExist(rel.string())) {
        config->texturePath = fu->fullPathForFilename(rel.string());
    } else {
        // A missing texture does not fail the load; the config is still returned.
        logf("particles", "%s: texture \"%s\" not found; particles draw as plain squares",
             full.c_str(), config->textureFileName.c_str());
    }
    return config;
}

} // namespace eng
