#pragma once
// Parsed armature exports: bones with a sprite display and a setup transform, and
// named keyframe animations. The file format is described in README.md beside this
// file.

#include "engine/base/Geometry.h"
#include "engine/base/Parsed.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// A bone's transform relative to its parent bone. Rotation in degrees, clockwise.
struct BoneTransform {
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float opacity = 255.f;

    // Parent-space affine: translate, then turn, then scale.
    Affine toAffine() const;
    // Linear blend: t = 0 gives *this, t = 1 gives `to`.
    BoneTransform lerp(const BoneTransform& to, float t) const;
    bool operator==(const BoneTransform&) const = default;
};

struct BoneData {
    std::string name;
    int parent = -1;     // index of an earlier bone, -1 for a root
    std::string display; // sprite frame name, "" = nothing drawn
    BoneTransform setup;
    int z = 0;
};

enum class TweenEase { Linear, SineIn, SineOut, SineInOut };
float applyEase(TweenEase ease, float t);

struct KeyFrame {
    float frame = 0.f;
    // Offsets to the setup pose: x, y, rotation are added, scaleX / scaleY multiply;
    // opacity is absolute. Unset values are not keyed here.
    std::optional<float> x, y, rotation, scaleX, scaleY, opacity;
    std::optional<std::string> display;
    // Shapes the tween that starts at this key.
    TweenEase ease = TweenEase::Linear;
};

struct AnimationData {
    std::string name;
    float duration = 0.f; // frames at 60 per second
    bool loop = true;     // the default loop flag
    float blend = 0.f;    // the default blend length in frames
    // Keys per bone (indexed like ArmatureData::bones), sorted by frame.
    std::vector<std::vector<KeyFrame>> tracks;

    // The bone's pose at `frame` (setup pose combined with the keyed values).
    BoneTransform pose(const BoneData& bone, size_t boneIndex, float frame) const;
    // The bone's display at `frame`: the last display key at or before it, else the
    // setup display.
    const std::string& display(const BoneData& bone, size_t boneIndex, float frame) const;

    // A playing animation keeps one cursor per track: the index of the track's first
    // key after the frame. Moving it from where it was last is a step or two as the
    // frame advances (a jump back searches from the start); the pose and display at
    // the cursor's frame are then found next to it.
    size_t cursorAt(size_t boneIndex, float frame, size_t cursor) const;
    BoneTransform pose(const BoneData& bone, size_t boneIndex, float frame, size_t cursor) const;
    const std::string& displayAtCursor(const BoneData& bone, size_t boneIndex, size_t cursor) const;
};

struct ArmatureData {
    std::string name;
    std::vector<std::string> atlases;
    std::vector<BoneData> bones;
    std::vector<AnimationData> animations;
    // Per bone, the length of the longest display name it shows, in the setup pose or
    // any animation: a player keeps that much room, so changing displays never allocates.
    std::vector<size_t> longestDisplay;

    int boneIndex(const std::string& bone) const;
    const AnimationData* findAnimation(const std::string& animation) const;

    // Armature-space transforms of the bones for per-bone parent-space poses.
    std::vector<Affine> worldTransforms(const std::vector<BoneTransform>& poses) const;
    // The same into `world` (resized to the bone count, its storage reused: the
    // per-frame form).
    void worldTransforms(const std::vector<BoneTransform>& poses, std::vector<Affine>& world) const;
    std::vector<BoneTransform> setupPoses() const;
    // Bounding box, in armature space, of every display of the setup pose; each
    // display is a `sizeOf(name)` rectangle centred on its bone. Empty displays and
    // zero sizes are left out; nothing at all gives a zero rectangle at the origin.
    Rect setupBounds(const std::function<Size(const std::string&)>& sizeOf) const;
};

// Parses an export. Not usable when it is no armature; the one problem then says why.
// (Values out of range are brought into it silently, as the schema allows.)
Parsed<ArmatureData> parseArmatureJson(const std::string& text);

} // namespace eng
