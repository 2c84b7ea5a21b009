#pragma once
// The process-wide cache of named sprite frames, filled from texture-packer
// property-list atlases ("frames" + "metadata").
//
// Frame keys understood, per metadata.format:
//   0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight
//   1, 2: frame "{{x,y},{w,h}}", offset "{x,y}", rotated (2 only),
//         sourceColorRect, sourceSize "{w,h}"
//   3: textureRect, textureRotated, spriteOffset, spriteSourceSize, spriteSize,
//      aliases (more names for the same frame)
// Numbers may carry spaces and fractions ("{ 1.5 , 2 }"). metadata.textureFileName
// is relative to the property list's folder.

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/sprite/SpriteFrame.h"

#include <set>
#include <string>
#include <unordered_map>

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of an atlas property list (once per file). False, with one
    // log line, when the file or its texture cannot be read; bad frames are
    // skipped with a log line naming them.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with an explicit texture file instead of metadata.textureFileName.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Adds the frames of an already parsed atlas dictionary on `texture`; returns
    // how many were added. `source` names the atlas in log lines.
    int addSpriteFramesWithDictionary(const ValueMap& dict, Texture* texture,
                                      const std::string& source = "atlas");
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // nullptr when there is no frame of that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

    // Parses "{a,b}" / "{{a,b},{c,d}}" style strings: exactly `count` numbers
    // separated by braces, commas and spaces. False for anything else.
    static bool parseNumbers(const std::string& text, float* out, int count);

private:
    SpriteFrameCache() = default;
    bool loadFile(const std::string& plist, const std::string* textureFile);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedFiles_;
};

} // namespace eng
