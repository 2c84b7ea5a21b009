// The HUD's layout read back from the real HUD: every child it creates, on every kind
// of level, is what it should be and sits where the screen has it, at its drawing
// order, scale and anchor, all written out here as numbers and names.

#include "game/hud/HudFixture.h"

#include "popups/BasePopup.h"

#include "engine/armature/Armature.h"
#include "engine/label/Label.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ProgressBar.h"

#include <set>
#include <string>
#include <vector>

namespace {

using namespace hudlayout;
using eng::Vec2;
using gametest::LevelSetup;
using gametest::Taken;

// Where every child of the HUD stands in the fixture's 1536 x 2048 window, written out
// as the numbers a person reads off the screen (not computed from the layout tables,
// so a wrong table row shows here).
struct Written {
    // Compared with the node's own name and used as the key in the test's set of seen names, so it
    // must be unique among the rows of one case.
    std::string name;
    // Checked on every row: a child written with -1 fails if it gets a tag of its own.
    int tag;
    int z;
    // One number for both axes; the test compares it with scale x and scale y separately.
    float scale;
    Vec2 anchor;
    Vec2 at;
    bool shown = true; // at creation, before the level starts
};

constexpr Vec2 kMid{0.5f, 0.5f};
// Written as a float division, 25 / 30 = 0.833; with whole numbers it would come out as 0.
constexpr float kGoalScale = 25.f / 30.f;

// On every level.
const Written kEveryLevel[] = {
    {"lamps", -1, -1, 1.f, {0, 0}, {0, 0}, false},
    {"powerBar", 11, 3, 1.f, kMid, {468, 80}},
    {"coinIcon", -1, 3, 1.f, kMid, {130, 1958}},
    {"powerBarBack", 10, 1, 1.f, kMid, {468, 80}},
    {"score", 4, 10000, 1.f, kMid, {1182, 1953}},
    {"moves", 5, 10000, 1.f, kMid, {768, 1913}, false},
    {"coins", 6, 10000, 1.f, kMid, {384, 1953}},
    {"seconds", 8, 10000, 35.f / 30.f, kMid, {768, 1913}, false},
    {"caption", -1, 1, 0.85f, {0.5f, 1.f}, {768, 2048}},
    {"menu", -1, 5, 1.f, {0, 0}, {768, 1024}},
    {"topBar", -1, 0, 1.f, {0.5f, 1.f}, {768, 2048}},
    {"bottomBar", -1, 0, 1.f, {0.5f, 0.f}, {768, 0}},
    {"level", -1, 1, 1.3f, {0.f, 0.5f}, {530, 210}},
    {"levelTitle", -1, 1, 1.f, kMid, {320, 200}},
    {"slotColor", -1, 98, 2.f, kMid, {1176, 80}},
    {"slotBomb", -1, 98, 2.f, kMid, {976, 80}},
};
// What each child is made of: its kind and its picture or font (goal rows by their
// name without the slot).
enum class Made { Node, Sprite, Label, Bar, Pet, Menu };
// The asset is a sprite frame name for Sprite and Bar and a font path for Label. For Node, Pet and
// Menu it stays empty and is not read.
struct Look {
    const char* name;
    Made made;
    const char* asset;
};
// A new child of the HUD needs a row here as well as one in the position tables, or the test stops
// at it with "no look written here".
const Look kLooks[] = {
    {"lamps", Made::Node, ""},
    {"powerBar", Made::Bar, "bar_target_score_1.png"},
    {"coinIcon", Made::Sprite, "icon_coin.png"},
    {"powerBarBack", Made::Sprite, "bar_target_score_0.png"},
    {"goalLabel", Made::Label, "font_yellow.fnt"},
    {"goalCheck", Made::Sprite, "symbol_check.png"},
    {"goalPet", Made::Pet, ""},
    {"score", Made::Label, "font_white.fnt"},
    {"moves", Made::Label, "font_white.fnt"},
    {"coins", Made::Label, "font_yellow.fnt"},
    {"targetScore", Made::Label, "font_white.fnt"},
    {"seconds", Made::Label, "font_white.fnt"},
    {"caption", Made::Label, "font_white.fnt"},
    {"scoreBar", Made::Bar, "bar_target_score_1.png"},
    {"scoreBarBack", Made::Sprite, "bar_target_score_0.png"},
    {"scoreTargetTitle", Made::Sprite, "lb_score_target.png"},
    {"menu", Made::Menu, ""},
    {"shuffleLabel", Made::Label, "font_white.fnt"},
    {"topBar", Made::Sprite, "topbar_play.png"},
    {"bottomBar", Made::Sprite, "bottom_play.png"},
    {"level", Made::Label, "font_white.fnt"},
    {"levelTitle", Made::Sprite, "lb_level_play.png"},
    {"slotColor", Made::Sprite, "top_slot.png"},
    {"slotBomb", Made::Sprite, "top_slot.png"},
    {"bomb", Made::Sprite, "item_bomb_0.png"},
    {"bombFixed", Made::Sprite, "item_bomb_0.png"},
    {"bombCount", Made::Label, "font_white.fnt"},
    {"color", Made::Sprite, "item_magic_0.png"},
    {"colorFixed", Made::Sprite, "item_magic_0.png"},
    {"colorCount", Made::Label, "font_white.fnt"},
    {"scoreBoost", Made::Label, "font_yellow.fnt"},
};

// Tries the whole name first and only then strips a trailing slot digit and tries again, so a name
// that really ends in a digit could still have a row of its own. The result points into kLooks and
// is null for an unknown name.
const Look* lookOf(const std::string& name) {
    for (const Look& l : kLooks) {
        if (name == l.name) {
            return &l;
        }
    }
    // A goal counter's row: the name ends in its slot.
    if (!name.empty() && name.back() >= '0' && name.back() <= '2') {
        // "goalPet2" becomes "goalPet" and finds its row. Each call shortens the name by one
        // character, and the check for an empty name ends the recursion before back() could be
        // called on nothing.
        return lookOf(name.substr(0, name.size() - 1));
    }
    return nullptr;
}

// The in-game popups the HUD holds from its creation, by tag; the win popup joins it
// only when the level is won.
struct WrittenPopup {
    // Popups are looked up by this tag, unlike the other children, which are looked up by name;
    // the name is then checked against the row.
    int tag;
    const char* name;
    int z;
};
const WrittenPopup kPopupsAtCreation[] = {
    {16, "popupPause", 899999}, {14, "popupLose", 10000},   {15, "popupSaveMe", 10000},
    {17, "popupTarget", 10000}, {19, "popTutorial", 10000}, {20, "popupCoinShop", 10000},
};

// Sizes the table of lamp positions and bounds the loop over the lamps, whose tags run from 20 to
// 29.
constexpr int kLamps = 10;

// The score target, shown on score levels only.
const Written kTargetShown{"targetScore", 7, 10000, 20.f / 30.f, kMid, {1236, 1788}};
// The label exists on pet levels too, only invisible. This row differs from the shown one in its
// last field alone, so a change to the place or scale has to be made in both.
const Written kTargetHidden{"targetScore", 7, 10000, 20.f / 30.f, kMid, {1236, 1788}, false};
// The shuffle's counter, hidden on the first two levels.
const Written kShuffleShown{"shuffleLabel", -1, 102, 0.75f, kMid, {1374, 80}};
// On the first two levels the counter is still created at its usual place and merely not shown, so
// the test expects the child rather than its absence.
const Written kShuffleHidden{"shuffleLabel", -1, 102, 0.75f, kMid, {1374, 80}, false};
// The bar and its back share one point; the bar's order 3 over the back's 1 keeps the filling
// visible.
const Written kScoreLevel[] = {
    {"scoreBar", 13, 3, 1.f, kMid, {768, 1788}},
    {"scoreBarBack", 12, 1, 1.f, kMid, {768, 1788}},
    {"scoreTargetTitle", -1, 3, 1.f, kMid, {300, 1788}},
};
// Drawing order within the slot, from the bottom: the slot picture 98, the fixed picture 99, the
// booster 100, its counter 101. Only the booster and the counter carry tags, 50 and 60.
const Written kBombTaken[] = {
    {"bomb", 50, 100, 1.f, kMid, {976, 100}},
    {"bombFixed", -1, 99, 1.f, kMid, {976, 100}},
    {"bombCount", 60, 101, 0.75f, kMid, {986, 80}},
};
// The same stack as for the bomb, over the colour slot, with tags 51 and 61. The booster stands at
// y 80 here, while the bomb stands at 100.
const Written kColorTaken[] = {
    {"color", 51, 100, 1.f, kMid, {1176, 80}},
    {"colorFixed", -1, 99, 1.f, kMid, {1176, 80}},
    {"colorCount", 61, 101, 0.75f, kMid, {1186, 80}},
};
const Written kScoreBoost{"scoreBoost", -1, 1000, 0.7f, {0.f, 0.5f}, {35, 1898}};

// The three rows of goal counter `slot` standing at `at` (the goal slot's point).
std::vector<Written> goal(int slot, Vec2 at) {
    // The slot number becomes the end of each name, which is what lookOf strips again and what the
    // pet check reads back as an index.
    const std::string n = std::to_string(slot);
    // Offsets are added to the slot's point: slot 0 at (768, 1778) puts the label at (868, 1783),
    // the check at (778, 1783) and the pet at (668, 1783). The check starts hidden, with tag 110
    // for slot 0 up to 112 for slot 2.
    return {
        {"goalLabel" + n, slot, 4, kGoalScale, {0.f, 0.5f}, at + Vec2{100, 5}},
        {"goalCheck" + n, 110 + slot, 5, 0.7f, kMid, at + Vec2{10, 5}, false},
        {"goalPet" + n, -1, 3, 0.35f, {0.f, 0.f}, at + Vec2{-100, 5}},
    };
}

struct LayoutCase {
    const char* name;
    LevelSetup level;
    // Counted from zero: index 4 shows "5" on the level label, and the shuffle is shown from index
    // 2 on.
    int index;
    Taken taken;
    // Where the goal slots in use stand (none on a score level).
    std::vector<Vec2> goals;
};

// Between them the cases cover score levels and one, two and three goals, both time types, and
// indexes 0 and 1 below the shuffle's limit with 4, 6 and 12 above it. The goals list must agree
// with the goal count given to petLevel, because the expected rows are built from the list.
const LayoutCase kCases[] = {
    {"ScoreLevelOnMoves", gametest::scoreLevel(1), 4, {}, {}},
    {"ScoreLevelOnSecondsAllBoosters", gametest::scoreLevel(0), 6, {true, true, true, true}, {}},
    {"PetLevelOneGoalFirstLevel",
     gametest::petLevel(1, 1),
     0,
     {true, false, false, false},
     {{768, 1778}}},
    {"PetLevelTwoGoalsOnSeconds",
     gametest::petLevel(2, 0),
     1,
     {false, true, false, true},
     {{512, 1778}, {1024, 1778}}},
    {"PetLevelThreeGoals",
     gametest::petLevel(3, 1),
     12,
     {true, true, false, false},
     {{384, 1778}, {768, 1778}, {1152, 1778}}},
};

// Every child a case's HUD has, with where it stands.
std::vector<Written> expectedChildren(const LayoutCase& c) {
    // Starts from a copy of the 16 common rows and adds to it. The three-goal case ends with 33:
    // 16 common, target and shuffle counter, 9 goal rows, 3 for the bomb and 3 for the colour
    // booster.
    std::vector<Written> out(std::begin(kEveryLevel), std::end(kEveryLevel));
    // An empty goals list is what marks a score level here; the map type in the level setup is not
    // looked at.
    const bool scoreLevel = c.goals.empty();
    // Exactly one of the two rows goes in, since both carry the same name and the search by name
    // would otherwise have two candidates.
    out.push_back(scoreLevel ? kTargetShown : kTargetHidden);
    out.push_back(c.index >= 2 ? kShuffleShown : kShuffleHidden);
    if (scoreLevel) {
        out.insert(out.end(), std::begin(kScoreLevel), std::end(kScoreLevel));
    }
    for (std::size_t i = 0; i < c.goals.size(); ++i) {
        const std::vector<Written> rows = goal(static_cast<int>(i), c.goals[i]);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    // Three of the four boosters add children. Fewer colours adds none, so the case with all four
    // expects only the bomb, colour and score boost rows.
    if (c.taken.bomb) {
        out.insert(out.end(), std::begin(kBombTaken), std::end(kBombTaken));
    }
    if (c.taken.color) {
        out.insert(out.end(), std::begin(kColorTaken), std::end(kColorTaken));
    }
    if (c.taken.scoreBoost) {
        out.push_back(kScoreBoost);
    }
    return out;
}

class HudLayoutTest : public gametest::HudFixture,
                      public ::testing::WithParamInterface<LayoutCase> {};

// Checks both ways: each child the HUD has must match a written row, and afterwards each written
// row must have been met. The first pass alone would miss a child that was never made, the second
// alone an extra one.
TEST_P(HudLayoutTest, EveryChildIsWhereTheScreenHasIt) {
    const LayoutCase& c = GetParam();
    // The written positions hold only for this window size, so with another one the test stops
    // here instead of reporting each child as misplaced.
    ASSERT_FLOAT_EQ(width(), 1536.f);
    ASSERT_FLOAT_EQ(height(), 2048.f);
    // The HUD is created but not started, which is why the moves and seconds labels are expected
    // hidden and the menu disabled.
    makeHud(c.level, c.index, c.taken);

    const std::vector<Written> expected = expectedChildren(c);
    // Collects the names of popups and ordinary children alike, for the check for missing ones
    // after the loop.
    std::set<std::string> seen;
    for (eng::Node* child : hud->getChildren()) {
        SCOPED_TRACE(child->getName());
        // Popups have a table of their own and no look, so they are handled first and leave the
        // loop round before the search by child name, which would reject them.
        if (auto* popup = dynamic_cast<BasePopup*>(child)) {
            const WrittenPopup* want = nullptr;
            for (const WrittenPopup& p : kPopupsAtCreation) {
                want = p.tag == popup->getTag() ? &p : want;
            }
            // Must be an ASSERT: the lines below read through the pointer, and an ASSERT leaves
            // the test when no row has this tag.
            ASSERT_NE(want, nullptr) << "a popup the HUD should not hold yet";
            EXPECT_EQ(popup->getName(), want->name);
            EXPECT_EQ(popup->getLocalZOrder(), want->z);
            EXPECT_FALSE(popup->isShow());
            seen.insert(want->name);
            continue;
        }
        const Written* want = nullptr;
        for (const Written& w : expected) {
            want = child->getName() == w.name ? &w : want;
        }
        ASSERT_NE(want, nullptr) << "a child this level's HUD should not have";
        // The insert reports false when the name is already in the set, so a second child of the
        // same name fails here even if it stands in the right place.
        EXPECT_TRUE(seen.insert(want->name).second) << "made twice";
        EXPECT_EQ(child->getTag(), want->tag);
        EXPECT_EQ(child->getLocalZOrder(), want->z);
        EXPECT_FLOAT_EQ(child->getScaleX(), want->scale);
        EXPECT_FLOAT_EQ(child->getScaleY(), want->scale);
        EXPECT_EQ(child->getAnchorPoint(), want->anchor);
        EXPECT_NEAR(child->getPositionX(), want->at.x, 1e-3);
        EXPECT_NEAR(child->getPositionY(), want->at.y, 1e-3);
        EXPECT_EQ(child->isVisible(), want->shown);

        // What kind of node it is, and its picture or font.
        const Look* look = lookOf(child->getName());
        ASSERT_NE(look, nullptr) << "a child with no look written here";
        eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
        switch (look->made) {
        case Made::Sprite: {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            ASSERT_NE(sprite, nullptr);
            // The missing-picture check comes before the comparison because a missing frame could
            // be null on both sides, and two nulls would compare equal.
            EXPECT_NE(sprite->getSpriteFrame(), nullptr) << look->asset << " is missing";
            EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName(look->asset))
                << "not " << look->asset;
            break;
        }
        case Made::Label:
            ASSERT_NE(dynamic_cast<eng::Label*>(child), nullptr);
            EXPECT_EQ(dynamic_cast<eng::Label*>(child)->getBMFontFilePath(), look->asset);
            break;
        case Made::Bar: {
            auto* bar = dynamic_cast<eng::ProgressBar*>(child);
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(bar->getSprite(), nullptr);
            EXPECT_EQ(bar->getSprite()->getSpriteFrame(),
                      frames->getSpriteFrameByName(look->asset));
            // With the midpoint at x 0 and a change rate in x only, the bar fills from its left
            // edge along its width and keeps its full height.
            EXPECT_EQ(bar->getMidpoint(), (Vec2{0, 0}));
            EXPECT_EQ(bar->getBarChangeRate(), (Vec2{1, 0}));
            EXPECT_EQ(bar->getType(), eng::ProgressType::Bar);
            EXPECT_FLOAT_EQ(bar->getPercentage(), 0.f);
            break;
        }
        case Made::Pet: {
            auto* armature = dynamic_cast<eng::Armature*>(child);
            ASSERT_NE(armature, nullptr);
            const char* names[] = {"PigAnim",      "PandaAnim",   "DogAnim",
                                   "SquirrelAnim", "PenguinAnim", "FrogAnim"};
            // Reads the slot from the last character of the name, which works while slots have a
            // single digit. For "goalPet1" it gives 1, petcolor[1] is 2 in petLevel, and names[2]
            // is "DogAnim".
            const int slot = child->getName().back() - '0';
            EXPECT_EQ(armature->getArmatureName(), names[c.level.petcolor[slot]]);
            EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "normal");
            break;
        }
        case Made::Menu:
            EXPECT_EQ(child, hud->getMenu());
            EXPECT_FALSE(hud->getMenu()->isEnabled()) << "the buttons wait for the start";
            break;
        case Made::Node:
            break;
        }
    }
    // The way back: a row that no child matched in the loop above is reported as missing, by its
    // name.
    for (const Written& w : expected) {
        EXPECT_EQ(seen.count(w.name), 1u) << w.name << " is missing";
    }
    for (const WrittenPopup& p : kPopupsAtCreation) {
        EXPECT_EQ(seen.count(p.name), 1u) << p.name;
    }
    EXPECT_EQ(seen.count("popupWin"), 0u) << "the win popup joins the HUD at the win";

    // The buttons, relative to the menu at the window's centre (768, 1024): the pause
    // button hangs from the top-right corner, the shuffle button's right edge is at
    // screen x 1444 (hidden on the first two levels).
    struct WrittenButton {
        const char* name;
        int tag;
        Vec2 anchor;
        // Relative to the menu, which stands at (768, 1024): (758, 1024) is (1526, 2048) on the
        // screen, and (676, -934) is (1444, 90).
        Vec2 at;
        bool shown;
    };
    const WrittenButton buttons[] = {
        {"pause", 31, {1.f, 1.f}, {758, 1024}, true},
        {"shuffle", 32, {1.f, 0.5f}, {676, -934}, c.index >= 2},
    };
    for (const WrittenButton& b : buttons) {
        SCOPED_TRACE(b.name);
        eng::MenuItem* item = button(b.tag);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getName(), b.name);
        EXPECT_EQ(item->getLocalZOrder(), 1);
        EXPECT_EQ(item->getAnchorPoint(), b.anchor);
        EXPECT_NEAR(item->getPositionX(), b.at.x, 1e-3);
        EXPECT_NEAR(item->getPositionY(), b.at.y, 1e-3);
        EXPECT_EQ(item->isVisible(), b.shown);
        // A hidden button must be disabled as well, so both checks use the same expected value.
        EXPECT_EQ(item->isEnabled(), b.shown);
    }

    // The lamp garland: ten lamps hanging from their tops, symmetric about the middle
    // and lowest there.
    const Vec2 lampsAt[kLamps] = {{133, 1611},  {243, 1655}, {369, 1691},  {511, 1709},
                                  {665, 1727},  {871, 1727}, {1025, 1709}, {1167, 1691},
                                  {1293, 1655}, {1403, 1611}};
    eng::Node* lamps = hud->getLampNode();
    // Counting the children first catches an eleventh lamp, which the loop over ten tags would
    // never look at.
    ASSERT_EQ(lamps->getChildrenCount(), static_cast<std::size_t>(kLamps));
    for (int i = 0; i < kLamps; ++i) {
        SCOPED_TRACE(i);
        eng::Node* lamp = lamps->getChildByTag(20 + i);
        ASSERT_NE(lamp, nullptr);
        EXPECT_NEAR(lamp->getPositionX(), lampsAt[i].x, 1e-3);
        EXPECT_NEAR(lamp->getPositionY(), lampsAt[i].y, 1e-3);
        EXPECT_EQ(lamp->getAnchorPoint(), (Vec2{0.5f, 1.f}));
        EXPECT_EQ(lamp->getLocalZOrder(), -1);
    }

    // The texts known at creation.
    auto* caption = dynamic_cast<eng::Label*>(hud->getChildByName("caption"));
    EXPECT_EQ(caption->getString(), c.level.timetype == 1 ? "Move" : "Time");
    auto* level = dynamic_cast<eng::Label*>(hud->getChildByName("level"));
    // The label counts levels from one, the index from zero.
    EXPECT_EQ(level->getString(), std::to_string(c.index + 1));
    // Expected on every case, also on the first two levels, where the label holds its text while
    // hidden.
    EXPECT_EQ(hud->getShuffleLabel()->getString(), "x3");
}

// The case's name becomes the end of the test's name, so it has to be unique and made of letters,
// digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Levels, HudLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tables hold the game's own numbers.
class HudPlacesTest : public gametest::HudFixture {};

// Uses formulas in the window's width and height where the layout test has fixed numbers. The goal
// and booster places come from static methods, so that half runs before there is a HUD.
TEST_F(HudPlacesTest, GoalSlotsBoosterHomesAndButtonsSitWhereTheGameHasThem) {
    const float w = width(), h = height();
    struct PointCase {
        const char* what;
        Vec2 got;
        Vec2 want;
    };
    const auto one = HudLayer::getPosForPets(1);
    const auto two = HudLayer::getPosForPets(2);
    const auto three = HudLayer::getPosForPets(3);
    // Zero and four lie outside the supported one to three goals, and the places returned for them
    // are plain (0, 0), not the parked point.
    const auto none = HudLayer::getPosForPets(0);
    const auto four = HudLayer::getPosForPets(4);
    // Slots beyond the goal count are parked at (-500, -500), off the screen. In the fixture's
    // window, two goals stand at x 1536 / 3 = 512 and 1024, both at y 2048 - 270 = 1778.
    const PointCase cases[] = {
        {"one goal, in the middle", one[0], {w / 2, h - 270}},
        {"one goal, second slot parked", one[1], {-500, -500}},
        {"two goals, left third", two[0], {w / 3, h - 270}},
        {"two goals, right third", two[1], {2 * w / 3, h - 270}},
        {"two goals, third slot parked", two[2], {-500, -500}},
        {"three goals, quarter", three[0], {w / 4, h - 270}},
        {"three goals, middle", three[1], {w / 2, h - 270}},
        {"three goals, three quarters", three[2], {3 * w / 4, h - 270}},
        {"no goals", none[0], {0, 0}},
        {"four goals", four[2], {0, 0}},
        {"bomb home", HudLayer::getPosByTag(kTagBomb), {w - 560, 100}},
        {"colour home", HudLayer::getPosByTag(kTagColor), {w - 360, 80}},
        {"any other tag", HudLayer::getPosByTag(7), {0, 0}},
    };
    for (const PointCase& c : cases) {
        EXPECT_NEAR(c.got.x, c.want.x, 1e-3) << c.what;
        EXPECT_NEAR(c.got.y, c.want.y, 1e-3) << c.what;
    }

    // Lamps and buttons exist only in a real HUD. The default index 4 is past the first two
    // levels, so the shuffle button is in use.
    makeHud(gametest::scoreLevel(1));
    // The lamp garland hangs symmetric about the middle of the screen, lowest there.
    eng::Node* lamps = hud->getLampNode();
    // In the 1536 x 2048 window the first lamp is at 768 - 635 = 133, the last at 1403. Tag 25 is
    // the sixth lamp, just right of the middle at 871, and at 2048 - 321 = 1727 it is one of the
    // lowest two.
    const PointCase lampCases[] = {
        {"first lamp", lamps->getChildByTag(20)->getPosition(), {w / 2 - 635, h - 437}},
        {"last lamp", lamps->getChildByTag(29)->getPosition(), {w / 2 + 635, h - 437}},
        {"middle lamps", lamps->getChildByTag(25)->getPosition(), {w / 2 + 103, h - 321}},
    };
    for (const PointCase& c : lampCases) {
        EXPECT_NEAR(c.got.x, c.want.x, 1e-3) << c.what;
        EXPECT_NEAR(c.got.y, c.want.y, 1e-3) << c.what;
    }
    // The pause button's corner is the screen's top-right corner; the shuffle button's
    // right edge is at (1.5 W - 860, 90) on the screen.
    eng::MenuItem* pause = button(kTagPause);
    // The content size taken as a point is the button's own top-right corner. Converting it to
    // world space brings in the menu's offset and the anchor, so this checks the place on the
    // screen and not just the stored position.
    const Vec2 corner =
        pause->convertToWorldSpace({pause->getContentSize().width, pause->getContentSize().height});
    EXPECT_NEAR(corner.x, w - 10, 1e-3);
    EXPECT_NEAR(corner.y, h, 1e-3);
    eng::MenuItem* shuffle = button(kTagShuffle);
    const Vec2 edge = shuffle->convertToWorldSpace(
        {shuffle->getContentSize().width, shuffle->getContentSize().height / 2});
    // 1.5 x 1536 - 860 = 1444, the same edge the layout test reaches through the menu's centre.
    EXPECT_NEAR(edge.x, 1.5f * w - 860, 1e-2);
    EXPECT_NEAR(edge.y, 90, 1e-2);
}

} // namespace
