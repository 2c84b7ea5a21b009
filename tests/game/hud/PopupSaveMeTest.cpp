/*
 * Checks the popup that sells a rescue: its layout and prices, what each button charges, posts and
 * tracks, and how it takes repeated or stray taps. Most cases call open(), which starts level 3,
 * adds the popup and steps until it has grown, then press buttons found by name. Results are read
 * from the fixture's coins, posted notifications, tracked actions and played sounds. These logs
 * grow through a test, so the loops clear posted or compare tracked with its earlier size.
 */
#include "game/hud/PopupFixture.h"

#include "hud/PopupSaveMe.h"

#include "engine/label/Label.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

namespace {

using gametest::LevelSetup;

class PopupSaveMeTest : public gametest::PopupFixture {
protected:
    PopupSaveMe* open(const LevelSetup& setup = {}) {
        startLevel(3, setup);
        PopupSaveMe* p = add(PopupSaveMe::create());
        p->Show();
        step(31); // grown in
        return p;
    }
    eng::Node* button(PopupSaveMe* p, const char* name) { return item(p->getMenu(), name); }
    // Gives "" when the child is missing or is not a label, because dynamic_cast of a null pointer
    // is null; the comparison then fails with a readable message.
    static std::string text(eng::Node* b, const char* child) {
        auto* label = dynamic_cast<eng::Label*>(b->getChildByName(child));
        return label ? label->getString() : "";
    }
};

TEST_F(PopupSaveMeTest, OffersPlayOnAndSkipLevelAtTheirPrices) {
    PopupSaveMe* p = open();
    EXPECT_EQ(p->getFrameName(), std::optional<std::string>("box_outofmove.png"));
    EXPECT_EQ(p->getPopCloseType(), CLOSE_BY_RESULT);
    // front(), not back(): neither starting the level nor creating the popup may play a sound
    // before the board's.
    EXPECT_EQ(played().front(), "sounds/target_board.mp3");
    const float wf = p->getFrameSize().width;
    struct Row {
        const char* name;
        float y;
        const char* caption;
        const char* price;
    };
    for (const Row& r :
         {Row{"playon", 700, "PLAY ON", "1500"}, Row{"skiplevel", 400, "SKIP LEVEL", "2000"}}) {
        SCOPED_TRACE(r.name);
        eng::Node* b = button(p, r.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition(), (eng::Vec2{wf / 2, r.y}));
        EXPECT_EQ(b->getLocalZOrder(), 10);
        EXPECT_EQ(text(b, "caption"), r.caption);
        EXPECT_EQ(text(b, "price"), r.price);
    }
    ASSERT_NE(button(p, "close"), nullptr);
    EXPECT_EQ(button(p, "close")->getPosition(),
              (eng::Vec2{wf - 150, p->getFrameSize().height - 150}));
}

// The popup is never shown here: create() alone must pick the icon from the running level, so
// startLevel has to come first.
TEST_F(PopupSaveMeTest, PlayOnIconShowsSecondsOnTimeLevelsAndMovesOnMoveLevels) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (int timeType : {0, 1}) {
        SCOPED_TRACE(timeType);
        LevelSetup setup;
        setup.timetype = timeType;
        startLevel(3, setup);
        PopupSaveMe* p = add(PopupSaveMe::create());
        auto* icon = dynamic_cast<eng::Sprite*>(button(p, "playon")->getChildByName("icon"));
        ASSERT_NE(icon, nullptr);
        const char* expected = timeType == 0 ? "extra_time.png" : "extra_move.png";
        EXPECT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName(expected));
        auto* key = dynamic_cast<eng::Sprite*>(button(p, "skiplevel")->getChildByName("icon"));
        EXPECT_EQ(key->getSpriteFrame(), cache->getSpriteFrameByName("key_skiplevel.png"));
    }
}

// Rescue prices at the boundaries: enough coins pay and tell the playfield; one coin
// short opens the coin shop, charges nothing and leaves the popup up.
TEST_F(PopupSaveMeTest, PricesAtTheBoundaries) {
    struct Case {
        const char* button;
        int coins;
        int coinsAfter;
        const char* notification;
        const char* action; // "" when nothing is tracked
        bool hides;
    };
    // The exact prices end at 0; 5000 - 2000 = 3000 shows that the price is deducted and the
    // balance is not simply emptied.
    const Case cases[] = {
        {"playon", 1500, 0, "saveme_playon", "Action_Ux/ActionName_SaveMe_Save", true},
        {"playon", 1499, 1499, "show_shop", "", false},
        {"skiplevel", 2000, 0, "saveme_skip", "Action_Ux/ActionName_SaveMe_SkipLevel", true},
        {"skiplevel", 1999, 1999, "show_shop", "", false},
        {"skiplevel", 5000, 3000, "saveme_skip", "Action_Ux/ActionName_SaveMe_SkipLevel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.coins));
        PopupSaveMe* p = open();
        setCoins(c.coins);
        posted.clear();
        // Tracked actions are not cleared between rounds, so the number before the press is the
        // base for the check.
        const std::size_t before = tracked().size();
        press(button(p, c.button));
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(posted, std::vector<std::string>{c.notification});
        const std::vector<std::string> now = tracked();
        if (*c.action) {
            ASSERT_EQ(now.size(), before + 1);
            EXPECT_EQ(now.back(), c.action);
        } else {
            EXPECT_EQ(now.size(), before);
        }
        // A paid press sets isClosing at once, but isShow drops only when the shrinking is over,
        // hence the steps between the two checks.
        EXPECT_EQ(p->isClosing(), c.hides);
        step(31);
        EXPECT_EQ(p->isShow(), !c.hides);
        p->removeFromParent();
    }
}

TEST_F(PopupSaveMeTest, CloseHidesThenTellsThePlayfieldTheLevelIsLost) {
    PopupSaveMe* p = open();
    setCoins(5000);
    press(button(p, "close"));
    // Posted during the press, before the 31 frames of hiding have run.
    EXPECT_EQ(posted, std::vector<std::string>{"saveme_close"});
    EXPECT_EQ(tracked().back(), "Action_Ux/ActionName_SaveMe_Cancel");
    EXPECT_EQ(coins(), 5000);
    EXPECT_EQ(played().back(), "sounds/target_board_gone.mp3");
    step(31);
    EXPECT_FALSE(p->isShow());
    EXPECT_FALSE(p->isVisible());
}

// A double tap on a price button charges once and tells the playfield once.
TEST_F(PopupSaveMeTest, ADoubleTapActsOnce) {
    for (const char* name : {"playon", "skiplevel", "close"}) {
        SCOPED_TRACE(name);
        PopupSaveMe* p = open();
        setCoins(5000);
        posted.clear();
        doublePress(button(p, name));
        ASSERT_EQ(posted.size(), 1u);
        // 5000 less 1500 or 2000 once; a second charge would leave 2000 or 1000.
        EXPECT_EQ(coins(), std::string(name) == "playon"      ? 3500
                           : std::string(name) == "skiplevel" ? 3000
                                                              : 5000);
        // Pressed again while it shrinks, and again once hidden: nothing more.
        press(button(p, name));
        step(31);
        EXPECT_FALSE(p->isShow());
        // Calls the handler directly, so the refusal must come from the popup itself and not from
        // a hidden button missing the touch.
        p->onSelected(button(p, name));
        EXPECT_EQ(posted.size(), 1u);

        // Shown anew, it answers again.
        p->Show();
        step(31);
        press(button(p, name));
        EXPECT_EQ(posted.size(), 2u);
        p->removeFromParent();
    }
}

TEST_F(PopupSaveMeTest, TooFewCoinsLetThePlayerBuyAndPressAgain) {
    PopupSaveMe* p = open();
    setCoins(100);
    press(button(p, "playon"));
    // A refused purchase must not use up the popup's one answer: the second press opens the shop
    // again.
    press(button(p, "playon"));
    EXPECT_EQ(posted, (std::vector<std::string>{"show_shop", "show_shop"}));
    setCoins(1600); // bought in the coin shop
    press(button(p, "playon"));
    EXPECT_EQ(posted.back(), "saveme_playon");
    // 1600 - 1500 = 100, equal to the starting balance only by the numbers chosen.
    EXPECT_EQ(coins(), 100);
}

TEST_F(PopupSaveMeTest, TouchesOutsideItsButtonsAreSwallowed) {
    // The backstop counts the touches that get past the popup.
    addBackstop();
    PopupSaveMe* p = open();
    tap({10, 10});
    tap({width() - 10, height() / 2});
    EXPECT_EQ(backstopTouches, 0);
    EXPECT_TRUE(p->isShow());
    EXPECT_FALSE(p->isClosing());
    EXPECT_TRUE(posted.empty());
}

} // namespace
