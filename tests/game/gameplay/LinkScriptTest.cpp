// Gestures on a real level played through the script driver: the same touches a
// finger makes, through the engine's touch dispatcher, checked against the dump.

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

class LinkScriptTest : public gametest::PlayfieldFixture {
protected:
    // The base set-up comes first because it provides the level objects used here. The state
    // sections are registered before any script runs, since scripts read their values through
    // them. A needed score of 100000 keeps the 60 or 120 points of these tests from winning the
    // level.
    void SetUp() override {
        PlayfieldFixture::SetUp();
        registerGameStateDump();
        driver::registerStateSections();
        playStarted({.totalpetcolor = 3, .neededscore = 100000});
        step(90); // the goal popup has gone again
    }
    // Runs `text`; a failed check fails the test with the driver's message.
    void run(const std::string& text) {
        driver::ParseResult parsed = driver::parseScript(text);
        // ASSERT leaves only this helper: the calling test goes on, already marked as failed. The
        // first problem is read only when parsing failed.
        ASSERT_TRUE(parsed.usable())
            << parsed.problems.front().line << ": " << parsed.problems.front().message;
        driver::ScriptRunner runner(frames, "link.script");
        driver::RunResult r = runner.run(parsed.value);
        EXPECT_TRUE(r.ok) << r.message;
    }
    static std::string pet(const Pet* p) { return "pet " + std::to_string(p->getId()); }

    Frames frames;
};

TEST_F(LinkScriptTest, AChainOfTwoDissolvesWithNoMoveCounted) {
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    Pet* b = placePet(TYPE_NORMAL, {500, 1000}, 1);
    // The indices 0 and 1 follow the order of placing, because the level starts without pets. The
    // 120 frames leave time for a wrong destruction or a late score to show up before the last two
    // checks.
    run("drag " + pet(a) + " " + pet(b) + "\n" +
        "expect play.chain.size == 0\n"
        "expect play.pets.0.state == \"normal\"\n"
        "expect play.pets.1.state == \"normal\"\n"
        "expect game.counters.step == 20\n"
        "frames 120\n"
        "expect play.pets.size == 2\n"
        "expect game.counters.score == 0\n");
}

TEST_F(LinkScriptTest, AChainOfThreeScoresSixtyAndEarnsThreeRingsAndACoin) {
    Pet* a = placePet(TYPE_NORMAL, {300, 1000}, 1);
    Pet* b = placePet(TYPE_NORMAL, {500, 1000}, 1);
    Pet* c = placePet(TYPE_NORMAL, {700, 1000}, 1);
    const int coins = levels()->getSaveData().currCoin;
    // The move is counted on release, but points and rings come later, so these are waited for
    // with until. The score is 10 + 20 + 30 = 60, and the three pets at the end are replacements.
    // The coin is compared with the count read before the gesture.
    run("down " + pet(a) + "\nmove " + pet(b) + "\nmove " + pet(c) + "\n" +
        "expect play.chain.size == 3\n"
        "expect play.chainTip == " +
        std::to_string(c->getId()) + "\n" +
        "expect play.pets.2.tag == 3\n"
        "up " +
        pet(c) + "\n" +
        "expect game.counters.step == 19\n"
        "until game.counters.score == 60 60\n"
        "until game.counters.power == 3 90\n"
        "expect game.progress.currCoin == " +
        std::to_string(coins + 1) + "\n" + "expect play.pets.size == 3\n");
}

TEST_F(LinkScriptTest, BacktrackingFromFourToThree) {
    Pet* p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = placePet(TYPE_NORMAL, {300.f + 200.f * i, 1000}, 1);
    }
    // Only p[0] to p[2] are released, giving 10 + 20 + 30 = 60. The fourth pet survives and three
    // replacements drop in, which makes four pets again. It stays preselected after the step back
    // because it is 200 from the new tip.
    run("down " + pet(p[0]) + "\nmove " + pet(p[1]) + "\nmove " + pet(p[2]) + "\nmove " +
        pet(p[3]) + "\n" + "expect play.chain.size == 4\n" + "move " + pet(p[2]) + "\n" +
        "expect play.chain.size == 3\n" +
        "expect play.chainTip == " + std::to_string(p[2]->getId()) + "\n" +
        "expect play.pets.3.state == \"preselected\"\n" + "up " + pet(p[2]) + "\n" +
        "until game.counters.score == 60 60\n" + "expect play.pets.size == 4\n");
}

TEST_F(LinkScriptTest, ABombTapDestroysItsNeighboursAndScoresOneHundredPlusTenEach) {
    Pet* bomb = placePet(TYPE_BOMB, {600, 1000}, 1);
    placePet(TYPE_NORMAL, {800, 1000}, 1);
    placePet(TYPE_NORMAL, {600, 1300}, 2);
    placePet(TYPE_NORMAL, {1000, 1000}, 1); // 400 away: out of reach
    // The neighbours lie 200 and 300 away, inside the bomb's reach of 350. The bomb scores 100 and
    // each victim 10, so 120 in all. Moves stay at 20 because a bomb costs none, and the bomb
    // itself is not replaced.
    run("tap " + pet(bomb) + "\n" +
        "until game.counters.score == 120 60\n"
        "expect game.counters.step == 20\n"
        "expect play.pets.size == 3\n"); // the far pet and the two victims' replacements
}

} // namespace
