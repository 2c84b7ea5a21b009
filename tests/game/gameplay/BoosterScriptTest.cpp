// The bomb and colour boosters dragged out of the HUD's bar onto a real level through
// the script driver, with the touches a finger makes: what each one takes, what it
// scores, what it refuses, and that nothing stays marked after a drag.

#include "game/gameplay/PlayfieldFixture.h"
#include "game/support/ScriptFrames.h"

#include "app/GameStateDump.h"
#include "driver/GameState.h"
#include "driver/ScriptRunner.h"

#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::Vec2;
using Frames = gametest::ScriptFrames;

// Where the boosters wait in the HUD's bar.
constexpr const char* kBombSlot = "976 100";
// Script coordinates as "x y". A refused drop brings the booster back to this very point.
constexpr const char* kColorSlot = "1176 80";

// A test calls start(), places its pets, runs a script and then checks the layer. start() sets the
// scene, layer and HUD pointers, so nothing may use them earlier. The level begins without pets,
// so until one is destroyed `play.pets.N` in a script is the Nth pet placed, counted from 0.
class BoosterScriptTest : public gametest::PlayfieldFixture {
protected:
    void SetUp() override {
        PlayfieldFixture::SetUp();
        // Scripts read values by path, such as `game.counters.score`, so the sections behind these
        // paths are registered before a script runs.
        registerGameStateDump();
        driver::registerStateSections();
    }
    // A level with the bomb and colour boosters taken (and the score booster when
    // asked), started, its goals popup gone again.
    void start(bool scoreBooster = false, gametest::PlayLevel level = {}) {
        levels()->loadMapsFrom(gametest::levelTable(1, level.setup()));
        // After the level number come the boosters taken: 0 is the bomb, 1 the colour one and 3
        // the score one. The single frame lets the new scene become the running one, which is
        // fetched next.
        run(std::string("level 0 0 1") + (scoreBooster ? " 3" : "") + "\nframes 1\n");
        gameScene = dynamic_cast<GameplayScene*>(eng::Director::getInstance()->getRunningScene());
        ASSERT_NE(gameScene, nullptr);
        layer = gameScene->getLayer();
        hud = layer->getHud();
        step(kStartFrames + 90);
    }
    // Parses the text and plays it on the shared `frames`, so a later script carries on from the
    // state the earlier one left. A parse problem or a failed `expect` fails the test with its
    // message.
    void run(const std::string& text) {
        driver::ParseResult parsed = driver::parseScript(text);
        ASSERT_TRUE(parsed.usable())
            << parsed.problems.front().line << ": " << parsed.problems.front().message;
        driver::ScriptRunner runner(frames, "boosters.script");
        driver::RunResult r = runner.run(parsed.value);
        EXPECT_TRUE(r.ok) << r.message;
    }
    static std::string pet(const Pet* p) { return "pet " + std::to_string(p->getId()); }
    // No pet is left preselected or carrying a booster's mark, and no target is held.
    void expectNothingMarked() {
        EXPECT_EQ(layer->getChainTip(), nullptr);
        for (const auto& p : layer->getPets()) {
            EXPECT_EQ(p->getPetState(), STATE_NORMAL) << "pet " << p->getId();
            EXPECT_FALSE(p->getIsItem()) << "pet " << p->getId();
            EXPECT_FALSE(p->getIsExItem()) << "pet " << p->getId();
        }
    }
    // Looks the pet up in the layer's list; after a blast the tests ask this instead of reading
    // the pet itself.
    bool alive(const Pet* p) const { return layer->isInPets(p); }

    Frames frames;
};

// The bomb goes off on B at 900, with C 200 away. A at 300 is 600 from B and survives; at 550 it
// is 350 away and is taken.
struct BombCase {
    const char* name;
    float aX; // pet A, hovered first; B sits at 900 and C, B's victim, at 1100
    bool scoreBooster;
    int score; // B 100, each victim 10 (× 1.5 with the score booster)
    bool aDestroyed;
};

class BombBoosterTest : public BoosterScriptTest, public ::testing::WithParamInterface<BombCase> {};

TEST_P(BombBoosterTest, TheBombGoesOffOnThePetUnderTheLiftedFinger) {
    const BombCase& c = GetParam();
    start(c.scoreBooster);
    Pet* a = placePet(TYPE_NORMAL, {c.aX, 1000}, 1);
    Pet* b = placePet(TYPE_NORMAL, {900, 1000}, 2);
    Pet* v = placePet(TYPE_NORMAL, {1100, 1000}, 0);
    const int steps = current().step;
    const int power = current().power;
    // The mark must move with the finger: A is the chain tip, then B, and A (`play.pets.0`) is no
    // longer marked. Once the score is reached, 90 more frames and the same check show that no
    // late points come in.
    run(std::string("down ") + kBombSlot + "\nmove " + pet(a) + "\n" +
        "expect play.chainTip == " + std::to_string(a->getId()) + "\n" + "move " + pet(b) + "\n" +
        "expect play.chainTip == " + std::to_string(b->getId()) + "\n" +
        "expect play.pets.0.isItem == false\n" + "up " + pet(b) + "\n" +
        "expect hud.boosters.0.count == 1\n" + "expect play.chainTip == null\n" +
        "until game.counters.score == " + std::to_string(c.score) + " 60\n" + "frames 90\n" +
        "expect game.counters.score == " + std::to_string(c.score) + "\n");
    EXPECT_FALSE(alive(b));
    EXPECT_FALSE(alive(v));
    EXPECT_EQ(alive(a), !c.aDestroyed);
    EXPECT_EQ(current().step, steps) << "a booster costs no move";
    EXPECT_EQ(current().power, power + 1) << "the target's ring reaches the power bar";
    // Every destroyed pet is replaced, and one more pet falls in for the blast.
    EXPECT_EQ(layer->getPets().size(), 4u);
    expectNothingMarked();
}

// B and C give 100 + 10 = 110, and A makes it 120; times 1.5 that is 165 and 180.
INSTANTIATE_TEST_SUITE_P(Cases, BombBoosterTest,
                         ::testing::Values(BombCase{"AFarFromB", 300, false, 110, false},
                                           BombCase{"AWithinReachOfB", 550, false, 120, true},
                                           BombCase{"WithTheScoreBooster", 300, true, 165, false},
                                           BombCase{"AWithinReachAndTheScoreBooster", 550, true,
                                                    180, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoosterScriptTest, TheBombBoosterOnABombReachesFourHundred) {
    start();
    Pet* bomb = placePet(TYPE_BOMB, {700, 1000}, 1);
    Pet* near = placePet(TYPE_NORMAL, {1080, 1000}, 2); // 380: beyond a bomb's own 350
    Pet* far = placePet(TYPE_NORMAL, {1120, 1000}, 2);  // 420
    run(std::string("drag ") + kBombSlot + " " + pet(bomb) + "\nframes 90\n");
    EXPECT_FALSE(alive(bomb));
    EXPECT_FALSE(alive(near));
    EXPECT_TRUE(alive(far));
    expectNothingMarked();
}

TEST_F(BoosterScriptTest, TheColourBoosterOnABombIsRefusedAndFliesHome) {
    start();
    Pet* bomb = placePet(TYPE_BOMB, {700, 1000}, 1);
    // Shares the bomb's colour, so it would vanish if the booster acted after all.
    Pet* same = placePet(TYPE_NORMAL, {900, 1000}, 1);
    // The drag ends at the lift and the count stays 2; the 60 frames are for the flight back to
    // the slot.
    run(std::string("drag ") + kColorSlot + " " + pet(bomb) + "\n" +
        "expect hud.draggedItem == null\n"
        "expect hud.boosters.1.count == 2\n"
        "frames 60\n"
        "expect hud.boosters.1.x == 1176\n"
        "expect hud.boosters.1.y == 80\n");
    EXPECT_TRUE(alive(bomb));
    EXPECT_TRUE(alive(same));
    expectNothingMarked();
}

TEST_F(BoosterScriptTest, TheColourBoosterTakesEveryIdlePetOfThatColour) {
    gametest::PlayLevel level;
    level.totalneededpetcolor = 1;
    level.petcolor0 = 2;
    // The only goal wants 50 of colour 2, so the seven pets taken here count without completing
    // it.
    level.neededcolor0 = 50;
    start(false, level);
    std::vector<Pet*> twos, others;
    for (int i = 0; i < 7; ++i) {
        twos.push_back(placePet(i == 3 ? TYPE_BIG : TYPE_NORMAL,
                                {200.f + 160.f * static_cast<float>(i), 900}, 2));
    }
    // Placed after the seven, the bomb is `play.pets.7`, the changer `play.pets.8` and the first
    // of the others `play.pets.9`.
    Pet* bomb = placePet(TYPE_BOMB, {300, 1300}, 2);
    Pet* changer = placePet(TYPE_COLOR, {600, 1300}, 2);
    for (int i = 0; i < 3; ++i) {
        others.push_back(placePet(TYPE_NORMAL, {300.f + 300.f * static_cast<float>(i), 1600}, 1));
    }
    const int before = current().petCount[0];
    // Hovering a colour 1 pet and then a colour 2 pet must switch the preview: before the lift the
    // bomb is preselected and the colour 1 pet is normal again.
    run(std::string("down ") + kColorSlot + "\nmove " + pet(others[0]) + "\nmove " + pet(twos[0]) +
        "\nexpect play.pets.7.state == \"preselected\"\n" +
        "expect play.pets.9.state == \"normal\"\n" + "up " + pet(twos[0]) + "\n" +
        "expect hud.boosters.1.count == 1\nframes 120\n");
    for (Pet* p : twos) {
        EXPECT_FALSE(alive(p));
    }
    EXPECT_FALSE(alive(bomb));
    EXPECT_FALSE(alive(changer));
    for (Pet* p : others) {
        EXPECT_TRUE(alive(p));
    }
    EXPECT_EQ(current().petCount[0], before + 7) << "the bomb and the changer do not count";
    expectNothingMarked();
}

TEST_F(BoosterScriptTest, ReleasedOverAnotherPetTheBoosterActsThereAndTheOldPreviewGoes) {
    start();
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    // Shares A's colour and is `play.pets.1`, so it shows the preview while A is hovered. It must
    // survive, since the lift over B picks colour 2 instead.
    Pet* a2 = placePet(TYPE_NORMAL, {500, 1000}, 1);
    Pet* b = placePet(TYPE_NORMAL, {900, 1400}, 2);
    // Hovered over A, lifted over B with no move reported over B.
    run(std::string("down ") + kColorSlot + "\nmove " + pet(a) +
        "\nexpect play.pets.1.state == \"preselected\"\nup " + pet(b) + "\nframes 90\n");
    EXPECT_TRUE(alive(a));
    EXPECT_TRUE(alive(a2));
    EXPECT_FALSE(alive(b));
    expectNothingMarked();
}

// `dropAt` is a point in script coordinates, away from the three pets at y 1000 and x 400 to 800.
struct RefusedCase {
    const char* name;
    const char* dropAt;
};

class RefusedDropTest : public BoosterScriptTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDropTest, NothingStaysMarkedAndTheNextTouchStartsAChain) {
    start();
    Pet* p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = placePet(TYPE_NORMAL, {400.f + 200.f * static_cast<float>(i), 1000}, 1);
    }
    // Hovering the middle pet first gives the drop a mark to clear. The count stays 2, as a
    // refused booster is not spent.
    run(std::string("down ") + kBombSlot + "\nmove " + pet(p[1]) + "\nmove " + GetParam().dropAt +
        "\nup " + GetParam().dropAt + "\n" + "expect hud.boosters.0.count == 2\nframes 60\n");
    expectNothingMarked();
    EXPECT_EQ(hud->getChildByTag(GameplayLayer::kTagFocusRing), nullptr);
    // An ordinary chain of three right afterwards shows that touches reach the pets again; its 60
    // points must arrive within 90 frames.
    run("drag " + pet(p[0]) + " " + pet(p[1]) + " " + pet(p[2]) +
        "\nuntil game.counters.score == 60 90\n");
    EXPECT_EQ(current().step, 19);
}

// The wall point is level with the pets but 399 left of the nearest one; the other lies 800 away
// from their row.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedDropTest,
                         ::testing::Values(RefusedCase{"OnEmptySpace", "768 1800"},
                                           RefusedCase{"OnTheWall", "1 1000"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
