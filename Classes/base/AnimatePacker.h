#pragma once
// Named frame animations described by small XML files: each file names the atlases
// its frames come from and lists animations, each a named sequence of sprite frames
// with a delay per frame and two flip flags. Loaded animations go into the engine's
// animation cache and are handed out as ready-to-run actions.

#include "base/Singleton.h"

#include "engine/services/XmlParser.h"

#include <map>
#include <string>
#include <vector>

namespace eng {
class Animate;
}

// One frame-animation definition.
struct Anime {
    std::string name;
    float delay = 0.0f;
    bool flipX = false;
    bool flipY = false;
    std::vector<std::string> spriteFrames;
};

// Reads an animation file: the atlas names and the definitions, in document order.
class AnimateSaxDelegator : public eng::XmlDelegate {
public:
    void startElement(const std::string& name, const eng::XmlAttributes& attributes) override;
    void endElement(const std::string& name) override;
    void textHandler(const char* s, int len) override;

    enum State {
        kNone = 0,
        kPlist = 1,
        kAnimation = 2,
        kName = 3,
        kDelay = 4,
        kFlipX = 5,
        kFlipY = 6,
        kSpriteFrame = 7,
    };

    int state = kNone;
    std::vector<std::string> plists;
    std::vector<Anime> animations;
};

class AnimatePacker : public Singleton<AnimatePacker> {
public:
    // Loads one animation file, found through the search paths.
    void loadAnimations(const std::string& file);

    // A new action playing the cached animation `name` once through; null when the
    // animation cache has no such name (never run a null action).
    eng::Animate* getAnimate(const std::string& name) const;

    // The definition loaded under `name`, or null.
    const Anime* getAnime(const std::string& name) const;
    const std::map<std::string, Anime>& getAnimates() const { return animates; }

private:
    friend class Singleton<AnimatePacker>;
    AnimatePacker() = default;

    std::map<std::string, Anime> animates;
};
