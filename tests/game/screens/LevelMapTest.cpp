// The level map: its layout read back as data, the penguin and the first scroll,
// the unlock effect, dragging and gliding, the top bar, and a "map.xml" that lacks
// entries.
#include "game/screens/ScreenFixture.h"

#include "platform/AdmobHelper.h"
#include "popups/PopupManager.h"

#include "engine/base/Log.h"
#include "engine/core/StateDump.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"

#include <cmath>

namespace {

using eng::Vec2;

constexpr float kTileHeight = 2310.f; // each of the ten tiles
// 23100 points in all. A window of height h shows the top edge of the map at offset h - 23100 and
// the bottom edge at offset 0, so useful offsets are negative.
constexpr float kMapHeight = 10 * kTileHeight;

// Compares each axis with a tolerance of 0.01, for positions that an animated move arrives at and
// where rounding may remain.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

class LevelMapTest : public gametest::ScreenFixture {
protected:
    // 0 shows the bottom of the landscape; the further up the map is scrolled, the more negative
    // the value.
    float offset() const { return map()->getMapNode()->getPositionY(); }
    // Where a node of the landscape is on the screen.
    static Vec2 onScreen(eng::Node* node) {
        // A node's position is given in its parent's space, so the parent does the conversion.
        // This takes the current scroll offset into account, and the result can be used as a touch
        // point.
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // A missing child, or one that is not a label, gives "(none)", so the comparison fails with a
    // readable text instead of a null access.
    std::string labelText(int tag) const {
        auto* label = dynamic_cast<eng::Label*>(map()->getChildByTag(tag));
        return label == nullptr ? "(none)" : label->getString();
    }
    // Lit stars are told from the other children of the content node by their local Z order of 3.
    // A change of that order in the button has to be made here too.
    static int litStars(ItemLevel* item) {
        int n = 0;
        for (eng::Node* child : item->getContentNode()->getChildren()) {
            n += child->getLocalZOrder() == 3 ? 1 : 0;
        }
        return n;
    }
    // The packaged "map.xml".
    static eng::ValueMap mapFile() {
        return eng::FileUtils::getInstance()->getValueMapFromFile("map.xml");
    }
    static Vec2 entry(const eng::ValueMap& file, const std::string& key) {
        const eng::ValueMap& e = eng::valueAt(file, key).asValueMap();
        return {eng::valueAt(e, "x").asFloat(), eng::valueAt(e, "y").asFloat()};
    }
    // A map.xml of our own, found before the packaged one.
    void useMapFile(const std::string& dictBody) {
        // The folder is the same for each call within a test, so a loop that calls this again
        // overwrites the previous file.
        const std::string folder = (dir.path() / "maps").string();
        std::filesystem::create_directories(folder);
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete before its folder joins the search path.
        std::ofstream(folder + "/map.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << dictBody << "</dict>\n</plist>\n";
        eng::FileUtils::getInstance()->addSearchPath(folder, true);
    }
    // One plist entry in the shape that entry() reads: a key with a dictionary of x and y. Several
    // of them can be joined into a body for useMapFile().
    static std::string xy(const std::string& key, float x, float y) {
        return "<key>" + key + "</key><dict><key>x</key><real>" + std::to_string(x) +
               "</real><key>y</key><real>" + std::to_string(y) + "</real></dict>\n";
    }
    // Puts a finger down on an empty part of the map and moves it by each offset in turn
    // (relative to where it went down), one frame per move, without lifting it.
    void holdAndMove(const std::vector<float>& moves) {
        const Vec2 start{60.f, 1200.f};
        director->queueDesignTouch(eng::TouchPhase::Began, 1, start);
        step();
        // The offsets do not add up: {300, 50} puts the finger 300 above its start and then back
        // to 50 above it.
        for (float dy : moves) {
            director->queueDesignTouch(eng::TouchPhase::Moved, 1, start + Vec2{0.f, dy});
            step();
        }
    }
    void lift() {
        // The finger comes up at its starting point whatever the last move was. The glide tests
        // still expect the speed of that last move, so the position of the lift must not count as
        // movement.
        director->queueDesignTouch(eng::TouchPhase::Ended, 1, {60.f, 1200.f});
        step();
    }

    // Belongs to the fixture object, not to SetUp, so it stays in place when a test calls
    // TearDown() and SetUp() between its cases.
    testsupport::TempDir dir;
};

TEST_F(LevelMapTest, ButtonsStandWhereTheMapFileSaysWithStarsAndLocks) {
    progressAt(10, 10, 345);
    show(1);
    const eng::ValueMap file = mapFile();
    const auto& items = map()->getLevelItems();
    ASSERT_EQ(items.size(), 100u);
    for (int k = 0; k < 100; ++k) {
        SCOPED_TRACE(k);
        ItemLevel* item = items[static_cast<std::size_t>(k)].get();
        // Keys in the file count from 1, tags and levels from 0: k = 0 is "item1", k = 99 is
        // "item100".
        EXPECT_EQ(item->getPosition(), entry(file, "item" + std::to_string(k + 1)));
        EXPECT_EQ(item->getTag(), k);
        EXPECT_EQ(item->getLevel(), k);
        EXPECT_EQ(item->getParent(), map()->getMapNode());
        EXPECT_EQ(item->getLocalZOrder(), 1);
        EXPECT_EQ(item->getNumberLabel()->getString(), std::to_string(k + 1));
        EXPECT_EQ(litStars(item), levels()->getStar(k));
        // Level 10 is the playable one and still open; the first locked button is k = 11, which
        // would read "12".
        const bool locked = k > 10;
        EXPECT_EQ(item->getContentNode()->isVisible(), !locked);
        EXPECT_EQ(item->getMenu()->isEnabled(), !locked);
        EXPECT_EQ(item->getNumberLabel()->isVisible(), !locked);
        EXPECT_EQ(item->getLockSprite() != nullptr, locked);
    }
    EXPECT_EQ(ItemLevel::getPosForStar(0), (Vec2{-70, -90}));
    EXPECT_EQ(ItemLevel::getPosForStar(1), (Vec2{0, -80}));
    EXPECT_EQ(ItemLevel::getPosForStar(2), (Vec2{70, -90}));
    // There are three stars, 0 to 2; an index past them gives the origin.
    EXPECT_EQ(ItemLevel::getPosForStar(3), (Vec2{0, 0}));

    const auto& gifts = map()->getGifts();
    ASSERT_EQ(gifts.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(gifts[static_cast<std::size_t>(k)]->getTag(), k);
        EXPECT_EQ(gifts[static_cast<std::size_t>(k)]->getPosition(),
                  entry(file, "gift" + std::to_string(k + 1)));
        // Looking a gift up by its tag must lead to the same object as the list, not just to an
        // equal one.
        EXPECT_EQ(map()->giftForTag(k), gifts[static_cast<std::size_t>(k)].get());
    }

    // Ten tiles, map_1 .. map_6 then map_1 .. map_4, stacked from the bottom.
    EXPECT_FLOAT_EQ(map()->getMapHeight(), kMapHeight);
    EXPECT_EQ(map()->getMapNode()->getPositionX(), width() / 2);
    // Stars 1 + 2 + 3 + 1 + ... of the ten levels before the playable one, over 300.
    EXPECT_EQ(labelText(SelectLevelLayer::kTagStarLabel),
              std::to_string(levels()->getTotalStar()) + "/300");
    // The stars repeat 1, 2, 3 over levels 0 to 9: three rounds of 6 and a final 1 make 19. The
    // 300 in the label is 100 levels with three stars each.
    EXPECT_EQ(levels()->getTotalStar(), 19);
    EXPECT_EQ(labelText(SelectLevelLayer::kTagCoinLabel), "345");
}

// One way of arriving on the map. Button numbers are tags, counted from 0, and the two marker
// fields are equal when no walk is expected.
struct ArrivalCase {
    const char* name;
    int current;
    bool advanced;
    int markerFrom; // button the penguin starts on
    int markerTo;   // button it ends on
};

TEST_F(LevelMapTest, PenguinAndFirstScrollFollowTheCurrentLevel) {
    const std::vector<ArrivalCase> cases = {
        {"the first level", 0, false, 0, 0},
        {"the first level after advancing has no previous button", 0, true, 0, 0},
        {"a middle level", 50, false, 50, 50},
        {"a middle level after advancing walks from the previous one", 50, true, 49, 50},
        {"the last level centred below the top", 98, false, 98, 98},
        {"the last level (index 99) stands on its own button", 99, false, 99, 99},
        {"the last level after advancing walks from the one before", 99, true, 98, 99},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp() once, so each round first takes down what is
        // there and then builds a fresh fixture. The last round is taken down by the framework.
        TearDown();
        SetUp();
        progressAt(c.current, c.current);
        // Has to be set before the map is shown, because the map reads and clears it while
        // opening.
        levels()->isLevelAdvanced = c.advanced;
        show(1);
        ASSERT_NE(map(), nullptr);
        EXPECT_FALSE(levels()->isLevelAdvanced); // consumed by the arrival
        eng::Node* marker = map()->getMarker();
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(marker->isVisible());
        // The marker stands 200 points above the position of its button.
        const Vec2 rise{0, 200};
        const Vec2 from = map()->itemForTag(c.markerFrom)->getPosition() + rise;
        const Vec2 to = map()->itemForTag(c.markerTo)->getPosition() + rise;
        // At 60 frames a second, one frame covers about a sixtieth of the one-second walk, so 40
        // points leave room for buttons some 2400 points apart.
        EXPECT_LT(std::abs(marker->getPositionY() - from.y), 40.f); // a frame into the walk
        step(60);
        expectNear(marker->getPosition(), to);

        // The current button is centred, unless that would show past an edge.
        ItemLevel* here = map()->itemForTag(c.markerTo);
        // The offset that puts the button at half the window height, cut to whole points.
        const float centred = std::trunc(height() / 2 - here->getPositionY());
        // The limits are the offsets at which the top and the bottom edge of the map meet the
        // window. In a window 2048 high they are -21052 and 0: a button at y = 500 would ask for
        // 524 and gets 0.
        const float expected = std::clamp(centred, height() - kMapHeight, 0.f);
        EXPECT_EQ(offset(), expected);
        // Level 50 is far from both edges, so no limit applies and the button really is in the
        // middle. The tolerance of 1 covers the cut to whole points.
        if (c.current == 50) {
            EXPECT_NEAR(onScreen(here).y, height() / 2, 1.f);
        }
        if (c.current == 0) {
            EXPECT_EQ(offset(), 0.f);
        }
        if (c.current == 99) {
            EXPECT_LT(offset(), 0.f); // opened at the top, not at the bottom
        }
    }
}

TEST_F(LevelMapTest, MarkerWalksForOneSecondWhileItHops) {
    progressAt(20, 20);
    levels()->isLevelAdvanced = true;
    show(1);
    eng::Node* marker = map()->getMarker();
    const Vec2 from = map()->itemForTag(19)->getPosition() + Vec2{0, 200};
    const Vec2 to = map()->itemForTag(20)->getPosition() + Vec2{0, 200};
    // With the frame that show() has already run, this makes 30 frames, half of the one-second
    // walk.
    step(29);
    const Vec2 half = (from + to) * 0.5f;
    // Allows 5 percent of the horizontal distance, plus one point for the case where both buttons
    // have nearly the same x.
    EXPECT_NEAR(marker->getPositionX(), half.x, std::abs(to.x - from.x) * 0.05f + 1.f);
    // The walk moves the marker and the hop moves the penguin inside it. As they act on different
    // nodes, the hop does not disturb the path checked through the marker.
    eng::Node* penguin = marker->getChildren().front();
    EXPECT_EQ(penguin->typeName(), "Armature");
    EXPECT_FLOAT_EQ(penguin->getScale(), 0.75f);
    EXPECT_GT(penguin->getPositionY(), 50.f); // mid-hop, 100 high at its top
    step(31);
    expectNear(marker->getPosition(), to);
    EXPECT_EQ(penguin->getNumberOfRunningActions(), 1u); // the hop runs on forever
}

TEST_F(LevelMapTest, TheLevelJustUnlockedOpensOncePerArrival) {
    progressAt(3, 3);
    // The playable level goes from 3 to 4, which sets the unlock flag that the next arrival uses
    // up.
    levels()->playLevel(4); // moving on raises the playable level
    ASSERT_TRUE(levels()->isNewLevelUnlocked);
    levels()->isLevelAdvanced = true;
    show(1);
    ItemLevel* opened = map()->itemForTag(4);
    EXPECT_TRUE(opened->isUnlocking());
    EXPECT_FALSE(levels()->isNewLevelUnlocked);
    EXPECT_FALSE(opened->getContentNode()->isVisible());
    EXPECT_FALSE(opened->getMenu()->isEnabled());
    EXPECT_FALSE(opened->getNumberLabel()->isVisible());
    // While the effect runs, the button still looks locked: the closed sprite is there and the
    // content, the menu and the number are off.
    ASSERT_NE(opened->getLockSprite(), nullptr);
    // Checks both directions at once: level 4 is unlocking and the other 99 are not.
    for (const auto& item : map()->getLevelItems()) {
        EXPECT_EQ(item->isUnlocking(), item->getLevel() == 4) << item->getLevel();
    }

    step(60); // a second later the closed button vanishes and the button pops in
    EXPECT_FALSE(opened->isUnlocking());
    // The closed sprite is faded out but still held by the button, so the pointer can be used
    // here.
    EXPECT_EQ(opened->getLockSprite()->getOpacity(), 0);
    EXPECT_TRUE(opened->getContentNode()->isVisible());
    EXPECT_TRUE(opened->getMenu()->isEnabled());
    // The button can already be pressed while its content is still growing to full size.
    EXPECT_LT(opened->getContentNode()->getScale(), 1.f);
    step(60);
    EXPECT_FLOAT_EQ(opened->getContentNode()->getScale(), 1.f);
    EXPECT_FLOAT_EQ(opened->getNumberLabel()->getScale(), 1.f); // not back to 0.8

    show(1); // the next visit: no effect
    for (const auto& item : map()->getLevelItems()) {
        EXPECT_FALSE(item->isUnlocking()) << item->getLevel();
    }
}

TEST_F(LevelMapTest, GlideAtSevenMovesFiveThreeOneThenStops) {
    progressAt(30, 30);
    show(1);
    const float start = offset();
    holdAndMove({7.f});
    EXPECT_EQ(offset(), start + 7.f);
    // The last movement of the finger is kept as the drag delta; it becomes the speed of the glide
    // after lifting.
    EXPECT_EQ(map()->getDragDelta().y, 7.f);
    lift();
    std::vector<float> moved;
    for (int i = 0; i < 5; ++i) {
        const float before = offset();
        step();
        moved.push_back(offset() - before);
    }
    // Each frame takes 2 off the speed and then moves the map by the rest: 7 gives 5, 3, 1. The
    // next step would cross zero, so the glide ends there; the two zeros show that it does not
    // turn back.
    EXPECT_EQ(moved, (std::vector<float>{5.f, 3.f, 1.f, 0.f, 0.f}));

    // Downward too: -6 glides -4, -2, then stops.
    holdAndMove({-6.f});
    lift();
    moved.clear();
    for (int i = 0; i < 3; ++i) {
        const float before = offset();
        step();
        moved.push_back(offset() - before);
    }
    EXPECT_EQ(moved, (std::vector<float>{-4.f, -2.f, 0.f}));
}

TEST_F(LevelMapTest, TapDuringAGlideHoldsItAndLiftingResumesIt) {
    progressAt(30, 30);
    show(1);
    holdAndMove({21.f});
    lift();
    step();          // +19
    // No moves: the finger only goes down and stays, so this takes a single frame.
    holdAndMove({}); // the frame the finger goes down still glides by 17
    const float held = offset();
    step(3);
    EXPECT_EQ(offset(), held); // the finger holds the map
    // The frame that lifts the finger moves nothing. The one step after it therefore shows a
    // single glide step: 21, 19, 17, then 15.
    lift();
    step();
    EXPECT_EQ(offset(), held + 15.f); // the glide goes on at its remaining speed
}

struct DragCase {
    const char* name;
    float frameHeight; // pixels of a 768-wide frame: the window is twice that in design units
    float start;
    std::vector<float> moves;
    float expected;
};

TEST_F(LevelMapTest, DragsStayWithinTheBandAndTheWindowsClamp) {
    // The band: 2048 - 23100 = -21052 < offset < 0; the clamp: window height - 23100.
    const float top = 2048 - kMapHeight;
    // A refused move leaves its reference point alone: after 300 is refused at -100, 50 counts
    // from the start and gives -50. In the taller window, 2732 high, the clamp is 2732 - 23100 =
    // top + 684, so top + 632 is raised to it. In the shorter one, 1536 high, it is top - 512: a
    // move to top - 168 is outside the band but not past the clamp and is dropped, while one to
    // top - 568 is held at top - 512.
    const std::vector<DragCase> cases = {
        {"2048 high: a move within the band is applied", 1024, top + 432, {-300}, top + 132},
        {"2048 high: past the top the clamp holds the top edge", 1024, top + 132, {-300}, top},
        {"2048 high: past the bottom nothing moves", 1024, -100, {300}, -100},
        {"2048 high: a refused move counts on from the last applied point",
         1024,
         -100,
         {300, 50},
         -50},
        {"taller: the window's clamp stops short of the band", 1366, top + 932, {-300}, top + 684},
        {"shorter: the band stops the drag before the top", 768, top + 132, {-300}, top + 132},
        {"shorter: far enough past it the clamp shows the top", 768, top + 132, {-700}, top - 512},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The window size has to be known before the map is built, since its limits depend on the
        // height.
        director->setFrameSize({768, c.frameHeight});
        show(1);
        ASSERT_FLOAT_EQ(height(), c.frameHeight * 2);
        // Placed directly, so each case starts at a known distance from an edge, whatever the
        // arrival scrolled to.
        map()->getMapNode()->setPositionY(c.start);
        holdAndMove(c.moves);
        EXPECT_EQ(offset(), c.expected);
    }
}

TEST_F(LevelMapTest, MapShorterThanTheWindowIsHeldAtItsBottomEdge) {
    // A window taller than the whole landscape: no offset satisfies both bounds.
    director->setFrameSize({768, 12000});
    show(1);
    // 24000 - 23100 = 900: the top edge of the map is at the top of the window. This bound is
    // above 0, the usual upper one, so the order in which the two are applied decides the result.
    const float held = height() - kMapHeight;
    EXPECT_GT(held, 0.f);
    EXPECT_EQ(offset(), held);
    // One drag each way; neither may move the map off the held offset.
    holdAndMove({-500, 500});
    EXPECT_EQ(offset(), held);
}

TEST_F(LevelMapTest, TappingAnOpenLevelAsksForTheBoosterPopupALockedOneDoesNothing) {
    progressAt(8, 8);
    show(1);
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    // With level 8 playable, button 9 is the first locked one and close enough to be on the
    // screen.
    tap(onScreen(map()->itemForTag(9))); // locked
    EXPECT_EQ(centre->postCount("show_popup_item"), 0u);
    EXPECT_EQ(levels()->getTempLevel(), 0);

    tap(onScreen(map()->itemForTag(8)));
    // The tap records the chosen level and asks for the popup by notification; the scene answers
    // within the same tap.
    EXPECT_EQ(levels()->getTempLevel(), 8);
    EXPECT_EQ(centre->postCount("show_popup_item"), 1u);
    EXPECT_TRUE(mapScene()->getItemPopup()->isShow());
}

// A drag is a drag wherever it starts: one that begins on an open level button
// scrolls the map once it has moved a few points and presses nothing; a finger that
// wobbles less than that on the button is still a tap.
TEST_F(LevelMapTest, ADragThatStartsOnALevelButtonScrollsTheMapAndPressesNothing) {
    struct Case {
        const char* name;
        float move;   // upward, from where the finger went down
        bool scrolls; // the map follows the finger
        bool pressed; // the booster popup is asked for
    };
    // The two short moves are derived from the threshold, 2 above and 4 below it, so they stay on
    // either side of it when the constant changes.
    const std::vector<Case> cases = {
        {"a long drag", 300.f, true, false},
        {"just past the threshold", SelectLevelLayer::kButtonDragThreshold + 2.f, true, false},
        {"a wobble is still a tap", SelectLevelLayer::kButtonDragThreshold - 4.f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Level 50 opens in the middle of the map, so no edge can stop the drag and hide a missing
        // scroll.
        progressAt(50, 50);
        show(1);
        const float before = offset();
        const Vec2 start = onScreen(map()->itemForTag(50));
        director->queueDesignTouch(eng::TouchPhase::Began, 1, start);
        step();
        director->queueDesignTouch(eng::TouchPhase::Moved, 1, start + Vec2{0.f, c.move});
        step();
        // The map has followed the finger, so the button is still about under it when it lifts.
        // Where the finger ends cannot tell a drag from a tap; the distance moved has to.
        director->queueDesignTouch(eng::TouchPhase::Ended, 1, start + Vec2{0.f, c.move});
        step();
        if (c.scrolls) {
            EXPECT_GT(offset(), before);
        } else {
            EXPECT_EQ(offset(), before);
        }
        EXPECT_EQ(eng::NotificationCenter::getInstance()->postCount("show_popup_item"),
                  c.pressed ? 1u : 0u);
    }
}

struct ToldArrivalCase {
    const char* name;
    // In order: moved on to the next level, a level was unlocked, open the booster popup.
    MapArrival told;
    bool recordedAdvanced; // what a result left in the level data beforehand
    bool recordedPopup;
    bool walks;   // the penguin starts on button 3 and walks to 4
    bool unlocks; // button 4 plays the unlock effect
    bool popupOpens;
    bool unlockFlagLeft; // isNewLevelUnlocked after arrival
};

// The map opens for the arrival it is told, whatever the level data records; once it
// has opened, the record of the moved-on level and of a shown unlock is spent.
TEST_F(LevelMapTest, TheMapOpensForTheArrivalItIsTold) {
    // The unlock effect needs both the move and the unlock: told only of the unlock, the map shows
    // no effect and leaves the flag set. In the fourth case the records say the opposite of what
    // is told, and the map follows what it is told.
    const std::vector<ToldArrivalCase> cases = {
        {"moved on", {true, false, false}, false, false, true, false, false, true},
        {"moved on to a level just unlocked",
         {true, true, true},
         false,
         false,
         true,
         true,
         true,
         false},
        {"an unlock without moving on shows no effect",
         {false, true, false},
         false,
         false,
         false,
         false,
         false,
         true},
        {"told nothing while the record says moved on", {}, true, true, false, false, false, true},
        {"the booster popup alone", {false, false, true}, false, false, false, false, true, true},
    };
    for (const ToldArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        progressAt(3, 3);
        levels()->playLevel(4); // raises the playable level: the unlock flag is set
        ASSERT_TRUE(levels()->isNewLevelUnlocked);
        levels()->isLevelAdvanced = c.recordedAdvanced;
        levels()->setIsShowPopItem(c.recordedPopup);
        // Goes past show() to hand over the arrival itself; the frame after it brings the new
        // scene in.
        game()->runMap(c.told);
        step();
        ASSERT_NE(map(), nullptr);
        const Vec2 rise{0, 200};
        // A walking penguin starts at button 3, any other stands at button 4 from the beginning.
        const Vec2 start = map()->itemForTag(c.walks ? 3 : 4)->getPosition() + rise;
        EXPECT_LT((map()->getMarker()->getPosition() - start).length(), 40.f);
        EXPECT_EQ(map()->itemForTag(4)->isUnlocking(), c.unlocks);
        // Cleared in each case, also when the map was not told of a move, so an old record cannot
        // cause a walk on a later visit.
        EXPECT_FALSE(levels()->isLevelAdvanced);
        EXPECT_EQ(levels()->isNewLevelUnlocked, c.unlockFlagLeft);
        EXPECT_EQ(levels()->getIsShowPopItem(), c.recordedPopup) << "kept until PLAY or back";
        // One second covers both the walk and the delay before the popup opens.
        step(60);
        expectNear(map()->getMarker()->getPosition(), map()->itemForTag(4)->getPosition() + rise);
        EXPECT_EQ(mapScene()->getItemPopup()->isShow(), c.popupOpens);
    }
}

TEST_F(LevelMapTest, BoosterPopupOpensOneSecondAfterArrivalWhenAsked) {
    levels()->setIsShowPopItem(true);
    show(1);
    // With the frame run by show() this is frame 59, just short of one second; the two steps below
    // take it to frame 61.
    step(58);
    EXPECT_FALSE(mapScene()->getItemPopup()->isShow());
    step(2);
    EXPECT_TRUE(mapScene()->getItemPopup()->isShow());
}

TEST_F(LevelMapTest, PopupManagerNamesShowAndHideTheTwoPopups) {
    show(1);
    PopupManager* popups = PopupManager::getInstance();
    popups->showPopup("show_shop");
    EXPECT_TRUE(mapScene()->getCoinShop()->isShow());
    popups->hidePopup("hide_shop");
    // Hiding is animated, so right after the call the popup is closing rather than gone.
    EXPECT_TRUE(mapScene()->getCoinShop()->isClosing());
    popups->showPopup("show_popup_item");
    EXPECT_TRUE(mapScene()->getItemPopup()->isShow());
    // The name decides what happens, not the method: a hide name given to showPopup() closes the
    // popup.
    popups->showPopup("hide_popup_item");
    EXPECT_TRUE(mapScene()->getItemPopup()->isClosing());
}

TEST_F(LevelMapTest, TopBarShopToggleAndBack) {
    progressAt(5, 5);
    // Gives the back button something to clear; see the check after it is tapped.
    levels()->setIsShowPopItem(true);
    show(1);
    const float w = width();
    const float h = height();
    tap({w / 2 - 70, h - 100});
    EXPECT_TRUE(mapScene()->getCoinShop()->isShow());
    mapScene()->getCoinShop()->Hide();
    // Lets the shop finish closing before the next taps.
    step(40);

    levels()->setIsEffect(true);
    tap({w - 100, 500}); // sound effects off
    EXPECT_FALSE(levels()->getIsEffect());
    // The default passed here is true, so false can only come from a value that the tap has
    // stored.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("iseffect", true));
    // The count taken before the tap makes sure that the last recorded call belongs to it.
    const std::size_t before = eng::AudioEngine::recordedCalls().size();
    tap({w - 300, 500}); // music off: the track pauses
    EXPECT_FALSE(levels()->getIsMusic());
    ASSERT_GT(eng::AudioEngine::recordedCalls().size(), before);
    EXPECT_EQ(eng::AudioEngine::recordedCalls().back().kind, eng::AudioCall::Kind::Pause);

    // Set again after the arrival, which has already cleared it, to show that leaving the map
    // clears it as well.
    levels()->isLevelAdvanced = true;
    tap({180, 520}); // back
    EXPECT_EQ(host->callsOf("ShowInterstitial").size(), 1u);
    EXPECT_FALSE(levels()->isLevelAdvanced);
    EXPECT_FALSE(levels()->getIsShowPopItem());
    // The scene id changes at once, but the menu itself is there only after the next frame.
    EXPECT_EQ(game()->getCurrentSceneId(), 0);
    step();
    EXPECT_NE(menuScene(), nullptr);
    EXPECT_EQ(tracked(), (std::vector<std::string>{
                             "ActionName_SelectLevel_Shop", "ActionName_SelectLevel_Sound",
                             "ActionName_SelectLevel_Music", "ActionName_SelectLevel_Back"}));

    // The map is gone and has let go of everything it listened to.
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), nullptr);
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    for (const char* name : {"show_shop", "hide_shop", "show_popup_item", "hide_popup_item",
                             "onUpdateMoney", "notifi_showeffectdone"}) {
        // An observer left behind would be called on a layer that no longer exists the next time
        // the name is posted.
        EXPECT_EQ(centre->observerCount(name), 0u) << name;
    }
}

TEST_F(LevelMapTest, CoinLabelFollowsTheProfile) {
    progressAt(0, 0, 500);
    show(1);
    // Changes the balance only; the label is brought up to date by the notification.
    levels()->addCoin(25);
    eng::NotificationCenter::getInstance()->postNotification("onUpdateMoney");
    EXPECT_EQ(labelText(SelectLevelLayer::kTagCoinLabel), "525"); // at once
    // No notification this time: the label has to pick the change up from the profile in the next
    // frame.
    levels()->addCoin(-100);
    step();
    EXPECT_EQ(labelText(SelectLevelLayer::kTagCoinLabel), "425"); // within a frame
}

struct MissingCase {
    const char* name;
    int current;
    bool advanced;
    bool markerShown;
    int markerOn; // button under the marker when shown
};

TEST_F(LevelMapTest, MapFileWithMissingEntriesSkipsThemAndNeverLosesTheMarker) {
    // Six buttons and four gift slots promised; buttons 3 and 6 and gifts 2 and 4 absent.
    const std::string body = xy("item1", 0, 300) + xy("item2", 100, 900) + xy("item4", -100, 2500) +
                             xy("item5", 0, 3300) + "<key>totalitem</key><integer>6</integer>\n" +
                             xy("gift1", 50, 700) + xy("gift3", 50, 2900) +
                             "<key>totalgift</key><integer>4</integer>\n";
    // Index 2 is a gap with buttons after it, so no marker is shown there. Index 5 is beyond the
    // last button, and the marker falls back to index 4. For level 3 the walk would start at the
    // absent index 2, so the marker stands on 3 at once.
    const std::vector<MissingCase> cases = {
        {"current button missing: no marker, no scroll", 2, false, false, -1},
        {"current button missing after advancing", 2, true, false, -1},
        {"previous button missing: the marker starts on the current one", 3, true, true, 3},
        {"past the last button there is: the marker stands on it", 5, false, true, 4},
        {"a button that is there", 4, false, true, 4},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        useMapFile(body);
        progressAt(c.current, c.current);
        levels()->isLevelAdvanced = c.advanced;
        show(1);
        ASSERT_NE(map(), nullptr);
        std::vector<int> tags;
        for (const auto& item : map()->getLevelItems()) {
            tags.push_back(item->getTag());
        }
        // Buttons keep the number from the file, so tag 3 is at position 2 of the list. Find a
        // button by its tag, not by its position.
        EXPECT_EQ(tags, (std::vector<int>{0, 1, 3, 4}));
        ASSERT_EQ(map()->getGifts().size(), 2u);
        EXPECT_EQ(map()->getGifts()[0]->getTag(), 0);
        EXPECT_EQ(map()->getGifts()[1]->getTag(), 2);
        EXPECT_TRUE(eng::logcapture::contains("2 of 6 level buttons are missing"));
        // The record is used up even when there is no button to walk from or to.
        EXPECT_FALSE(levels()->isLevelAdvanced);
        EXPECT_EQ(map()->getMarker()->isVisible(), c.markerShown);
        if (c.markerShown) {
            expectNear(map()->getMarker()->getPosition(),
                       map()->itemForTag(c.markerOn)->getPosition() + Vec2{0, 200});
            EXPECT_EQ(map()->getMarker()->getNumberOfRunningActions(), 0u); // no walk
        } else {
            // With no button to centre, the map stays at its bottom edge.
            EXPECT_EQ(offset(), 0.f);
        }
    }
}

TEST_F(LevelMapTest, CountsFarBeyondTheFileReadOnlyWhatIsThere) {
    // The promised counts reach the largest 32-bit int. A loop or a reservation that trusted them
    // would run into billions, so the number of entries in the file has to bound the work.
    useMapFile(xy("item1", 0, 300) + xy("item2", 0, 900) + xy("gift1", 50, 700) +
               "<key>totalitem</key><integer>2147483647</integer>\n"
               "<key>totalgift</key><integer>2000000000</integer>\n");
    progressAt(1, 1);
    show(1);
    EXPECT_EQ(map()->getLevelItems().size(), 2u);
    EXPECT_EQ(map()->getGifts().size(), 1u);
    // The 5 counts every key in the dictionary: two buttons, one gift and the two totals.
    EXPECT_TRUE(eng::logcapture::contains("\"totalitem\" is 2147483647 but the file holds 5"));
    EXPECT_TRUE(map()->getMarker()->isVisible());
}

TEST_F(LevelMapTest, EmptyMapFileLeavesALandscapeWithoutButtons) {
    // A well-formed file whose dictionary is empty, which is not the same as an absent or
    // unreadable file.
    useMapFile("");
    progressAt(7, 7);
    show(1);
    EXPECT_TRUE(map()->getLevelItems().empty());
    EXPECT_TRUE(map()->getGifts().empty());
    // There is no last button to fall back to either, so the marker stays hidden.
    EXPECT_FALSE(map()->getMarker()->isVisible());
    EXPECT_EQ(offset(), 0.f);
    step(10);
    holdAndMove({-400});
    EXPECT_EQ(offset(), -400.f); // the landscape still scrolls
}

TEST_F(LevelMapTest, StateDumpShowsTheMapWhileItIsThere) {
    progressAt(2, 2, 700);
    show(1);
    show(1); // the newer map keeps the section when the older one goes
    // The section is optional: it has a value only while a map is there to supply it.
    std::optional<nlohmann::json> dump = eng::statedump::collectSection("map");
    ASSERT_TRUE(dump.has_value());
    EXPECT_EQ((*dump)["buttons"].size(), 100u);
    // Level 2 is playable, so index 2 is the last open button and index 3 the first locked one.
    EXPECT_EQ((*dump)["buttons"][2]["open"], true);
    EXPECT_EQ((*dump)["buttons"][3]["open"], false);
    EXPECT_EQ((*dump)["buttons"][1]["stars"], levels()->getStar(1));
    EXPECT_EQ((*dump)["gifts"].size(), 10u);
    // No gift box has been tapped, which the dump shows as a JSON null rather than by leaving the
    // key out.
    EXPECT_EQ((*dump)["videoGift"], nullptr);
    EXPECT_EQ((*dump)["coinLabel"], "700");
    EXPECT_EQ((*dump)["offset"], offset());
    EXPECT_EQ((*dump)["marker"]["visible"], true);
    // Going to the menu removes the last map, and its section must go with it.
    show(0);
    EXPECT_FALSE(eng::statedump::collectSection("map").has_value());
}

} // namespace
