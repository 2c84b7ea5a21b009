/*
 * Shows a skeleton by giving each bone a child sprite and drawing it with the bone's computed
 * transform. The player produces poses and display names, applyPose copies them to the sprites
 * when the player's revision has moved, and visit draws the result. The vectors indexed by bone
 * are rebuilt together whenever the node switches to another armature.
 */
#include "engine/armature/Armature.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <algorithm>

namespace eng {

namespace {

Affine translation(Vec2 t) {
    Affine a;
    a.tx = t.x;
    a.ty = t.y;
    return a;
}

} // namespace

Armature* Armature::create() {
    return createAutoreleased<Armature>();
}

Armature* Armature::create(const std::string& name) {
    Armature* a = create();
    if (a) {
        // The result is ignored on purpose: an unknown name still yields a usable, empty node.
        a->init(name);
    }
    return a;
}

bool Armature::init() {
    if (!Node::init()) {
        return false;
    }
    if (!animation_) {
        animation_ = std::make_unique<ArmatureAnimation>();
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    scheduleUpdate();
    return true;
}

bool Armature::init(const std::string& name) {
    // The player exists once init() has run, so a node switching armatures does not go through the
    // Node setup again.
    if (!animation_ && !init()) {
        return false;
    }
    clearBones();
    data_ = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data_) {
        logf("armature", "unknown armature '%s': the node stays empty", name.c_str());
        animation_->reset(nullptr);
        setContentSize({0.f, 0.f});
        appliedRevision_ = 0;
        applyPose();
        return false;
    }
    const size_t n = data_->bones.size();
    bones_.reserve(n);
    boneOfChild_.reserve(n);
    reserveChildren(getChildren().size() + n);
    for (size_t i = 0; i < n; ++i) {
        Sprite* s = Sprite::create();
        // Bones join any children the node already has; clearBones later removes only the bones.
        addChild(s, data_->bones[i].z);
        bones_.push_back(s);
        boneOfChild_.emplace_back(s, i);
    }
    // visit finds a child's bone by binary search on the node pointer, which needs this order.
    std::sort(boneOfChild_.begin(), boneOfChild_.end());
    // The marker must differ from an empty name, or a bone without a display would look up to date
    // and be skipped on the first pass.
    shownDisplay_.assign(n, std::string("\x01")); // nothing shown yet
    for (size_t i = 0; i < n && i < data_->longestDisplay.size(); ++i) {
        shownDisplay_[i].reserve(data_->longestDisplay[i]); // room for every display it shows
    }
    animation_->reset(data_);
    // Evaluating raises the player's revision to at least 1, so 0 cannot match and the next
    // applyPose does its full work.
    appliedRevision_ = 0;
    applyPose();

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The lower limit keeps the division below finite. At a scale of 2, a frame 200 pixels wide
    // counts as 100.
    const float scale = std::max(Director::getInstance()->getContentScaleFactor(), 1e-6f);
    Rect bounds = data_->setupBounds([&](const std::string& frame) {
        SpriteFrame* f = cache->getSpriteFrameByName(frame);
        // An unknown frame gets an empty size, which setupBounds leaves out of the box.
        return f ? f->getOriginalSizeInPixels() * (1.f / scale) : Size{};
    });
    setContentSize(bounds.size);
    return true;
}

void Armature::rewind() {
    animation_->reset(data_);
    // Every bone takes its display again, as the bones of a new armature do.
    for (std::string& shown : shownDisplay_) {
        shown.assign(1, '\x01');
    }
    appliedRevision_ = 0;
    applyPose();
    scheduleUpdate();
}

void Armature::clearBones() {
    // The sprites are detached before the lists naming them are emptied, so no bone entry outlives
    // its child.
    for (Sprite* s : bones_) {
        removeChild(s, true);
    }
    bones_.clear();
    boneOfChild_.clear();
    boneWorld_.clear();
    shownDisplay_.clear();
}

const std::string& Armature::getArmatureName() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

Sprite* Armature::getBoneDisplay(const std::string& bone) {
    const int i = data_ ? data_->boneIndex(bone) : -1;
    if (i < 0 || static_cast<size_t>(i) >= bones_.size()) {
        return nullptr;
    }
    // A play() since the last update may have changed the pose, so the sprite is brought up to
    // date before it is handed out.
    applyPose();
    return bones_[static_cast<size_t>(i)];
}

Affine Armature::getBoneTransform(const std::string& bone) {
    const int i = data_ ? data_->boneIndex(bone) : -1;
    // This comes before the range check because applyPose is what fills boneWorld_.
    applyPose();
    if (i < 0 || static_cast<size_t>(i) >= boneWorld_.size()) {
        return Affine::identity();
    }
    return boneWorld_[static_cast<size_t>(i)];
}

void Armature::update(float dt) {
    animation_->update(dt);
    applyPose();
}

void Armature::applyPose() {
    // With an unchanged revision there is nothing to copy, so calling this from several places in
    // one frame costs little.
    if (!data_ || appliedRevision_ == animation_->getRevision()) {
        return;
    }
    appliedRevision_ = animation_->getRevision();
    const auto& poses = animation_->getPoses();
    const auto& displays = animation_->getDisplays();
    data_->worldTransforms(poses, boneWorld_);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (size_t i = 0; i < bones_.size() && i < poses.size(); ++i) {
        Sprite* s = bones_[i];
        // Adding a half rounds to the nearest whole value: 127.6 becomes 128, and 255 stays 255.
        s->setOpacity(static_cast<uint8_t>(poses[i].opacity + 0.5f));
        if (shownDisplay_[i] == displays[i]) {
            continue;
        }
        shownDisplay_[i] = displays[i];
        SpriteFrame* frame = nullptr;
        if (!displays[i].empty()) {
            frame = cache->getSpriteFrameByName(displays[i]);
            // insert reports true only for a name not yet in the set, so the log line appears once
            // per node even if the display returns.
            if (!frame && missingFrames_.insert(displays[i]).second) {
                logf("armature", "'%s': no sprite frame '%s'", data_->name.c_str(),
                     displays[i].c_str());
            }
        }
        s->setSpriteFrame(frame);
    }
}

void Armature::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    applyPose();
    const Affine world = parentToWorld * nodeToParentTransform();
    // The bones' origin is the anchor point, which sits at the node's position.
    const Affine origin = world * translation(getAnchorPointInPoints());
    draw(renderer, world);
    for (Node* child : getChildren()) {
        // Children that are not bones are visited the usual way; bones skip visit and are drawn
        // directly with their own matrix.
        auto it =
            std::lower_bound(boneOfChild_.begin(), boneOfChild_.end(), child,
                             [](const auto& entry, const Node* n) { return entry.first < n; });
        if (it == boneOfChild_.end() || it->first != child) {
            child->visit(renderer, world);
            continue;
        }
        if (!child->isVisible() || it->second >= boneWorld_.size()) {
            continue;
        }
        // Each display is centred on its bone.
        const Size size = child->getContentSize();
        // The rightmost factor applies first: a 40 by 20 display moves by (-20, -10) so that its
        // middle lies on the bone, then takes the bone's transform, then the node's.
        child->draw(renderer, origin * boneWorld_[it->second] *
                                  translation({-size.width / 2.f, -size.height / 2.f}));
    }
}

} // namespace eng
