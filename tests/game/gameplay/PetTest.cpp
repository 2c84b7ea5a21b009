/*
 * Checks a single pet in isolation: the size, body, colour and look it gets when built, then how
 * state, colour and fade calls change it. A test first plays a one-level table through
 * LevelManager, because crowding and colour count are taken from the level in play, and only then
 * creates pets. Colours are compared with a replay of the process-wide 48-bit generator, so the
 * order of seeding, predicting and creating matters. Pets normally join the fixture's scene, and
 * time moves only through step(), one frame of 1/60 s each. The fall test runs a physics scene of
 * its own.
 */
#include "game/support/StageFixture.h"

#include "data/LevelManager.h"
#include "gameplay/Pet.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using eng::Vec2;

class PetTest : public gametest::StageFixture {
protected:
    void SetUp() override {
        gametest::StageFixture::SetUp();
        // The armature files must be registered before the first pet is built, since its display
        // comes from them. A fatal assertion in SetUp also keeps the test body from running, so a
        // missing file shows up here and not as a null display later.
        for (const char* file :
             {"DogAnim.ExportJson", "PandaAnim.ExportJson", "PigAnim.ExportJson",
              "SquirrelAnim.ExportJson", "FrogAnim.ExportJson", "PenguinAnim.ExportJson",
              "BombAnim.ExportJson", "ColorAnim.ExportJson"}) {
            ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
        }
        // The generator is shared by the whole process, so without a fixed seed the colours dealt
        // in one test would depend on the tests run before it.
        srand48(0);
    }

    // Plays a one-level table whose level has these values; a negative colour count
    // leaves the key out.
    void playLevel(int totalPet, int colors, bool fewerColors = false) {
        eng::ValueMap level;
        level["totalstep"] = 20;
        level["maptype"] = 0;
        level["timetype"] = 1;
        // Zero is written as a real value; only a negative count leaves the key out. This lets the
        // tests tell "no colours" from "not stated".
        if (colors >= 0) {
            level["totalpetcolor"] = colors;
        }
        level["totalpet"] = totalPet;
        level["neededscore"] = 1000;
        startLevel(level, fewerColors);
    }

    // Plays a one-level table of this level, with or without the fewer-colours booster.
    static void startLevel(const eng::ValueMap& level, bool fewerColors) {
        // Table keys count from 1 while level indices count from 0, so "map1" is the level that
        // playLevel(0) starts.
        eng::ValueMap table;
        table["size"] = 1;
        table["map1"] = level;
        LevelManager* levels = LevelManager::getInstance();
        levels->loadMapsFrom(table);
        levels->playLevel(0);
        // Slot 2 of the selected items is the fewer-colours booster. It is written on every call,
        // false included, so a choice left in the singleton by an earlier test cannot leak in. It
        // has to be set before the pets are created, as it changes the colours they are dealt.
        levels->getItemSelecteds()[2] = fewerColors;
    }

    // Colours are drawn in creation order, so the n-th call after a seeding matches the n-th
    // predicted colour.
    Pet* addPet(ePetType type, Vec2 at = {700, 900}) {
        Pet* pet = Pet::create(at, type);
        scene->addChild(pet, 99, 0);
        return pet;
    }

    // Measures a fresh, unscaled armature. The display of a pet already carries its base scale and
    // could not serve as the reference.
    static float armatureHeight(const char* name) {
        return eng::Armature::create(name)->getContentSize().height;
    }
    // The next colour the shared 48-bit generator deals out of `n`.
    static std::vector<int> expectedColors(int count, int n) {
        // Replays the draws from the start of the sequence, each taken modulo `n`. Call it after
        // the level is started and right before the pets are made: any other draw in between would
        // shift every later colour by one.
        srand48(0);
        std::vector<int> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(static_cast<int>(lrand48() % n));
        }
        // Rewinds the generator, so the pets created next consume the same numbers that were just
        // predicted.
        srand48(0);
        return out;
    }
};

// One row of the size table: a pet type and the level's pet total, with the two radii they must
// give. The body radius is that of the physics circle; the larger one is the link radius, about
// four thirds of it.
struct SizeCase {
    ePetType type;
    int totalPet;
    int bodyRadius;
    int radius;
};

class PetSizeTest : public PetTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PetSizeTest, BodyLinkRadiusAndArmatureFollowTypeAndCrowding) {
    const SizeCase& c = GetParam();
    playLevel(c.totalPet, 4);
    Pet* pet = addPet(c.type, {321, 654});

    EXPECT_EQ(pet->getBodyRadius(), c.bodyRadius);
    EXPECT_EQ(pet->getRadius(), c.radius);
    // The link radius can be read through the getter and as a public field, and both must agree.
    EXPECT_EQ(pet->radius, c.radius);

    // The armature is scaled so that the sizing armature is as tall as the body.
    eng::Armature* display = pet->getDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getParent(), pet);
    // The panda is the sizing armature for every type, bombs and colour changers included. A body
    // radius of 90 therefore means panda height times base scale equals 180.
    const float height = armatureHeight("PandaAnim");
    EXPECT_NEAR(height * pet->getBaseScale(), 2.f * static_cast<float>(c.bodyRadius), 1e-3f);
    EXPECT_FLOAT_EQ(display->getScaleX(), pet->getBaseScale());
    EXPECT_FLOAT_EQ(display->getScaleY(), pet->getBaseScale());
    EXPECT_EQ(display->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(display->getAnchorPoint(), (Vec2{0, 0}));

    eng::PhysicsBody* body = pet->getBody();
    ASSERT_NE(body, nullptr);
    // The qualified call asks the base node directly, so the body the pet reports must be the very
    // one its node holds.
    EXPECT_EQ(body, pet->eng::Node::getBody());
    EXPECT_TRUE(body->isDynamic());
    ASSERT_EQ(body->getShapes().size(), 1u);
    const eng::PhysicsShape& circle = *body->getShapes()[0];
    EXPECT_EQ(circle.getType(), eng::PhysicsShape::Type::Circle);
    EXPECT_FLOAT_EQ(circle.getRadius(), static_cast<float>(c.bodyRadius));
    EXPECT_EQ(circle.getOffset(), (Vec2{0, 0}));
    // The first number is the density, which the fall test uses to work out the mass.
    EXPECT_EQ(circle.getMaterial(), (eng::PhysicsMaterial{50.f, 0.f, 0.75f}));

    EXPECT_EQ(pet->getPosition(), (Vec2{321, 654}));
    EXPECT_EQ(pet->getPetType(), c.type);
}

// The rows pin both edges of the crowding steps: 50 and 59 pets give the middle size, 60 the
// smallest. For a normal pet the body goes 90, 81, 75, which is nine tenths and then five sixths.
// Fractions are dropped: a big pet at 60 gets 116 from 116.67, and its link radius is 154 from
// 154.67.
INSTANTIATE_TEST_SUITE_P(
    TypesAndCrowding, PetSizeTest,
    ::testing::Values(SizeCase{TYPE_NORMAL, 40, 90, 120}, SizeCase{TYPE_NORMAL, 50, 81, 108},
                      SizeCase{TYPE_NORMAL, 55, 81, 108}, SizeCase{TYPE_NORMAL, 59, 81, 108},
                      SizeCase{TYPE_NORMAL, 60, 75, 100}, SizeCase{TYPE_NORMAL, 80, 75, 100},
                      SizeCase{TYPE_BIG, 40, 140, 186}, SizeCase{TYPE_BIG, 55, 126, 168},
                      SizeCase{TYPE_BIG, 60, 116, 154}, SizeCase{TYPE_BOMB, 40, 120, 160},
                      SizeCase{TYPE_BOMB, 55, 108, 144}, SizeCase{TYPE_BOMB, 60, 100, 133},
                      SizeCase{TYPE_COLOR, 40, 120, 160}, SizeCase{TYPE_COLOR, 55, 108, 144},
                      SizeCase{TYPE_COLOR, 60, 100, 133}));

// A type value with no row in the size table must give zero radii and still yield a pet that can
// be created and added.
TEST_F(PetTest, TypeOutsideTheTableHasNoSize) {
    playLevel(40, 4);
    Pet* pet = addPet(static_cast<ePetType>(7));
    EXPECT_EQ(pet->getBodyRadius(), 0);
    EXPECT_EQ(pet->getRadius(), 0);
}

TEST_F(PetTest, StartsIdleWithDefaultFlags) {
    playLevel(40, 4);
    Pet* pet = addPet(TYPE_NORMAL);
    EXPECT_EQ(pet->getPetState(), STATE_NORMAL);
    EXPECT_EQ(pet->getScore(), 10);
    EXPECT_TRUE(pet->getIsEffPar());
    EXPECT_TRUE(pet->getIsEffCircle());
    EXPECT_FALSE(pet->getIsBombEffect());
    EXPECT_FALSE(pet->getIsItem());
    EXPECT_FALSE(pet->getIsExPet());
    EXPECT_FALSE(pet->getIsExItem());
    EXPECT_FALSE(pet->getIsDelete());
    EXPECT_EQ(pet->chainPrev, nullptr);
    EXPECT_EQ(pet->chainNext, nullptr);
    EXPECT_TRUE(pet->neighbours.empty());
    EXPECT_EQ(pet->getTag(), 0);
    EXPECT_EQ(pet->getDisplay()->getAnimation()->getCurrentMovementID(), "normal");
    EXPECT_TRUE(pet->getDisplay()->getAnimation()->isPlaying());
}

TEST_F(PetTest, ColorsComeFromTheShared48BitGeneratorAndShowTheirAnimal) {
    playLevel(40, 6);
    // Matching all 30 colours also shows that building a pet uses up one draw and no more; an
    // extra draw would shift the pets after it.
    std::vector<int> expected = expectedColors(30, 6);
    for (int i = 0; i < 30; ++i) {
        Pet* pet = addPet(TYPE_NORMAL);
        ASSERT_EQ(pet->getPetColor(), expected[static_cast<size_t>(i)]) << "pet " << i;
        EXPECT_EQ(pet->getDisplay()->getArmatureName(), Pet::armatureNameFor(pet->getPetColor()));
    }
}

TEST_F(PetTest, BombAndColorChangerKeepARandomColorValue) {
    playLevel(40, 5);
    // Special pets take their draw from the same sequence although their look ignores it, so a
    // bomb moves the generator on for the pet created after it.
    std::vector<int> expected = expectedColors(2, 5);
    Pet* bomb = addPet(TYPE_BOMB);
    Pet* changer = addPet(TYPE_COLOR);
    EXPECT_EQ(bomb->getPetColor(), expected[0]);
    EXPECT_EQ(changer->getPetColor(), expected[1]);
    EXPECT_EQ(bomb->getDisplay()->getArmatureName(), "BombAnim");
    EXPECT_EQ(changer->getDisplay()->getArmatureName(), "ColorAnim");

    bomb->setPetColor(COLOR_FROG); // a new value, the same look
    EXPECT_EQ(bomb->getPetColor(), COLOR_FROG);
    EXPECT_EQ(bomb->getDisplay()->getArmatureName(), "BombAnim");
    EXPECT_EQ(bomb->getDisplay()->getAnimation()->getCurrentMovementID(), "normal");
}

// The expected divisor is the level's count, less one with the booster, but at least 1. Two
// colours with the booster leave 1, and so does one colour, where plain subtraction would give a
// modulo by zero.
struct ColorCountCase {
    int colors; // -1: the level has no colour count at all
    bool fewerColors;
    int dealt; // colours the draws are taken modulo
};

class PetColorCountTest : public PetTest, public ::testing::WithParamInterface<ColorCountCase> {};

TEST_P(PetColorCountTest, DealsTheLevelsColorsLessTheBoosterButAtLeastOne) {
    const ColorCountCase& c = GetParam();
    playLevel(40, c.colors, c.fewerColors);
    std::vector<int> expected = expectedColors(24, c.dealt);
    for (int i = 0; i < 24; ++i) {
        // Alternating the types shows that big pets are dealt colours by the same rule and from
        // the same sequence as normal ones.
        Pet* pet = addPet(i % 2 ? TYPE_BIG : TYPE_NORMAL);
        ASSERT_EQ(pet->getPetColor(), expected[static_cast<size_t>(i)]) << "pet " << i;
    }
}

// Both negative rows reach the level as a missing key, because playLevel leaves it out for any
// count below zero.
INSTANTIATE_TEST_SUITE_P(ColorCounts, PetColorCountTest,
                         ::testing::Values(ColorCountCase{4, false, 4}, ColorCountCase{4, true, 3},
                                           ColorCountCase{2, true, 1}, ColorCountCase{1, true, 1},
                                           ColorCountCase{1, false, 1}, ColorCountCase{0, false, 1},
                                           ColorCountCase{0, true, 1}, ColorCountCase{-1, false, 1},
                                           ColorCountCase{-3, false, 1}));

TEST_F(PetTest, FewerColorsBoosterTakesAwayTheLastAnimalThatIsNotAGoal) {
    // six animals, the frog (the last one dealt) and the penguin are goals: the booster
    // takes the squirrel away and the five draws map onto pig, panda, dog, penguin, frog
    eng::ValueMap level;
    level["totalstep"] = 20;
    level["maptype"] = 1;
    level["timetype"] = 1;
    level["totalpetcolor"] = 6;
    level["totalpet"] = 40;
    // The goals are numbered from 0 up to this count, each a petcolor and neededcolor pair.
    // playLevel cannot write them, so this test builds its own level.
    level["totalneededpetcolor"] = 2;
    level["petcolor0"] = COLOR_FROG;
    level["neededcolor0"] = 10;
    level["petcolor1"] = COLOR_PENGUIN;
    level["neededcolor1"] = 10;
    startLevel(level, true);
    const std::vector<int> draws = expectedColors(60, 5);
    std::set<int> dealt;
    for (int i = 0; i < 60; ++i) {
        // Removing an animal from the middle closes the gap: draws below the squirrel keep their
        // value and the others move up by one. A draw of 4 thus becomes 5, the frog.
        const int want = draws[static_cast<size_t>(i)] >= COLOR_SQUIRREL
                             ? draws[static_cast<size_t>(i)] + 1
                             : draws[static_cast<size_t>(i)];
        const int got = addPet(TYPE_NORMAL)->getPetColor();
        ASSERT_EQ(got, want) << "pet " << i;
        dealt.insert(got);
    }
    // Sixty draws from a fixed seed reach all five remaining colours, so this also proves that no
    // goal animal was lost.
    EXPECT_EQ(dealt, (std::set<int>{COLOR_PIG, COLOR_PANDA, COLOR_DOG, COLOR_PENGUIN, COLOR_FROG}));
}

TEST_F(PetTest, OneColorWithFewerColorsBoosterGivesColorZero) {
    playLevel(40, 1, true);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(addPet(TYPE_NORMAL)->getPetColor(), COLOR_PIG);
    }
}

TEST_F(PetTest, StatesPlayTheirAnimations) {
    playLevel(40, 4);
    Pet* pet = addPet(TYPE_NORMAL);
    // Fetched once and used across the changes: switching state moves this animation on and does
    // not replace the armature.
    eng::ArmatureAnimation* anim = pet->getDisplay()->getAnimation();
    pet->setPetState(STATE_PRESELECTED);
    EXPECT_EQ(pet->getPetState(), STATE_PRESELECTED);
    EXPECT_EQ(anim->getCurrentMovementID(), "preselected");
    pet->setPetState(STATE_SELECTED);
    EXPECT_EQ(anim->getCurrentMovementID(), "selected");
    pet->setPetState(STATE_NORMAL);
    EXPECT_EQ(anim->getCurrentMovementID(), "normal");
}

TEST_F(PetTest, ReturnedToNormalHasNoChainLinksAndItsRestingScale) {
    playLevel(40, 4);
    Pet* a = addPet(TYPE_NORMAL);
    Pet* b = addPet(TYPE_NORMAL);
    Pet* c = addPet(TYPE_NORMAL);
    for (ePetState from : {STATE_SELECTED, STATE_PRESELECTED}) {
        // The pet has to leave the idle state first. Setting a state it already has does nothing,
        // so going from normal to normal would clear neither links nor scale.
        b->setPetState(from);
        b->chainPrev = c;
        b->chainNext = a;
        b->getDisplay()->setScale(3.f); // as a chain effect would leave it
        b->setPetState(STATE_NORMAL);
        EXPECT_EQ(b->chainPrev, nullptr);
        EXPECT_EQ(b->chainNext, nullptr);
        EXPECT_FLOAT_EQ(b->getDisplay()->getScale(), b->getBaseScale());
    }
}

TEST_F(PetTest, RepeatedStateLeavesAnimationActionsAndLinksAlone) {
    playLevel(40, 4);
    Pet* a = addPet(TYPE_NORMAL);
    Pet* b = addPet(TYPE_NORMAL);
    b->setPetState(STATE_SELECTED);
    b->chainNext = a;
    b->getDisplay()->runAction(eng::ScaleTo::create(2.f, 5.f));
    // Twenty frames are a third of a second: the two-second scaling is still running and the
    // animation has moved on from its first frame.
    step(20);
    eng::ArmatureAnimation* anim = b->getDisplay()->getAnimation();
    const float frameBefore = anim->getCurrentFrame();
    // Guards the comparison below, since a frame of 0 could not be told apart from a restarted
    // animation.
    ASSERT_GT(frameBefore, 0.f);

    b->setPetState(STATE_SELECTED);
    EXPECT_EQ(anim->getCurrentMovementID(), "selected");
    EXPECT_FLOAT_EQ(anim->getCurrentFrame(), frameBefore);
    EXPECT_EQ(b->getDisplay()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(b->chainNext, a);

    // A real change stops what runs on the armature.
    b->setPetState(STATE_PRESELECTED);
    EXPECT_EQ(b->getDisplay()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->chainNext, a); // only the way back to idle unlinks
}

TEST_F(PetTest, ColorWithoutAnimalKeepsTheLookAndLogs) {
    playLevel(40, 4);
    Pet* pet = addPet(TYPE_NORMAL);
    std::string before = pet->getDisplay()->getArmatureName();
    // The value is stored even though no animal belongs to it; only the look stays as it was, and
    // the miss is logged.
    pet->setPetColor(static_cast<ePetColor>(9));
    EXPECT_EQ(pet->getPetColor(), 9);
    EXPECT_EQ(pet->getDisplay()->getArmatureName(), before);
    EXPECT_TRUE(eng::logcapture::contains("no armature for pet colour 9"));
    EXPECT_EQ(Pet::armatureNameFor(-1), nullptr);
    EXPECT_STREQ(Pet::armatureNameFor(COLOR_PENGUIN), "PenguinAnim");
}

TEST_F(PetTest, ColorBeyondTheAnimalsStillPlaysNormalOnTheArmatureItWasBuiltWith) {
    // A level table may ask for more colours than there are animals.
    playLevel(40, 8);
    Pet* pet = nullptr;
    // With eight colours the draws run from 0 to 7, and those from kPetColorCount up have no
    // animal. The search is bounded so that a failure ends in the assertion below instead of an
    // endless loop, and the fixed seed makes it repeatable.
    for (int i = 0; i < 100 && !pet; ++i) {
        Pet* p = addPet(TYPE_NORMAL);
        if (p->getPetColor() >= kPetColorCount) {
            pet = p;
        }
    }
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getDisplay()->getArmatureName(), "PandaAnim");
    EXPECT_EQ(pet->getDisplay()->getAnimation()->getCurrentMovementID(), "normal");
    EXPECT_TRUE(pet->getDisplay()->getAnimation()->isPlaying());

    // Leaving the idle animation first makes the last check meaningful: setting a colour, even one
    // without an animal, must start "normal" again on the armature the pet already has.
    pet->setPetState(STATE_SELECTED);
    pet->setPetColor(static_cast<ePetColor>(9));
    EXPECT_EQ(pet->getDisplay()->getArmatureName(), "PandaAnim");
    EXPECT_EQ(pet->getDisplay()->getAnimation()->getCurrentMovementID(), "normal");
}

TEST_F(PetTest, FadeInRunsOnTheArmature) {
    playLevel(40, 4);
    Pet* pet = addPet(TYPE_NORMAL);
    // The fade acts on the armature and not on the pet node, so the opacity is cleared and read
    // there. Half a second is 30 frames: partly visible after 15, fully after 30.
    pet->getDisplay()->setOpacity(0);
    pet->FadeIn(0.5f);
    step(15);
    EXPECT_GT(pet->getDisplay()->getOpacity(), 0);
    EXPECT_LT(pet->getDisplay()->getOpacity(), 255);
    step(15);
    EXPECT_EQ(pet->getDisplay()->getOpacity(), 255);
}

TEST_F(PetTest, FallsUnderGravityWithItsMaterialsMass) {
    playLevel(40, 4);
    // Gravity is needed here, so the test brings its own physics scene and adds the pet to it
    // directly, as addPet would use the fixture's scene.
    eng::PhysicsScene* world = eng::PhysicsScene::create();
    world->getPhysicsWorld()->setGravity({0, -2400});
    director->replaceScene(world);
    // A replaced scene takes over on the next frame, so one step passes before the pet is added
    // and its fall is timed.
    step();
    Pet* pet = Pet::create({700, 1500}, TYPE_NORMAL);
    world->addChild(pet, 99, 0);
    // Body radius of a normal pet in a level of 40, as in the size table.
    const float r = 90.f;
    EXPECT_NEAR(pet->getBody()->getMass(), 50.f * std::numbers::pi_v<float> * r * r, 1.f);
    step(30);
    // Half a second at 2400 units/s² is a fall of about 300 units. Asking for 200 leaves room for
    // the way the engine integrates motion.
    EXPECT_LT(pet->getPositionY(), 1500.f - 200.f);
    EXPECT_EQ(pet->getBody()->getWorld(), world->getPhysicsWorld());
}

} // namespace
