#pragma once
// The animation player of an armature: plays one named animation at a time, with an
// optional blend from the pose shown when it started. Frames run at 60 per second of
// game time; the armature advances its player every frame.

#include "engine/armature/ArmatureData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class ArmatureAnimation {
public:
    // durationToBlend in frames, -1: the animation's own blend; loop -1: the
    // animation's own flag, 0: once, > 0: looping. Asking for the animation that is
    // already running keeps it running where it is. An unknown name logs one line and
    // changes nothing.
    void play(const std::string& name, int durationToBlend = -1, int loop = -1);
    // Stops at the current pose.
    void stop();
    void pause();
    void resume();

    // The animation last played ("" before any).
    const std::string& getCurrentMovementID() const;
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // A non-looping animation that reached its last frame.
    bool isComplete() const { return complete_; }
    bool isLooping() const { return loop_; }
    float getCurrentFrame() const { return frame_; }

    // Advances by dt seconds of game time.
    void update(float dt);

    // Current pose per bone (parent-space) and display per bone.
    const std::vector<BoneTransform>& getPoses() const { return poses_; }
    const std::vector<std::string>& getDisplays() const { return displays_; }
    // Changes whenever the pose or displays may have changed.
    uint64_t getRevision() const { return revision_; }

private:
    friend class Armature;
    // Back to the setup pose of `data` (nullptr: no bones), nothing playing.
    void reset(std::shared_ptr<const ArmatureData> data);
    void evaluate();

    std::shared_ptr<const ArmatureData> data_;
    const AnimationData* current_ = nullptr;
    float frame_ = 0.f;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool loop_ = false;
    std::vector<BoneTransform> blendFrom_;
    float blendLength_ = 0.f;
    float blendElapsed_ = 0.f;
    std::vector<BoneTransform> poses_;
    std::vector<std::string> displays_;
    // Per bone, the first key after the frame in the current animation's track.
    std::vector<size_t> cursors_;
    const AnimationData* cursorsFor_ = nullptr;
    uint64_t revision_ = 0;
};

} // namespace eng
