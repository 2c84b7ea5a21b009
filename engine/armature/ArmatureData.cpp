/*
 * Reads a skeleton export from JSON and answers questions about it: a bone's pose and display at a
 * frame, and the transforms and bounds of the whole skeleton. Parsing sets up the rules that the
 * queries rely on: bones come after their parents, keys are sorted by frame, names are unique, and
 * each animation has one track per bone. Time lookups go through a cursor, the number of keys at
 * or before a frame, which the caller can pass back in to avoid searching from the start.
 */
#include "engine/armature/ArmatureData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <stdexcept>

namespace eng {

// ---------------------------------------------------------------- transforms

Affine BoneTransform::toAffine() const {
    // Rotation is kept in degrees, while cos and sin take radians. At 90 degrees with both scales
    // 1, b is -1, c is 1, and a and d are practically 0.
    const float radians = rotation * std::numbers::pi_v<float> / 180.f;
    const float c = std::cos(radians), s = std::sin(radians);
    Affine t;
    t.a = c * scaleX;
    t.b = -s * scaleX;
    t.c = s * scaleY;
    t.d = c * scaleY;
    t.tx = x;
    t.ty = y;
    return t;
}

// Each value is mixed on its own, rotation included, with no shortest way round: halfway from 350
// to 10 degrees is 180, not 0.
BoneTransform BoneTransform::lerp(const BoneTransform& to, float t) const {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(x, to.x),           mix(y, to.y),           mix(rotation, to.rotation),
            mix(scaleX, to.scaleX), mix(scaleY, to.scaleY), mix(opacity, to.opacity)};
}

// Every curve starts at 0 and ends at 1. At t = 0.5, SineIn gives about 0.29, SineOut about 0.71,
// and Linear and SineInOut 0.5.
float applyEase(TweenEase ease, float t) {
    constexpr float halfPi = std::numbers::pi_v<float> / 2.f;
    switch (ease) {
    case TweenEase::Linear:
        return t;
    case TweenEase::SineIn:
        return 1.f - std::cos(t * halfPi);
    case TweenEase::SineOut:
        return std::sin(t * halfPi);
    case TweenEase::SineInOut:
        return 0.5f * (1.f - std::cos(t * std::numbers::pi_v<float>));
    }
    return t;
}

namespace {

// The keyed value of one property at `frame`, the first key after it at `cursor`:
// tweened between the keys that give it, held before the first and after the last;
// nullopt when no key gives it.
std::optional<float> keyed(const std::vector<KeyFrame>& keys, std::optional<float> KeyFrame::*prop,
                           float frame, size_t cursor) {
    const KeyFrame* before = nullptr;
    // The test comes before the decrement, so the unsigned index stops cleanly at 0, and a cursor
    // of 0 skips the loop.
    for (size_t i = cursor; i-- > 0;) {
        if (keys[i].*prop) {
            before = &keys[i];
            break;
        }
    }
    for (size_t i = cursor; i < keys.size(); ++i) {
        const KeyFrame& k = keys[i];
        // A key without this property does not interrupt the tween; the search goes on to the next
        // key that has it.
        if (!(k.*prop)) {
            continue;
        }
        if (!before) {
            return *(k.*prop);
        }
        const float span = k.frame - before->frame;
        // The check avoids dividing by zero when both keys share a frame; the later value is then
        // taken.
        float t = span > 0.f ? (frame - before->frame) / span : 1.f;
        // The earlier key's ease shapes the stretch up to the next one. With 0 at frame 10 and 8
        // at frame 20, frame 15 gives 4 when linear and about 2.3 with SineIn.
        t = applyEase(before->ease, std::clamp(t, 0.f, 1.f));
        const float a = *(before->*prop), b = *(k.*prop);
        return a + (b - a) * t;
    }
    if (before) {
        return *(before->*prop);
    }
    return std::nullopt;
}

} // namespace

// The given cursor is only a starting hint, so the result is the same for any value; a good hint
// just shortens the walk.
size_t AnimationData::cursorAt(size_t boneIndex, float frame, size_t cursor) const {
    if (boneIndex >= tracks.size()) {
        return 0;
    }
    const auto& keys = tracks[boneIndex];
    if (std::isnan(frame)) {
        return keys.size(); // no key lies after an unknown frame
    }
    // The hint is dropped when it lies beyond the track or when the key before it is still to
    // come, as after a loop wraps. With keys at 0, 10 and 20, a cursor of 2 at frame 3 restarts
    // and ends at 1.
    if (cursor > keys.size() || (cursor > 0 && keys[cursor - 1].frame > frame)) {
        cursor = 0;
    }
    // A key exactly at the frame counts as reached, and so do all keys sharing that frame.
    while (cursor < keys.size() && !(keys[cursor].frame > frame)) {
        ++cursor;
    }
    return cursor;
}

BoneTransform AnimationData::pose(const BoneData& bone, size_t boneIndex, float frame) const {
    return pose(bone, boneIndex, frame, cursorAt(boneIndex, frame, 0));
}

BoneTransform AnimationData::pose(const BoneData& bone, size_t boneIndex, float frame,
                                  size_t cursor) const {
    // Keys modify the setup pose: position and rotation are added, scales multiply, and opacity
    // replaces. A setup rotation of 30 with a key of 15 gives 45; a setup scaleX of 2 with a key
    // of 0.5 gives 1.
    BoneTransform p = bone.setup;
    if (boneIndex >= tracks.size()) {
        return p;
    }
    const auto& keys = tracks[boneIndex];
    if (keys.empty()) {
        return p;
    }
    // Limits a cursor beyond the track, because keyed reads the key just before it.
    cursor = std::min(cursor, keys.size());
    if (auto v = keyed(keys, &KeyFrame::x, frame, cursor)) {
        p.x += *v;
    }
    if (auto v = keyed(keys, &KeyFrame::y, frame, cursor)) {
        p.y += *v;
    }
    if (auto v = keyed(keys, &KeyFrame::rotation, frame, cursor)) {
        p.rotation += *v;
    }
    if (auto v = keyed(keys, &KeyFrame::scaleX, frame, cursor)) {
        p.scaleX *= *v;
    }
    if (auto v = keyed(keys, &KeyFrame::scaleY, frame, cursor)) {
        p.scaleY *= *v;
    }
    if (auto v = keyed(keys, &KeyFrame::opacity, frame, cursor)) {
        p.opacity = std::clamp(*v, 0.f, 255.f);
    }
    return p;
}

const std::string& AnimationData::display(const BoneData& bone, size_t boneIndex,
                                          float frame) const {
    return displayAtCursor(bone, boneIndex, cursorAt(boneIndex, frame, 0));
}

const std::string& AnimationData::displayAtCursor(const BoneData& bone, size_t boneIndex,
                                                  size_t cursor) const {
    if (boneIndex < tracks.size()) {
        const auto& keys = tracks[boneIndex];
        // Displays are not tweened: the latest reached key that names one wins, and before any
        // such key the bone's own display shows.
        for (size_t i = std::min(cursor, keys.size()); i-- > 0;) {
            // This tests whether a name was given, not whether it is empty, so a key with an empty
            // name overrides the bone's display with nothing.
            if (keys[i].display) {
                return *keys[i].display;
            }
        }
    }
    return bone.display;
}

// Parsing calls this too, while the list holds just the bones read so far.
int ArmatureData::boneIndex(const std::string& bone) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == bone) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const AnimationData* ArmatureData::findAnimation(const std::string& animation) const {
    for (const AnimationData& a : animations) {
        if (a.name == animation) {
            // The pointer refers into the animations vector and stays valid only while that vector
            // is unchanged.
            return &a;
        }
    }
    return nullptr;
}

std::vector<Affine> ArmatureData::worldTransforms(const std::vector<BoneTransform>& poses) const {
    std::vector<Affine> world;
    worldTransforms(poses, world);
    return world;
}

void ArmatureData::worldTransforms(const std::vector<BoneTransform>& poses,
                                   std::vector<Affine>& world) const {
    world.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        // A bone without a pose falls back to its setup transform, so an empty list gives the
        // whole setup pose.
        Affine local = i < poses.size() ? poses[i].toAffine() : bones[i].setup.toAffine();
        // One forward pass is enough because each parent's result is already there. A child at x =
        // 5 under an unrotated, unscaled parent at x = 10 ends up at x = 15.
        const int parent = bones[i].parent;
        // Parents come first (checked when parsing), so world[parent] is ready.
        world[i] = parent >= 0 && static_cast<size_t>(parent) < i ? world[parent] * local : local;
    }
}

std::vector<BoneTransform> ArmatureData::setupPoses() const {
    std::vector<BoneTransform> poses;
    poses.reserve(bones.size());
    for (const BoneData& b : bones) {
        poses.push_back(b.setup);
    }
    return poses;
}

Rect ArmatureData::setupBounds(const std::function<Size(const std::string&)>& sizeOf) const {
    // No poses: every bone at its setup pose. The transforms' storage is kept for the
    // next armature made (one per thread).
    static const std::vector<BoneTransform> kSetup;
    thread_local std::vector<Affine> world;
    worldTransforms(kSetup, world);
    bool any = false;
    Rect bounds;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].display.empty()) {
            continue;
        }
        const Size s = sizeOf(bones[i].display);
        // A display of no size is skipped, or the bone's bare position could stretch the box.
        if (s.width <= 0.f || s.height <= 0.f) {
            continue;
        }
        // The rectangle is centred on the bone, as in drawing: a 40 by 20 display spans -20..20 by
        // -10..10 before the bone's transform.
        const Rect r = world[i].applyToRect({-s.width / 2.f, -s.height / 2.f, s.width, s.height});
        // The first rectangle replaces the default one instead of joining it, which would pull the
        // default into the box.
        bounds = any ? bounds.unionWith(r) : r;
        any = true;
    }
    return bounds;
}

// ---------------------------------------------------------------- parsing

namespace {

using nlohmann::json;

// Carries the reason for a failure from any depth of the parsing helpers up to parseArmatureJson,
// which turns it into a failed result.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being marked noreturn, it lets callers carry on after a failed check without a return of their
// own.
[[noreturn]] void fail(const std::string& what) {
    throw ParseError(what);
}

float number(const json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    // An absent key and an explicit null both mean the fallback; a value of the wrong type is an
    // error and is not replaced.
    if (it == obj.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_number()) {
        fail(where + ": \"" + key + "\" is not a number");
    }
    const double v = it->get<double>();
    if (!std::isfinite(v)) {
        fail(where + ": \"" + key + "\" is not finite");
    }
    // The range is checked before the cast, since converting a double beyond float's range is
    // undefined.
    if (std::fabs(v) > static_cast<double>(FLT_MAX)) {
        fail(where + ": \"" + key + "\" is out of range");
    }
    return static_cast<float>(v);
}

// A whole number within the range of int.
int integer(const json& obj, const char* key, int fallback, const std::string& where) {
    const double v = number(obj, key, static_cast<float>(fallback), where);
    // Both limits are exact as doubles. As a float, INT_MAX would round up to 2147483648 and let
    // that value reach the cast.
    if (v < static_cast<double>(INT_MIN) || v > static_cast<double>(INT_MAX)) {
        fail(where + ": \"" + key + "\" is out of range");
    }
    // The cast drops any fraction, so 2.9 becomes 2.
    return static_cast<int>(v);
}

// Keeps an absent value apart from 0, which is a real key value: keyed skips the first and tweens
// to the second. The 0 passed on below is never used, as absent and null have already returned.
std::optional<float> optionalNumber(const json& obj, const char* key, const std::string& where) {
    if (!obj.contains(key) || obj[key].is_null()) {
        return std::nullopt;
    }
    return number(obj, key, 0.f, where);
}

std::string text(const json& obj, const char* key, const std::string& fallback,
                 const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_string()) {
        fail(where + ": \"" + key + "\" is not a string");
    }
    return it->get<std::string>();
}

bool flag(const json& obj, const char* key, bool fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        fail(where + ": \"" + key + "\" is not true or false");
    }
    return it->get<bool>();
}

TweenEase easeOf(const std::string& name) {
    if (name == "in") {
        return TweenEase::SineIn;
    }
    if (name == "out") {
        return TweenEase::SineOut;
    }
    if (name == "inout") {
        return TweenEase::SineInOut;
    }
    // An empty or unknown name means linear and is not an error.
    return TweenEase::Linear;
}

BoneData parseBone(const json& j, const ArmatureData& data, size_t index) {
    // Messages identify the bone by its position until its name has been read.
    std::string where = "bone " + std::to_string(index);
    if (!j.is_object()) {
        fail(where + " is not an object");
    }
    BoneData b;
    b.name = text(j, "name", "", where);
    if (b.name.empty()) {
        fail(where + " has no name");
    }
    where = "bone \"" + b.name + "\"";
    if (data.boneIndex(b.name) >= 0) {
        fail(where + " is listed twice");
    }
    const std::string parent = text(j, "parent", "", where);
    if (!parent.empty()) {
        // data holds only earlier bones, so a parent listed later, or the bone itself, is not
        // found. This rules out cycles and gives worldTransforms the order it needs.
        b.parent = data.boneIndex(parent);
        if (b.parent < 0) {
            fail(where + ": parent \"" + parent + "\" is not listed before it");
        }
    }
    b.display = text(j, "display", "", where);
    b.setup.x = number(j, "x", 0.f, where);
    b.setup.y = number(j, "y", 0.f, where);
    b.setup.rotation = number(j, "rotation", 0.f, where);
    b.setup.scaleX = number(j, "scaleX", 1.f, where);
    b.setup.scaleY = number(j, "scaleY", 1.f, where);
    // Keeping opacity within 0..255 here and in pose lets the armature convert it to a byte.
    b.setup.opacity = std::clamp(number(j, "opacity", 255.f, where), 0.f, 255.f);
    b.z = integer(j, "z", 0, where);
    return b;
}

AnimationData parseAnimation(const json& j, const ArmatureData& data, size_t index) {
    std::string where = "animation " + std::to_string(index);
    if (!j.is_object()) {
        fail(where + " is not an object");
    }
    AnimationData a;
    a.name = text(j, "name", "", where);
    if (a.name.empty()) {
        fail(where + " has no name");
    }
    where = "animation \"" + a.name + "\"";
    // findAnimation returns the first match, so a second animation of the same name could never be
    // reached.
    if (data.findAnimation(a.name)) {
        fail(where + " is listed twice");
    }
    // A negative length becomes 0, which also gives the clamp of key frames below a valid range.
    a.duration = std::max(number(j, "duration", 0.f, where), 0.f);
    a.loop = flag(j, "loop", true, where);
    a.blend = std::max(number(j, "blend", 0.f, where), 0.f);
    // Each bone gets a track, empty if the file has none, so tracks and bones share the same
    // index. The bones must therefore be parsed before the animations.
    a.tracks.resize(data.bones.size());
    auto tracks = j.find("tracks");
    if (tracks == j.end() || tracks->is_null()) {
        return a;
    }
    if (!tracks->is_object()) {
        fail(where + ": \"tracks\" is not an object");
    }
    for (const auto& [boneName, keys] : tracks->items()) {
        const std::string trackWhere = where + ", track \"" + boneName + "\"";
        const int bone = data.boneIndex(boneName);
        // The type is checked before the bone is known to exist, so a malformed track fails the
        // file even when its bone is unknown.
        if (!keys.is_array()) {
            fail(trackWhere + " is not a list");
        }
        if (bone < 0) {
            continue; // a track for a bone this armature does not have: ignored
        }
        auto& out = a.tracks[static_cast<size_t>(bone)];
        for (const json& k : keys) {
            if (!k.is_object()) {
                fail(trackWhere + ": a key is not an object");
            }
            KeyFrame key;
            // Keys are pulled into the animation's length: with a duration of 30, a key at 45
            // lands on 30.
            key.frame = std::clamp(number(k, "frame", 0.f, trackWhere), 0.f, a.duration);
            key.x = optionalNumber(k, "x", trackWhere);
            key.y = optionalNumber(k, "y", trackWhere);
            key.rotation = optionalNumber(k, "rotation", trackWhere);
            key.scaleX = optionalNumber(k, "scaleX", trackWhere);
            key.scaleY = optionalNumber(k, "scaleY", trackWhere);
            key.opacity = optionalNumber(k, "opacity", trackWhere);
            // A null display leaves the key without one, while an empty string is kept as a
            // request to show nothing.
            if (k.contains("display") && !k["display"].is_null()) {
                key.display = text(k, "display", "", trackWhere);
            }
            key.ease = easeOf(text(k, "ease", "", trackWhere));
            out.push_back(std::move(key));
        }
        // cursorAt and keyed need ascending frames. The sort is stable, so keys on the same frame
        // keep their file order and the last one listed takes effect.
        std::stable_sort(out.begin(), out.end(),
                         [](const KeyFrame& l, const KeyFrame& r) { return l.frame < r.frame; });
    }
    return a;
}

} // namespace

Parsed<ArmatureData> parseArmatureJson(const std::string& textIn) {
    // The last argument turns off exceptions for bad syntax; a discarded value comes back instead.
    json root = json::parse(textIn, nullptr, false);
    if (root.is_discarded()) {
        return parsedFailure<ArmatureData>("not valid JSON");
    }
    // The descent below unwinds to here with the reason at the first fault; nothing
    // leaves the reader.
    try {
        if (!root.is_object()) {
            fail("the top level is not an object");
        }
        // A file that names no format is accepted as this one.
        const std::string format = text(root, "format", "carrowdeen-armature", "file");
        if (format != "carrowdeen-armature") {
            fail("unknown format \"" + format + "\"");
        }
        const float version = number(root, "version", 1.f, "file");
        // Only version 1 is accepted, and a file without a version counts as 1.
        if (version != 1.f) {
            char line[48];
            std::snprintf(line, sizeof line, "unsupported version %g",
                          static_cast<double>(version));
            fail(line);
        }
        ArmatureData data;
        data.name = text(root, "name", "", "file");
        if (data.name.empty()) {
            fail("no armature name");
        }
        if (root.contains("atlases") && !root["atlases"].is_null()) {
            if (!root["atlases"].is_array()) {
                fail("\"atlases\" is not a list");
            }
            for (const json& a : root["atlases"]) {
                if (!a.is_string()) {
                    fail("an atlas name is not a string");
                }
                data.atlases.push_back(a.get<std::string>());
            }
        }
        auto bones = root.find("bones");
        // Unlike atlases and animations, the bones list is required, though it may be empty.
        if (bones == root.end() || !bones->is_array()) {
            fail("no \"bones\" list");
        }
        for (size_t i = 0; i < bones->size(); ++i) {
            // Bones are added one at a time because parseBone looks up parents and duplicates
            // among those already in data.
            data.bones.push_back(parseBone((*bones)[i], data, i));
        }
        if (root.contains("animations") && !root["animations"].is_null()) {
            const json& anims = root["animations"];
            if (!anims.is_array()) {
                fail("\"animations\" is not a list");
            }
            for (size_t i = 0; i < anims.size(); ++i) {
                data.animations.push_back(parseAnimation(anims[i], data, i));
            }
        }
        // Records the longest display name each bone can show, in characters, so the player and
        // the armature can reserve their strings once. A bone showing "arm" with a key for
        // "arm_bent" gets 8.
        data.longestDisplay.assign(data.bones.size(), 0);
        for (size_t b = 0; b < data.bones.size(); ++b) {
            data.longestDisplay[b] = data.bones[b].display.size();
            for (const AnimationData& anim : data.animations) {
                if (b >= anim.tracks.size()) {
                    continue;
                }
                for (const KeyFrame& key : anim.tracks[b]) {
                    if (key.display) {
                        data.longestDisplay[b] =
                            std::max(data.longestDisplay[b], key.display->size());
                    }
                }
            }
        }
        return parsedClean(std::move(data));
    } catch (const ParseError& e) {
        return parsedFailure<ArmatureData>(e.what());
    } catch (const json::exception& e) {
        // Errors thrown by the JSON library are returned as failures in the same way as those from
        // fail.
        return parsedFailure<ArmatureData>(e.what());
    }
}

} // namespace eng
