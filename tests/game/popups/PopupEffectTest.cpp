/*
 * Exercises PopupEffect from Show to its own removal: coins fly, a single notification reports the
 * end, and the popup hides and leaves its parent one second later. The fixture observes that
 * notification and stores how often, at which frame and with what object it came. It also holds a
 * reference to the popup, so a test can go on checking after the popup has left the host node.
 */
#include "game/support/StageFixture.h"

#include "popups/PopupEffect.h"

#include "engine/base/RefPtr.h"
#include "engine/services/NotificationCenter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using eng::Vec2;

class PopupEffectTest : public gametest::StageFixture {
protected:
    void SetUp() override {
        gametest::StageFixture::SetUp();
        host = eng::Node::create();
        scene->addChild(host);
        eng::NotificationCenter::getInstance()->addObserver(
            nullptr,
            [this](eng::Ref* object) {
                ++done;
                // Counts the step now running, so it is right only for a notification sent during
                // a step. One sent directly from Show would be stored one too high.
                doneAt = frame + 1;
                lastObject = object;
            },
            kEffectDoneNotification);
    }
    PopupEffect* addEffect() {
        PopupEffect* pe = PopupEffect::create();
        host->addChild(pe, 100, "pe");
        watch = pe; // kept alive to look at it after it is removed
        return pe;
    }
    // Looks the popup up by the name addEffect gave it, so it turns false as soon as the popup
    // leaves host.
    bool attached() const { return host->getChildByName("pe") != nullptr; }

    eng::Node* host = nullptr;
    eng::RefPtr<PopupEffect> watch;
    int done = 0;
    int doneAt = -1;
    // Starts as a non-null marker, so that finding null later proves the notification passed null.
    // It must never be dereferenced.
    eng::Ref* lastObject = reinterpret_cast<eng::Ref*>(1);
};

TEST_F(PopupEffectTest, CoinShowerNotifiesAfterTwoAndAHalfSecondsThenRemovesItself) {
    PopupEffect* pe = addEffect();
    EXPECT_EQ(pe->getFrameName(), std::optional<std::string>("box_shopcoin.png"));
    pe->Show(EFFECT_COIN_SHOWER);
    EXPECT_TRUE(pe->isShow());
    EXPECT_TRUE(pe->getCurtain()->isVisible());
    EXPECT_FALSE(pe->getFrame()->isVisible()); // only the curtain and the coins
    EXPECT_EQ(pe->flyingCoins(), 10);
    for (eng::Node* child : pe->getChildren()) {
        // The curtain and the frame are children too; the tag picks out the coins.
        if (child->getTag() == PopupEffect::kCoinTag) {
            EXPECT_EQ(child->getLocalZOrder(), 10);
            EXPECT_FLOAT_EQ(child->getScale(), 0.7f);
            EXPECT_EQ(child->getPosition(), (Vec2{width() / 2, height() / 2}));
        }
    }
    EXPECT_EQ(listeners(), 1u);

    step(149);
    EXPECT_EQ(done, 0);
    step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(doneAt, 150); // 2.5 s of 1/60 s frames
    EXPECT_EQ(lastObject, nullptr);
    EXPECT_TRUE(pe->isClosing());

    // Hiding began at frame 150 and takes 60 frames, so the popup is still attached after 59 and
    // gone after one more.
    step(59);
    EXPECT_TRUE(attached());
    step();
    EXPECT_FALSE(attached()); // one second after it began to hide
    EXPECT_EQ(listeners(), 0u);
    step(200);
    EXPECT_EQ(done, 1);
}

TEST_F(PopupEffectTest, CoinsFlyToTheCoinCounterAndGo) {
    PopupEffect* pe = addEffect();
    pe->Show(EFFECT_COIN_SHOWER);
    // Follow every coin until it goes: each one is last seen on the coin counter.
    std::map<eng::Node*, Vec2> lastSeen;
    // These references keep the coins alive after the popup drops them, so their parent can still
    // be read and the map's keys stay valid.
    std::vector<eng::RefPtr<eng::Node>> coins;
    for (eng::Node* child : pe->getChildren()) {
        if (child->getTag() == PopupEffect::kCoinTag) {
            coins.emplace_back(child);
        }
    }
    ASSERT_EQ(coins.size(), 10u);
    int frames = 0;
    // The limit of 200 frames ends the loop even if a coin never goes.
    while (pe->flyingCoins() > 0 && frames < 200) {
        for (auto& coin : coins) {
            // The position is taken before each step and only while the coin is attached, so the
            // stored value is where it stood when its last frame began.
            if (coin->getParent()) {
                lastSeen[coin.get()] = coin->getPosition();
            }
        }
        step();
        ++frames;
    }
    // The longest flight is 2.55 s, which at 60 frames a second is 153 frames.
    EXPECT_LE(frames, 153); // at most 1 + 0.5 + 1 + 0.05 s
    const Vec2 counter{134, height() - 90};
    for (auto& coin : coins) {
        EXPECT_EQ(coin->getParent(), nullptr);
        EXPECT_NEAR(lastSeen[coin.get()].x, counter.x, 0.01f);
        EXPECT_NEAR(lastSeen[coin.get()].y, counter.y, 0.01f);
    }
}

// A kind other than the coin shower has nothing to wait for: the notification comes within Show,
// before any step, and only the one-second hide remains.
TEST_F(PopupEffectTest, OtherKindNotifiesAtOnceWithoutCoins) {
    PopupEffect* pe = addEffect();
    pe->Show(static_cast<eEffectType>(1));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(pe->flyingCoins(), 0);
    EXPECT_TRUE(pe->isClosing());
    step(59);
    EXPECT_TRUE(attached());
    step();
    EXPECT_FALSE(attached());
    EXPECT_EQ(done, 1);
}

TEST_F(PopupEffectTest, SwallowsTouchesAndAnOutsideTouchEndsItEarlyNotifyingOnce) {
    addBackstop();
    PopupEffect* pe = addEffect();
    pe->Show(EFFECT_COIN_SHOWER);
    step(40);
    // The frame is invisible during the effect, yet its area still counts as inside, so this touch
    // is swallowed without ending anything.
    tap({width() / 2, height() / 2}); // inside the hidden frame
    EXPECT_EQ(backstopTouches, 0);
    EXPECT_FALSE(pe->isClosing());
    tap({20, 20}); // outside
    EXPECT_EQ(backstopTouches, 0);
    EXPECT_TRUE(pe->isClosing());
    // Whoever showed it pays out on the notification: it must still come.
    EXPECT_EQ(done, 1);
    step(60);
    EXPECT_FALSE(attached());
    // Runs well past frame 150, when the shower would have notified on its own, to show that the
    // early end replaced that notification.
    step(200);
    EXPECT_EQ(done, 1);
}

TEST_F(PopupEffectTest, OneCelebrationPerPopup) {
    PopupEffect* pe = addEffect();
    pe->Show(EFFECT_COIN_SHOWER);
    step(10);
    // A second Show during the effect adds nothing: there are still 10 coins, not 20, and the 300
    // frames below would reveal a second notification.
    pe->Show(EFFECT_COIN_SHOWER);
    EXPECT_EQ(pe->flyingCoins(), 10);
    EXPECT_EQ(listeners(), 1u);
    step(300);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(attached());
}

} // namespace
