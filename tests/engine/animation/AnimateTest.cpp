/*
 * Checks picture-by-picture sprite animation: the action that swaps a sprite's frames over time,
 * the animation data it plays and the cache that holds such data by name. The fixture puts one
 * sprite in a running scene and cuts a strip into four pictures. The playing tests start an
 * action, step whole 1/60 s frames and ask which picture shows, as an index into that strip.
 */
#include "engine/animation/Animate.h"
#include "engine/actions/IntervalActions.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationCache.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace eng;

class AnimateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // One 64 × 16 strip holds four 16 × 16 pictures side by side, so picture 2 starts at x =
        // 32.
        texture_ = Texture::createWithImage(Image(64, 16, {255, 255, 255, 255}));
        for (int i = 0; i < 4; ++i) {
            frames_.emplace_back(
                SpriteFrame::create(texture_.get(), Rect(16.f * static_cast<float>(i), 0, 16, 16)));
        }
        sprite_ = Sprite::createWithSpriteFrame(frames_[0].get());
        scene_->addChild(sprite_);
    }
    void step(int n) { testsupport::stepFrames(n); }
    // Uses the four pictures with one delay for them all, so 0.1 gives a pass of 0.4 s. The result
    // is not owned by the caller: it goes when the pool drains unless an action or the cache holds
    // it.
    Animation* animation(float delay, unsigned loops = 1) {
        std::vector<SpriteFrame*> raw;
        for (auto& f : frames_) {
            raw.push_back(f.get());
        }
        return Animation::createWithSpriteFrames(raw, delay, loops);
    }
    // Asks the sprite about the pictures in turn and gives the first match; -1 means it shows none
    // of the four.
    int shownFrame() const {
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (sprite_->isFrameDisplayed(frames_[i].get())) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Plain pointers: the scene is run by the director and holds the sprite as its child.
    Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
    RefPtr<Texture> texture_;
    // These references keep the pictures alive for the raw pointers handed to animations and
    // compared in shownFrame().
    std::vector<RefPtr<SpriteFrame>> frames_;
};

TEST_F(AnimateTest, SwitchesFramesOnTheRightFrames) {
    // 0.1 s a picture: six 1/60 s frames each.
    sprite_->setSpriteFrame(frames_[3].get());
    sprite_->runAction(Animate::create(animation(0.1f)));
    struct Check {
        int frame, shown;
    } checks[] = {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {18, 3}, {24, 3}, {40, 3}};
    // The checks count frames from the start, so only the difference to the previous check is
    // stepped: from 6 to 11 is 5 more.
    int at = 0;
    for (const Check& c : checks) {
        step(c.frame - at);
        at = c.frame;
        EXPECT_EQ(shownFrame(), c.shown) << "after frame " << c.frame;
    }
    // Four pictures of six frames end at frame 24; by frame 40 the action must have removed itself
    // while picture 3 stays.
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsAndRestoresTheOriginalFrame) {
    Animation* a = animation(0.1f, 2);
    a->setRestoreOriginalFrame(true);
    // The animation's own duration covers one pass, 4 × 0.1 s; the action's duration below
    // multiplies it by the 2 loops.
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
    sprite_->setSpriteFrame(frames_[2].get());
    Animate* anim = Animate::create(a);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.8f);
    sprite_->runAction(anim);
    step(30); // 0.1 s into the second loop
    EXPECT_EQ(shownFrame(), 1);
    step(30);
    EXPECT_EQ(shownFrame(), 2); // back to the picture it had
}

TEST_F(AnimateTest, RepeatForeverKeepsCycling) {
    sprite_->runAction(RepeatForever::create(Animate::create(animation(0.1f))));
    step(24 + 6); // one pass, then 0.1 s into the next
    EXPECT_EQ(shownFrame(), 1);
    // Ten whole passes of 24 frames must lead back to the same picture, so time lost or gained at
    // a restart would show here.
    step(24 * 10);
    EXPECT_EQ(shownFrame(), 1);
}

TEST_F(AnimateTest, StoppingRestoresWhenAsked) {
    Animation* a = animation(0.1f);
    a->setRestoreOriginalFrame(true);
    sprite_->setSpriteFrame(frames_[3].get());
    Action* run = sprite_->runAction(Animate::create(a));
    // 8 frames are about 0.13 s, inside picture 1, so the action is stopped halfway and not after
    // its natural end.
    step(8);
    EXPECT_EQ(shownFrame(), 1);
    sprite_->stopAction(run);
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(AnimateTest, ANonSpriteTargetIsLeftAlone) {
    Node* n = Node::create();
    scene_->addChild(n);
    logcapture::clear();
    n->runAction(Animate::create(animation(0.1f)));
    step(30);
    EXPECT_TRUE(logcapture::contains("not a sprite"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, AnimationGuardsItsInputs) {
    Animation* a = Animation::create();
    // The null frame and the negative delay are refused, which leaves one picture of 2 delay
    // units.
    a->addSpriteFrame(nullptr);
    a->addSpriteFrame(frames_[0].get(), -1.f);
    a->addSpriteFrame(frames_[1].get(), 2.f);
    a->setDelayPerUnit(-5.f);
    a->setLoops(0);
    EXPECT_EQ(a->getFrames().size(), 1u);
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 2.f);
    EXPECT_EQ(a->getDelayPerUnit(), 0.f);
    EXPECT_EQ(a->getLoops(), 1u);
    logcapture::clear();
    EXPECT_FALSE(a->addSpriteFrameWithFile("no_such_picture.png"));
    EXPECT_TRUE(logcapture::contains("no_such_picture.png"));
    // A zero-length animation finishes at once on its last picture.
    sprite_->runAction(Animate::create(animation(0.f)));
    // One step is enough, and the division by a zero duration must not leave the sprite on picture
    // 0.
    step(1);
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(AnimateTest, TheCacheKeepsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* first = animation(0.1f);
    Animation* second = animation(0.2f);
    cache->addAnimation(first, "anim_coin");
    cache->addAnimation(second, "anim_lamp");
    step(1); // the pool drains: the cache holds them
    EXPECT_EQ(cache->getAnimation("anim_coin"), first);
    EXPECT_EQ(cache->getAnimation("missing"), nullptr);
    // The second animation is now held under two names, so removing one of them below leaves one
    // entry.
    cache->addAnimation(second, "anim_coin"); // a later one replaces
    EXPECT_EQ(cache->getAnimation("anim_coin"), second);
    EXPECT_EQ(statedump::collect()["animations"]["anim_lamp"]["frames"], 4);
    cache->removeAnimation("anim_coin");
    EXPECT_EQ(cache->getAnimation("anim_coin"), nullptr);
    EXPECT_EQ(cache->size(), 1u);
    lifecycle::resetAll();
    EXPECT_EQ(AnimationCache::getInstance()->size(), 0u);
}

} // namespace
