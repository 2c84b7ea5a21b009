/*
 * Turns elapsed game time into one pose and one display name per bone. play picks an animation and
 * saves the shown pose when blending, update moves the frame position, and evaluate recomputes the
 * outputs and raises the revision that tells the armature to copy them. The current animation is a
 * raw pointer into the shared data, so reset clears it when the data is replaced.
 */
#include "engine/armature/ArmatureAnimation.h"

#include "engine/base/Log.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kFramesPerSecond = 60.f;
// A named object, because getCurrentMovementID returns a reference.
const std::string kNone;
} // namespace

void ArmatureAnimation::reset(std::shared_ptr<const ArmatureData> data) {
    data_ = std::move(data);
    current_ = nullptr;
    frame_ = 0.f;
    playing_ = paused_ = complete_ = loop_ = false;
    blendFrom_.clear();
    blendLength_ = blendElapsed_ = 0.f;
    evaluate();
    // evaluate has just sized displays_, so room can now be set aside for each bone's longest
    // name.
    for (size_t i = 0; data_ && i < displays_.size() && i < data_->longestDisplay.size(); ++i) {
        displays_[i].reserve(data_->longestDisplay[i]);
    }
}

void ArmatureAnimation::play(const std::string& name, int durationToBlend, int loop) {
    const AnimationData* anim = data_ ? data_->findAnimation(name) : nullptr;
    if (!anim) {
        logf("armature", "'%s' has no animation '%s'", data_ ? data_->name.c_str() : "(empty)",
             name.c_str());
        return;
    }
    const bool looping = loop < 0 ? anim->loop : loop > 0;
    // A finished animation, or one asked for with another loop mode, starts over instead.
    if (anim == current_ && playing_ && !complete_ && looping == loop_) {
        paused_ = false;
        return;
    }
    const float blend = durationToBlend < 0 ? anim->blend : static_cast<float>(durationToBlend);
    if (blend > 0.f && !poses_.empty()) {
        // The copy may itself be a half-finished blend, so a new blend continues from what is on
        // screen.
        blendFrom_ = poses_;
        blendLength_ = blend;
        blendElapsed_ = 0.f;
    } else {
        blendFrom_.clear();
        blendLength_ = blendElapsed_ = 0.f;
    }
    current_ = anim;
    frame_ = 0.f;
    loop_ = looping;
    playing_ = true;
    paused_ = complete_ = false;
    evaluate();
}

void ArmatureAnimation::stop() {
    playing_ = paused_ = false;
    // The poses are not evaluated again, so a pose caught in mid-blend stays as it is.
    blendFrom_.clear();
}

void ArmatureAnimation::pause() {
    if (playing_) {
        paused_ = true;
    }
}

void ArmatureAnimation::resume() {
    paused_ = false;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return current_ ? current_->name : kNone;
}

void ArmatureAnimation::update(float dt) {
    // Writing !(dt > 0) also turns away NaN, which a test for dt <= 0 would let through.
    if (!playing_ || paused_ || !current_ || !(dt > 0.f) || !std::isfinite(dt)) {
        return;
    }
    const float frames = dt * kFramesPerSecond;
    frame_ += frames;
    if (!blendFrom_.empty()) {
        blendElapsed_ += frames;
        if (blendElapsed_ >= blendLength_) {
            // An empty blendFrom_ makes evaluate use the animation's pose unmixed.
            blendFrom_.clear();
        }
    }
    const float duration = current_->duration;
    if (loop_) {
        // Frame 43 of a 40-frame loop becomes 3. A length of 0 stays at frame 0, since fmod by
        // zero gives NaN.
        frame_ = duration > 0.f ? std::fmod(frame_, duration) : 0.f;
    } else if (frame_ >= duration) {
        frame_ = duration;
        complete_ = true;
        playing_ = false;
    }
    evaluate();
}

void ArmatureAnimation::evaluate() {
    ++revision_;
    const size_t n = data_ ? data_->bones.size() : 0;
    poses_.resize(n);
    displays_.resize(n);
    // Cursors are positions in one animation's tracks, so they start from 0 for another animation
    // or bone count.
    if (cursors_.size() != n || cursorsFor_ != current_) {
        cursors_.assign(n, 0);
        cursorsFor_ = current_;
    }
    for (size_t i = 0; i < n; ++i) {
        const BoneData& bone = data_->bones[i];
        if (current_) {
            cursors_[i] = current_->cursorAt(i, frame_, cursors_[i]);
            poses_[i] = current_->pose(bone, i, frame_, cursors_[i]);
            const std::string& shown = current_->displayAtCursor(bone, i, cursors_[i]);
            // The string is assigned only when the name changes.
            if (displays_[i] != shown) {
                displays_[i] = shown;
            }
        } else {
            poses_[i] = bone.setup;
            displays_[i] = bone.display;
        }
        if (blendFrom_.size() == n && blendLength_ > 0.f) {
            // Six frames into a 24-frame blend the factor is 0.25. Only poses blend; displays
            // switch at once.
            poses_[i] = blendFrom_[i].lerp(poses_[i], blendElapsed_ / blendLength_);
        }
    }
}

} // namespace eng
