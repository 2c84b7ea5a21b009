// The HUD's layout read back against its tables: every child it creates, on every
// kind of level, sits where the tables say, at their drawing order, scale and anchor.

#include "game/hud/HudFixture.h"

#include "hud/BasePopup.h"

#include "engine/armature/Armature.h"
#include "engine/label/Label.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ProgressBar.h"

#include <set>

namespace {

using namespace hudlayout;
using eng::Vec2;
using gametest::LevelSetup;
using gametest::Taken;

struct LayoutCase {
    const char* name;
    LevelSetup level;
    int index;
    Taken taken;
};

LevelSetup pet(int goals, int timetype) {
    return gametest::petLevel(goals, timetype);
}
LevelSetup score(int timetype) {
    return gametest::scoreLevel(timetype);
}

const LayoutCase kCases[] = {
    {"ScoreLevelOnMoves", score(1), 4, {}},
    {"ScoreLevelOnSecondsAllBoosters", score(0), 6, {true, true, true, true}},
    {"PetLevelOneGoalFirstLevel", pet(1, 1), 0, {true, false, false, false}},
    {"PetLevelTwoGoalsOnSeconds", pet(2, 0), 1, {false, true, false, true}},
    {"PetLevelThreeGoals", pet(3, 1), 12, {true, true, false, false}},
};

class HudLayoutTest : public gametest::HudFixture,
                      public ::testing::WithParamInterface<LayoutCase> {
protected:
    static bool exists(const Child& row, const LayoutCase& c) {
        const bool petLevel = c.level.maptype != 0;
        switch (row.when) {
        case When::Always:
            return true;
        case When::PetLevel:
            return petLevel && row.slot < c.level.totalneededpetcolor;
        case When::ScoreLevel:
            return !petLevel;
        case When::BombTaken:
            return c.taken.bomb;
        case When::ColorTaken:
            return c.taken.color;
        case When::ScoreBoost:
            return c.taken.scoreBoost;
        }
        return false;
    }
    static bool shownAtStart(const Child& row, const LayoutCase& c) {
        if (row.tag == kTagTargetScore) {
            return c.level.maptype == 0;
        }
        if (std::string(row.name) == "shuffleLabel") {
            return c.index >= 2;
        }
        return !row.hidden;
    }
    Vec2 expectedPosition(const Child& row, const LayoutCase& c) const {
        const eng::Size win{width(), height()};
        if (row.slot < 0) {
            return row.place.at(win);
        }
        const Place slot = kGoalSlotPlaces[c.level.totalneededpetcolor - 1][row.slot];
        return slot.at(win) + Vec2{row.place.dx, row.place.dy};
    }
};

TEST_P(HudLayoutTest, EveryChildIsWhereTheTablesSay) {
    const LayoutCase& c = GetParam();
    makeHud(c.level, c.index, c.taken);

    std::set<std::string> seen;
    for (eng::Node* child : hud->getChildren()) {
        SCOPED_TRACE(child->getName());
        if (auto* popup = dynamic_cast<BasePopup*>(child)) {
            const Popup* row = nullptr;
            for (const Popup& p : kPopups) {
                row = p.tag == popup->getTag() ? &p : row;
            }
            ASSERT_NE(row, nullptr);
            EXPECT_FALSE(row->onFirstUse);
            EXPECT_EQ(popup->getName(), row->name);
            EXPECT_EQ(popup->getLocalZOrder(), row->z);
            EXPECT_FALSE(popup->isShow());
            seen.insert(row->name);
            continue;
        }
        const Child* row = nullptr;
        for (const Child& r : kChildren) {
            row = child->getName() == r.name ? &r : row;
        }
        ASSERT_NE(row, nullptr) << "a child the tables do not list";
        EXPECT_TRUE(exists(*row, c));
        EXPECT_TRUE(seen.insert(row->name).second) << "made twice";
        EXPECT_EQ(child->getTag(), row->tag);
        EXPECT_EQ(child->getLocalZOrder(), row->z);
        EXPECT_FLOAT_EQ(child->getScaleX(), row->scale);
        EXPECT_FLOAT_EQ(child->getScaleY(), row->scale);
        EXPECT_EQ(child->getAnchorPoint(), row->anchor);
        const Vec2 at = expectedPosition(*row, c);
        EXPECT_NEAR(child->getPositionX(), at.x, 1e-3);
        EXPECT_NEAR(child->getPositionY(), at.y, 1e-3);
        EXPECT_EQ(child->isVisible(), shownAtStart(*row, c));
        switch (row->kind) {
        case Kind::Sprite:
            ASSERT_NE(dynamic_cast<eng::Sprite*>(child), nullptr);
            EXPECT_GT(child->getContentSize().width, 0.f) << row->asset << " is missing";
            break;
        case Kind::Label:
            ASSERT_NE(dynamic_cast<eng::Label*>(child), nullptr);
            EXPECT_EQ(dynamic_cast<eng::Label*>(child)->getBMFontFilePath(), row->asset);
            break;
        case Kind::Bar: {
            auto* bar = dynamic_cast<eng::ProgressBar*>(child);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->getMidpoint(), (Vec2{0, 0}));
            EXPECT_EQ(bar->getBarChangeRate(), (Vec2{1, 0}));
            EXPECT_EQ(bar->getType(), eng::ProgressType::Bar);
            EXPECT_FLOAT_EQ(bar->getPercentage(), 0.f);
            break;
        }
        case Kind::Armature: {
            auto* armature = dynamic_cast<eng::Armature*>(child);
            ASSERT_NE(armature, nullptr);
            const char* names[] = {"PigAnim",      "PandaAnim",   "DogAnim",
                                   "SquirrelAnim", "PenguinAnim", "FrogAnim"};
            EXPECT_EQ(armature->getArmatureName(), names[c.level.petcolor[row->slot]]);
            EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "normal");
            break;
        }
        case Kind::Menu:
            EXPECT_EQ(child, hud->getMenu());
            EXPECT_FALSE(hud->getMenu()->isEnabled()) << "the buttons wait for the start";
            break;
        case Kind::Node:
            break;
        }
    }
    for (const Child& r : kChildren) {
        EXPECT_EQ(seen.count(r.name), exists(r, c) ? 1u : 0u) << r.name;
    }
    for (const Popup& p : kPopups) {
        EXPECT_EQ(seen.count(p.name), p.onFirstUse ? 0u : 1u) << p.name;
    }

    // The buttons, relative to the menu at the window's centre.
    for (const Button& b : kButtons) {
        SCOPED_TRACE(b.name);
        eng::MenuItem* item = button(b.tag);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getName(), b.name);
        EXPECT_EQ(item->getLocalZOrder(), b.z);
        EXPECT_EQ(item->getAnchorPoint(), b.anchor);
        EXPECT_EQ(item->getPosition(), b.place.at({width(), height()}));
        const bool shown = b.tag != kTagShuffle || c.index >= 2;
        EXPECT_EQ(item->isVisible(), shown);
        EXPECT_EQ(item->isEnabled(), shown);
    }

    // The lamp garland: ten lamps, symmetric, lowest in the middle.
    eng::Node* lamps = hud->getLampNode();
    ASSERT_EQ(lamps->getChildrenCount(), static_cast<std::size_t>(kLampCount));
    for (int i = 0; i < kLampCount; ++i) {
        eng::Node* lamp = lamps->getChildByTag(kTagLamp + i);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->getPosition(), lampPlace(i).at({width(), height()}));
        EXPECT_EQ(lamp->getAnchorPoint(), (Vec2{0.5f, 1.f}));
        EXPECT_EQ(lamp->getLocalZOrder(), -1);
        const Vec2 mirror = lampPlace(kLampCount - 1 - i).at({width(), height()});
        EXPECT_FLOAT_EQ(lamp->getPositionX() + mirror.x, width());
        EXPECT_FLOAT_EQ(lamp->getPositionY(), mirror.y);
    }

    // The texts known at creation.
    auto* caption = dynamic_cast<eng::Label*>(hud->getChildByName("caption"));
    EXPECT_EQ(caption->getString(), c.level.timetype == 1 ? "Move" : "Time");
    auto* level = dynamic_cast<eng::Label*>(hud->getChildByName("level"));
    EXPECT_EQ(level->getString(), std::to_string(c.index + 1));
    EXPECT_EQ(hud->getShuffleLabel()->getString(), "x3");
}

INSTANTIATE_TEST_SUITE_P(Levels, HudLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tables hold the game's own numbers.
class HudPlacesTest : public gametest::HudFixture {};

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
    const auto none = HudLayer::getPosForPets(0);
    const auto four = HudLayer::getPosForPets(4);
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
        {"first lamp", lampPlace(0).at({w, h}), {w / 2 - 635, h - 437}},
        {"last lamp", lampPlace(9).at({w, h}), {w / 2 + 635, h - 437}},
        {"middle lamps", lampPlace(5).at({w, h}), {w / 2 + 103, h - 321}},
    };
    for (const PointCase& c : cases) {
        EXPECT_NEAR(c.got.x, c.want.x, 1e-3) << c.what;
        EXPECT_NEAR(c.got.y, c.want.y, 1e-3) << c.what;
    }

    makeHud(gametest::scoreLevel(1));
    // The pause button's corner is the screen's top-right corner; the shuffle button's
    // right edge is at (1.5 W - 860, 90) on the screen.
    eng::MenuItem* pause = button(kTagPause);
    const Vec2 corner =
        pause->convertToWorldSpace({pause->getContentSize().width, pause->getContentSize().height});
    EXPECT_NEAR(corner.x, w - 10, 1e-3);
    EXPECT_NEAR(corner.y, h, 1e-3);
    eng::MenuItem* shuffle = button(kTagShuffle);
    const Vec2 edge = shuffle->convertToWorldSpace(
        {shuffle->getContentSize().width, shuffle->getContentSize().height / 2});
    EXPECT_NEAR(edge.x, 1.5f * w - 860, 1e-2);
    EXPECT_NEAR(edge.y, 90, 1e-2);
}

} // namespace
