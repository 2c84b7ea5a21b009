/*
 * Loads frame animations from XML files and serves them by name. The delegate collects atlas names
 * and animation records while the parser runs; loadAnimations() then loads the atlases, looks up
 * each frame, and stores the built animations in the shared cache and the records in the packer.
 * Atlases must come first, as frames are found by name among those already loaded. getAnimate()
 * reads the cache, getAnime() the records.
 */
#include "base/AnimatePacker.h"

#include "engine/animation/Animate.h"
#include "engine/animation/AnimationCache.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

constexpr const char* kTag = "anim";

// An atlas named by an animation file must lie beside the file or below it.
bool atlasNameSafe(const std::string& name) {
    // An empty name would otherwise resolve to the folder itself.
    if (name.empty()) {
        return false;
    }
    std::filesystem::path p(name);
    if (p.is_absolute()) {
        return false;
    }
    // Compares whole path parts: "sub/a.plist" and "a..b.plist" pass, while "../a.plist" is
    // refused, and so is "sub/../a.plist" although it ends up back inside the folder.
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- reading the XML

void AnimateSaxDelegator::startElement(const std::string& name, const eng::XmlAttributes&) {
    // The state remembers which element was opened last, so textHandler() knows where the text
    // belongs. An unknown element sets kNone, and its text is dropped.
    if (name == "plist") {
        state = kPlist;
    } else if (name == "animation") {
        state = kAnimation;
        // Opens an empty record; the fields that follow fill the last one in the list, so they
        // must come after their animation tag.
        animations.emplace_back();
    } else if (name == "name") {
        state = kName;
    } else if (name == "delay") {
        state = kDelay;
    } else if (name == "flipX") {
        state = kFlipX;
    } else if (name == "flipY") {
        state = kFlipY;
    } else if (name == "spriteFrame") {
        state = kSpriteFrame;
    } else {
        state = kNone;
    }
}

void AnimateSaxDelegator::endElement(const std::string&) {
    // Clearing the state at every end tag keeps the white space between elements from being taken
    // as a value.
    state = kNone;
}

void AnimateSaxDelegator::textHandler(const char* s, int len) {
    if (state == kNone || state == kAnimation || len <= 0) {
        return;
    }
    // Copied by length, so the text need not end with a zero byte.
    std::string text(s, static_cast<std::size_t>(len));
    // Atlas names belong to the whole file, so they are taken before the check that an animation
    // is open.
    if (state == kPlist) {
        plists.push_back(std::move(text));
        return;
    }
    if (animations.empty()) {
        eng::logf(kTag, "animation field \"%s\" before any <animation>; ignored", text.c_str());
        return;
    }
    Anime& anime = animations.back();
    switch (state) {
    case kName:
        anime.name = std::move(text);
        break;
    case kDelay: {
        // Text that does not start with a number reads as 0, and anything after the number is
        // ignored, so "0.1s" gives 0.1. "-1" is negative, "1e400" becomes infinite and "1e39" is
        // too large for a float; all three end as 0 with a log line.
        double delay = std::strtod(text.c_str(), nullptr);
        // Kept as a float: a value beyond the float range is as unusable as infinity.
        if (!std::isfinite(delay) || delay < 0.0 ||
            delay > static_cast<double>(std::numeric_limits<float>::max())) {
            eng::logf(kTag, "animation \"%s\": delay \"%s\" unusable, using 0", anime.name.c_str(),
                      text.c_str());
            delay = 0.0;
        }
        anime.delay = static_cast<float>(delay);
        break;
    }
    case kFlipX:
        // Only the exact lower-case word counts; "True" or "1" means no flip.
        anime.flipX = text == "true";
        break;
    case kFlipY:
        anime.flipY = text == "true";
        break;
    case kSpriteFrame:
        anime.spriteFrames.push_back(std::move(text));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the packer

void AnimatePacker::loadAnimations(const std::string& file) {
    const std::string fullPath = eng::FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) {
        return; // the file utilities have said which file is missing
    }
    // Declared before the parser, which is given its address, so it outlives the parser.
    AnimateSaxDelegator reader;
    eng::XmlParser parser("UTF-8");
    parser.setDelegate(&reader);
    parser.parse(fullPath);

    // Atlas names are relative to the animation file's own folder, not to the search paths.
    const std::filesystem::path folder = std::filesystem::path(fullPath).parent_path();
    for (const std::string& plist : reader.plists) {
        if (!atlasNameSafe(plist)) {
            eng::logf(kTag, "%s: atlas \"%s\" is not inside the file's folder; skipped",
                      file.c_str(), plist.c_str());
            continue;
        }
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile((folder / plist).string());
    }
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const Anime& anime : reader.animations) {
        std::vector<eng::SpriteFrame*> found;
        for (const std::string& frameName : anime.spriteFrames) {
            eng::SpriteFrame* frame = frames->getSpriteFrameByName(frameName);
            // A missing frame shortens the animation without dropping it; if none is found, an
            // animation is still built from an empty list.
            if (frame == nullptr) {
                eng::logf(kTag, "%s: animation \"%s\" names no loaded frame \"%s\"; left out",
                          file.c_str(), anime.name.c_str(), frameName.c_str());
                continue;
            }
            found.push_back(frame);
        }
        eng::Animation* animation = eng::Animation::createWithSpriteFrames(found, anime.delay, 1);
        eng::logDebugf(kTag, ">>>>>>>>>>>>>>>>>>>>>>> %s", anime.name.c_str());
        eng::AnimationCache::getInstance()->addAnimation(animation, anime.name);
    }
    // Done last because moving empties the records the loop above reads. A name loaded before is
    // replaced by the newer record. The flip flags are not passed to the animation built above, so
    // a caller who needs them has to ask getAnime().
    for (Anime& anime : reader.animations) {
        std::string name = anime.name;
        animates[name] = std::move(anime);
    }
}

eng::Animate* AnimatePacker::getAnimate(const std::string& name) const {
    // Looks in the shared cache, not in this packer's records. Each call wraps the cached
    // animation in a new action; an unknown name gives nullptr.
    eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation(name);
    if (animation == nullptr) {
        return nullptr;
    }
    return eng::Animate::create(animation);
}

const Anime* AnimatePacker::getAnime(const std::string& name) const {
    // Uses find, not the index operator, which would add an empty record for an unknown name. The
    // pointer refers into the packer's own map, so loading the same name again changes what it
    // shows.
    auto it = animates.find(name);
    return it == animates.end() ? nullptr : &it->second;
}
