/*
 * Checks the rules of play and the stored progress kept by LevelManager. Most tests build a level
 * table in memory, load it, start a level and then report events such as moves, pets and score.
 * Starting a level clears the running counters, picks the level's record and saves, so it has to
 * come after the table is loaded and before events are counted. Levels are indexed from 0 in calls
 * but numbered from 1 in the table. Some tests read the save file's bytes directly, which ties
 * them to its layout.
 */
#include "data/LevelManager.h"
#include "game/GameFixture.h"

#include <gtest/gtest.h>

namespace {

using gametest::LevelSetup;
using gametest::levelTable;

class LevelManagerTest : public gametest::GameFixture {
protected:
    LevelManager* lm() { return LevelManager::getInstance(); }
    // A table of `size` levels like `setup`, and level `index` started.
    void start(const LevelSetup& setup, int index = 0, int size = 20) {
        // The table goes in first because playLevel holds its index to the levels loaded at that
        // moment.
        lm()->loadMapsFrom(levelTable(size, setup));
        lm()->playLevel(index);
    }
};

TEST_F(LevelManagerTest, InitialStateAfterCreation) {
    LevelManager* m = lm();
    EXPECT_EQ(m->getCurrMapId(), 0);
    EXPECT_EQ(m->getTempLevel(), 0);
    EXPECT_TRUE(m->getIsMusic());
    EXPECT_TRUE(m->getIsEffect());
    EXPECT_FALSE(m->isNewLevelUnlocked);
    EXPECT_FALSE(m->isLevelAdvanced);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(m->getItemSelecteds()[i]);
    }
    // No level has been started, so the current record is all zero even if a table was read during
    // creation.
    EXPECT_EQ(m->getMapData().totalStep, 0);
    EXPECT_EQ(m->getSaveData(), strSaveData::fresh());
}

TEST_F(LevelManagerTest, TableLoadsEveryKeyAndNumbersLevelsFromOne) {
    eng::ValueMap table = levelTable(2);
    // A reference into the table, so these edits have to come before loadMapsFrom. Level 1 keeps
    // its normal values, which would expose a read from the wrong record.
    eng::ValueMap& second = table["map2"].asValueMap();
    second["totalstep"] = 33;
    second["maptype"] = 1;
    second["timetype"] = 0;
    second["totalpetcolor"] = 5;
    second["totalpet"] = 44;
    second["starscore"] = 6;
    second["neededscore"] = 7000;
    second["totalneededpetcolor"] = 2;
    second["petcolor0"] = 3;
    second["petcolor1"] = 4;
    second["petcolor2"] = 5;
    second["neededcolor0"] = 11;
    second["neededcolor1"] = 12;
    second["neededcolor2"] = 13;
    second["traptype"] = 2;
    second["trapcount"] = 9;
    lm()->loadMapsFrom(table);
    EXPECT_EQ(lm()->getMapCount(), 2);
    // Index 1 selects the record "map2", whose mapId is 2.
    lm()->playLevel(1);
    strMapData m = lm()->getMapData();
    EXPECT_EQ(m.mapId, 2);
    EXPECT_EQ(m.totalStep, 33);
    EXPECT_EQ(m.mapType, 1);
    EXPECT_EQ(m.timeType, 0);
    EXPECT_EQ(m.totalPetColor, 5);
    EXPECT_EQ(m.totalPet, 44);
    EXPECT_EQ(m.starScore, 6);
    EXPECT_EQ(m.neededScore, 7000);
    EXPECT_EQ(m.totalNeededPetColor, 2);
    EXPECT_EQ(m.petColor[0], 3);
    EXPECT_EQ(m.petColor[2], 5);
    EXPECT_EQ(m.neededColor[1], 12);
    EXPECT_EQ(m.trapType, 2);
    EXPECT_EQ(m.trapCount, 9);
    strCurrentData c = lm()->getCurrentData();
    // Both counters start from totalstep, whatever the time type; which of them counts is decided
    // when the game-over rule is applied.
    EXPECT_EQ(c.step, 33);
    EXPECT_EQ(c.playTime, 33);
}

TEST_F(LevelManagerTest, TableSizes) {
    struct Case {
        int size;
        int entries;
        int expected;
    };
    // The declared size decides, not the number of entries: sizes 0 and -4 give no levels although
    // three entries are there, and 150 is cut to 100.
    for (Case c : {Case{150, 150, 100}, Case{0, 3, 0}, Case{-4, 3, 0}, Case{3, 3, 3}}) {
        lm()->loadMapsFrom(levelTable(c.size, {}, c.entries));
        EXPECT_EQ(lm()->getMapCount(), c.expected) << "size " << c.size;
    }
    lm()->loadMapsFrom(levelTable(150));
    // Index 99 is the last one that fits after the cut, and it holds level 100.
    lm()->playLevel(99);
    EXPECT_EQ(lm()->getMapData().mapId, 100);
    // Loading replaces the table instead of adding to it, so an empty map leaves no levels.
    lm()->loadMapsFrom({});
    EXPECT_EQ(lm()->getMapCount(), 0);
}

TEST_F(LevelManagerTest, MissingKeysReadAsZeroAndMissingEntriesEndTheTable) {
    eng::ValueMap table;
    table["size"] = 3;
    table["map1"] = eng::ValueMap{{"totalstep", eng::Value(12)}};
    // This record is never reached: reading stops at the first gap, so the usable levels are
    // always an unbroken run from 1.
    table["map3"] = eng::ValueMap{{"totalstep", eng::Value(30)}};
    lm()->loadMapsFrom(table);
    EXPECT_EQ(lm()->getMapCount(), 1);
    EXPECT_TRUE(eng::logcapture::contains("size 3 but no level \"map2\"; using 1 levels"));
    lm()->playLevel(0);
    EXPECT_EQ(lm()->getMapData().totalStep, 12);
    EXPECT_EQ(lm()->getMapData().neededScore, 0);
    // No all-zero level is ever played: past the table is its last level.
    lm()->playLevel(1);
    EXPECT_EQ(lm()->getMapData().mapId, 1);
    EXPECT_EQ(lm()->getMapData().totalStep, 12);
}

// Values of the wrong kind read as 0, each named in the log.
TEST_F(LevelManagerTest, ValuesOfTheWrongKindAreLoggedAndReadAsZero) {
    struct Case {
        eng::Value value;
        const char* logged;
    };
    const Case cases[] = {
        {eng::Value("lots"), "totalstep \"lots\" is not a number"},
        {eng::Value("12abc"), "totalstep \"12abc\" is not a number"},
        {eng::Value(2.5), "totalstep 2.5 is not a whole number"},
        {eng::Value(eng::ValueMap{}), "totalstep is not a number"},
    };
    for (const Case& c : cases) {
        eng::logcapture::clear();
        eng::ValueMap table;
        table["size"] = 1;
        // The valid maptype beside the bad value shows that the fault costs one key and not the
        // whole record.
        table["map1"] = eng::ValueMap{{"totalstep", c.value}, {"maptype", eng::Value(1)}};
        lm()->loadMapsFrom(table);
        lm()->playLevel(0);
        EXPECT_EQ(lm()->getMapData().totalStep, 0) << c.logged;
        EXPECT_EQ(lm()->getMapData().mapType, 1) << c.logged;
        EXPECT_TRUE(eng::logcapture::contains(c.logged)) << c.logged;
    }
}

TEST_F(LevelManagerTest, PlayLevelStartsTheLevelUnlocksAndSaves) {
    lm()->loadMapsFrom(levelTable(10));
    bool all[4] = {true, true, true, true};
    lm()->setItemSelecteds(all);
    // The boosters and this score are set before the level starts, so that the checks below can
    // show playLevel clearing them.
    lm()->countUpScore(50);
    lm()->playLevel(4);
    EXPECT_EQ(lm()->getCurrMapId(), 4);
    EXPECT_TRUE(lm()->isNewLevelUnlocked);
    EXPECT_EQ(lm()->getSaveData().playableId, 4);
    EXPECT_EQ(lm()->getSaveData().lastPlay, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(lm()->getItemSelecteds()[i]);
    }
    EXPECT_EQ(lm()->getCurrentData().score, 0);
    auto bytes = gametest::readBytes(file("userdata.dat"));
    // The save file has a fixed length. Bytes 8 and 12 hold the highest playable index and the
    // last one played; both are 4 here.
    ASSERT_EQ(bytes.size(), 820u);
    EXPECT_EQ(gametest::getInt(bytes, 8), 4);
    EXPECT_EQ(gametest::getInt(bytes, 12), 4);

    // Cleared by hand, so that starting an already unlocked level can be seen to leave it alone.
    // Going back to index 2 moves lastPlay but must not lower playableId.
    lm()->isNewLevelUnlocked = false;
    lm()->playLevel(2);
    EXPECT_FALSE(lm()->isNewLevelUnlocked);
    EXPECT_EQ(lm()->getSaveData().playableId, 4);
    EXPECT_EQ(lm()->getSaveData().lastPlay, 2);
    // The playable range includes playableId itself: 4 is open and 5 is not.
    EXPECT_TRUE(lm()->getMapLevelPlayable(4));
    EXPECT_FALSE(lm()->getMapLevelPlayable(5));
}

// Indexes from callers never reach outside the table: "next" after the last level
// stays on the last level.
TEST_F(LevelManagerTest, PlayLevelOutsideTheTableStaysInside) {
    struct Case {
        int size;
        int index;
        int played;
    };
    // With a table loaded, the index is held between 0 and its last level, so 57 of 10 becomes 9.
    // With an empty table only the 100 places of the save record limit it: 140 becomes 99, while 5
    // stays 5.
    for (Case c : {Case{10, 10, 9}, Case{10, 57, 9}, Case{100, 100, 99}, Case{150, 1000, 99},
                   Case{10, -3, 0}, Case{0, 140, 99}, Case{0, 5, 5}}) {
        // Drops the manager and its saved progress before each case, and points back at the data
        // folder before a new one is created. Otherwise a playableId from an earlier case could
        // carry over.
        eng::lifecycle::resetAll();
        useDataDir();
        eng::logcapture::clear();
        lm()->loadMapsFrom(levelTable(c.size));
        lm()->playLevel(c.index);
        EXPECT_EQ(lm()->getCurrMapId(), c.played) << c.size << " " << c.index;
        EXPECT_EQ(lm()->getSaveData().lastPlay, c.played);
        EXPECT_LE(lm()->getSaveData().playableId, 99);
        if (c.played != c.index) {
            EXPECT_TRUE(eng::logcapture::contains("no such level"));
        }
        // Scoring and reading back shows that the adjusted index is also the one used for the
        // saved records.
        lm()->countUpScore(5000);
        lm()->saveScore(true, false);
        EXPECT_EQ(lm()->getHighScore(), 5000);
    }
}

TEST_F(LevelManagerTest, StarRule) {
    struct Case {
        int index;
        int aboveNeeded; // score - neededScore
        int stars;
    };
    // Indexes 0 to 6 give three stars whatever the score. From index 7 the results match 1 +
    // difference / 1000, rounded towards zero and held to 0 to 3. So 1999 gives 1 + 1 = 2 and 2000
    // gives 3, while -999 still gives 1 because the division yields 0, and -1000 gives 0.
    const Case cases[] = {
        {0, -5000, 3}, {5, 0, 3},     {6, -3000, 3}, {7, 0, 1},     {7, 999, 1},
        {7, 1000, 2},  {7, 1999, 2},  {7, 2000, 3},  {7, 90000, 3}, {7, -1, 1},
        {7, -999, 1},  {7, -1000, 0}, {7, -5000, 0}, {42, 1500, 2},
    };
    for (const Case& c : cases) {
        LevelSetup setup;
        setup.neededscore = 6000;
        // The table needs 50 levels because one case plays index 42, which a table of 20 would
        // turn into 19.
        start(setup, c.index, 50);
        lm()->countUpScore(6000 + c.aboveNeeded);
        EXPECT_EQ(lm()->getCurrStar(), c.stars) << "index " << c.index << " +" << c.aboveNeeded;
    }
}

TEST_F(LevelManagerTest, SaveScoreKeepsTheBest) {
    LevelSetup setup;
    setup.neededscore = 1000;
    // Index 8 lies past the first seven levels, so its stars depend on the score: 3500 is 2500
    // above the 1000 needed, which earns all three.
    start(setup, 8);
    lm()->countUpScore(3500); // 3 stars
    lm()->saveScore(true, false);
    EXPECT_EQ(lm()->getHighScore(), 3500);
    EXPECT_EQ(lm()->getStar(8), 3);

    // Starting the level again resets the score, so the 1200 below stands alone and isn't added to
    // 3500.
    lm()->playLevel(8);
    lm()->countUpScore(1200); // 1 star, lower score
    lm()->saveScore(true, false);
    EXPECT_EQ(lm()->getHighScore(), 3500);
    EXPECT_EQ(lm()->getStar(8), 3);

    // A skipped level keeps its best score but earns no stars.
    lm()->playLevel(9);
    lm()->countUpScore(4000);
    // The second argument marks the level as skipped. A score of 4000 would earn three stars here,
    // so the 0 comes from that flag alone.
    lm()->saveScore(false, true);
    EXPECT_EQ(lm()->getHighScore(), 4000);
    EXPECT_EQ(lm()->getStar(9), 0);
    EXPECT_EQ(lm()->getSaveData().lastPlay, 9);
}

TEST_F(LevelManagerTest, SaveScoreSavesOnlyWhenAsked) {
    start({}, 3);
    lm()->countUpScore(777);
    lm()->saveScore(false, false);
    // Best scores are four-byte integers from byte 16 on, one for each level, so index 3 sits at
    // byte 28. The file exists already because playLevel saved it; the new score is still only in
    // memory.
    EXPECT_EQ(gametest::getInt(gametest::readBytes(file("userdata.dat")), 16 + 3 * 4), 0);
    lm()->saveScore(true, false);
    EXPECT_EQ(gametest::getInt(gametest::readBytes(file("userdata.dat")), 16 + 3 * 4), 777);
}

TEST_F(LevelManagerTest, WinAndGameOverByGoalAndBudget) {
    struct Case {
        const char* name;
        LevelSetup setup;
        int score;
        int pets[3]; // pets collected of colors 1, 2, 3
        int moves;   // countUpStep calls
        int setTime; // setPlayTime value, or -1 to leave it
        bool win;
        bool over;
    };
    // The level types used here: a score goal with a budget of moves by default, maptype 1 for
    // pets to collect, timetype 0 for a time budget and timetype 2 for no budget at all.
    const LevelSetup score{.neededscore = 500};
    // Two goal slots: slot 2 (nine needed) is not in use.
    const LevelSetup pets{
        .maptype = 1, .totalneededpetcolor = 2, .petcolor = {1, 2, 3}, .neededcolor = {2, 1, 9}};
    LevelSetup noGoals = pets;
    // With no slots to fill, the pet goal is met from the start.
    noGoals.totalneededpetcolor = 0;
    LevelSetup timed = score;
    timed.timetype = 0;
    LevelSetup noBudget = score;
    noBudget.timetype = 2;
    LevelSetup moves3 = score;
    // Three moves make the budget small enough to use up exactly.
    moves3.totalstep = 3;
    const Case cases[] = {
        {"score below", score, 499, {0, 0, 0}, 0, -1, false, false},
        {"score reached", score, 500, {0, 0, 0}, 0, -1, true, false},
        {"pets short", pets, 0, {2, 0, 0}, 0, -1, false, false},
        {"pets met", pets, 0, {2, 1, 0}, 0, -1, true, false},
        {"no goal slots wins at once", noGoals, 0, {0, 0, 0}, 0, -1, true, false},
        {"moves used up", moves3, 0, {0, 0, 0}, 3, -1, false, true},
        {"moves left", moves3, 0, {0, 0, 0}, 2, -1, false, false},
        {"move level ignores time", moves3, 0, {0, 0, 0}, 0, 0, false, false},
        {"timed level ignores moves", timed, 0, {0, 0, 0}, 40, -1, false, false},
        {"time up", timed, 0, {0, 0, 0}, 0, 0, false, true},
        {"no budget never over", noBudget, 0, {0, 0, 0}, 40, 0, false, false},
        {"won and over together", moves3, 600, {0, 0, 0}, 3, -1, true, true},
    };
    for (const Case& c : cases) {
        // Starts the level afresh for each case, which clears the counters left by the one before.
        // The events below are then replayed on it.
        start(c.setup);
        lm()->countUpScore(c.score);
        for (int color = 0; color < 3; ++color) {
            for (int i = 0; i < c.pets[color]; ++i) {
                // Colours are numbered from 1 while the array starts at 0.
                lm()->countUpPet(color + 1);
            }
        }
        for (int i = 0; i < c.moves; ++i) {
            lm()->countUpStep();
        }
        // -1 leaves the full time budget in place, so 0 can stand for time that has run out.
        if (c.setTime >= 0) {
            lm()->setPlayTime(c.setTime);
        }
        // The two results are independent: a level won on its last move reports both, and the
        // caller has to decide which one counts.
        EXPECT_EQ(lm()->IsGameWin(), c.win) << c.name;
        EXPECT_EQ(lm()->IsGameOver(), c.over) << c.name;
    }
}

TEST_F(LevelManagerTest, CountUpPetComparesEverySlot) {
    // Slots 0 and 2 ask for the same colour, so one pet of colour 4 raises both. Slot 1 is counted
    // even though only one slot is in use, and colour 5 matches none.
    start({.maptype = 1, .totalneededpetcolor = 1, .petcolor = {4, 2, 4}});
    lm()->countUpPet(4);
    lm()->countUpPet(2);
    lm()->countUpPet(5);
    strCurrentData c = lm()->getCurrentData();
    EXPECT_EQ(c.petCount[0], 1);
    EXPECT_EQ(c.petCount[1], 1);
    EXPECT_EQ(c.petCount[2], 1);
}

// A level table may claim more goal slots than a level has; only three are read.
TEST_F(LevelManagerTest, MoreThanThreeGoalSlotsReadsThree) {
    start(
        {.maptype = 1, .totalneededpetcolor = 7, .petcolor = {1, 2, 3}, .neededcolor = {1, 1, 1}});
    EXPECT_TRUE(eng::logcapture::contains("totalneededpetcolor 7"));
    EXPECT_EQ(lm()->getMapData().totalNeededPetColor, 3); // kept to the three slots
    EXPECT_EQ(goalSlotsInUse(lm()->getMapData()), 3);
    // Two of the three goals are met after these calls, so the level isn't won until the third.
    // Taking the claimed seven at its word would read past the three-element arrays.
    lm()->countUpPet(1);
    lm()->countUpPet(2);
    EXPECT_FALSE(lm()->IsGameWin());
    lm()->countUpPet(3);
    EXPECT_TRUE(lm()->IsGameWin());
}

// Every value of a level record is kept to what the game can play, with a line
// naming it: budgets, goals and the counts that make objects.
TEST_F(LevelManagerTest, ValuesBeyondWhatCanBePlayedAreClampedAndLogged) {
    // The member pointer names the field that a key ends up in, so one loop can check every key.
    struct Case {
        const char* key;
        long long value;
        int strMapData::*field;
        int kept;
    };
    const Case cases[] = {
        {"totalstep", 2147483647LL, &strMapData::totalStep, kMaxBudget},
        {"totalstep", -5, &strMapData::totalStep, 0},
        {"totalpet", 100000, &strMapData::totalPet, kMaxLevelPets},
        {"totalpet", -1, &strMapData::totalPet, 0},
        {"trapcount", 1000, &strMapData::trapCount, kMaxTraps},
        {"neededscore", -2147483648LL, &strMapData::neededScore, 0},
        {"neededscore", 2147483647LL, &strMapData::neededScore, kMaxGoalScore},
        {"totalneededpetcolor", -2, &strMapData::totalNeededPetColor, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        eng::logcapture::clear();
        eng::ValueMap table = levelTable(2);
        // Only level 2 is changed, so the log line must name that level and the value as it was
        // given, not as it was kept.
        table["map2"].asValueMap()[c.key] = eng::Value(static_cast<int>(c.value));
        lm()->loadMapsFrom(table);
        lm()->playLevel(1);
        EXPECT_EQ(lm()->getMapData().*c.field, c.kept);
        EXPECT_TRUE(eng::logcapture::contains("level 2: " + std::string(c.key) + " " +
                                              std::to_string(c.value) + " is outside"));
    }
    eng::ValueMap table = levelTable(1);
    // The colour and the amount of a single slot are bounded too: colour 9 becomes 5, and the
    // amount is cut to its limit.
    table["map1"].asValueMap()["petcolor1"] = 9;
    table["map1"].asValueMap()["neededcolor2"] = 123456;
    lm()->loadMapsFrom(table);
    lm()->playLevel(0);
    EXPECT_EQ(lm()->getMapData().petColor[1], 5);
    EXPECT_EQ(lm()->getMapData().neededColor[2], kMaxGoalPets);
}

TEST_F(LevelManagerTest, ReadersOfSuspectLevelValuesStayInRange) {
    LevelSetup setup;
    setup.totalpetcolor = 0;
    setup.timetype = 0;
    setup.totalstep = 6;
    start(setup);
    EXPECT_TRUE(eng::logcapture::contains("totalpetcolor 0"));
    EXPECT_TRUE(eng::logcapture::contains("totalstep 6"));
    // A local copy of the record, so the changes below test the helper functions without touching
    // the manager.
    strMapData m = lm()->getMapData();
    // At least one colour is dealt, even when the record says 0.
    EXPECT_EQ(petColorsDealt(m), 1);
    // A tenth of 6 is 0 in whole numbers, so it is raised to 1; a move on a timed level would
    // otherwise cost nothing.
    EXPECT_EQ(tenthOfBudget(m), 1);
    EXPECT_EQ(budgetDivisor(m), 6);
    m.totalStep = 0;
    // A budget of 0 becomes 1, so code that divides by it can't divide by zero.
    EXPECT_EQ(budgetDivisor(m), 1);
    m.totalNeededPetColor = -2;
    EXPECT_EQ(goalSlotsInUse(m), 0);
}

TEST_F(LevelManagerTest, PowerGauge) {
    start({});
    // Sixty steps show as 100 percent, but the full flag comes with one more. After that the count
    // stays at 61 until resetPower.
    for (int i = 0; i < 60; ++i) {
        lm()->countUpPower();
    }
    EXPECT_EQ(lm()->getPowerPercent(), 100);
    EXPECT_FALSE(lm()->getCurrentData().isPowerFull);
    lm()->countUpPower(); // the 61st
    EXPECT_TRUE(lm()->getCurrentData().isPowerFull);
    EXPECT_EQ(lm()->getCurrentData().power, 61);
    lm()->countUpPower(); // full: nothing
    EXPECT_EQ(lm()->getCurrentData().power, 61);
    EXPECT_EQ(lm()->getPowerPercent(), 100);
    lm()->resetPower();
    EXPECT_FALSE(lm()->getCurrentData().isPowerFull);
    EXPECT_EQ(lm()->getCurrentData().power, 0);
}

TEST_F(LevelManagerTest, PowerPercent) {
    struct Case {
        int power;
        int percent;
    };
    // Power times 100 divided by 60, rounded down: 1 gives 1, 45 gives 75 and 59 gives 98. At 61
    // the result would be 101, so it is held at 100.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{30, 50}, Case{45, 75}, Case{59, 98}, Case{60, 100},
                   Case{61, 100}}) {
        start({});
        for (int i = 0; i < c.power; ++i) {
            lm()->countUpPower();
        }
        EXPECT_EQ(lm()->getPowerPercent(), c.percent) << c.power;
    }
}

TEST_F(LevelManagerTest, TimeCounters) {
    struct Case {
        int totalStep;
        int before; // playTime before the move, or -1 for the full budget
        int after;
    };
    for (Case c :
         // A level of under ten seconds still costs one second a move, as its HUD shows.
         {Case{45, -1, 41}, Case{60, -1, 54}, Case{100, 5, 0}, Case{45, 4, 0}, Case{9, -1, 8},
          Case{-20, 3, 2}}) {
        LevelSetup setup;
        setup.timetype = 0;
        setup.totalstep = c.totalStep;
        start(setup);
        if (c.before >= 0) {
            lm()->setPlayTime(c.before);
        }
        lm()->countUpTime();
        EXPECT_EQ(lm()->getCurrentData().playTime, c.after) << c.totalStep << " " << c.before;
    }
    lm()->setPlayTime(-7);
    EXPECT_EQ(lm()->getCurrentData().playTime, 0);
    // Added time isn't held to the level's budget, which is 0 in the last case above, yet all 15
    // seconds stay.
    lm()->addPlayTime(15);
    EXPECT_EQ(lm()->getCurrentData().playTime, 15);
}

TEST_F(LevelManagerTest, StepCounters) {
    LevelSetup setup;
    setup.totalstep = 1;
    start(setup);
    lm()->countUpStep();
    lm()->countUpStep();
    // One move allowed and two made. Added moves pay off this debt first, so 5 more give 4 and not
    // 5.
    EXPECT_EQ(lm()->getCurrentData().step, -1); // no lower bound
    lm()->addStep(5);
    EXPECT_EQ(lm()->getCurrentData().step, 4);
    lm()->resetCurrentData();
    EXPECT_EQ(lm()->getCurrentData().step, 1);
}

TEST_F(LevelManagerTest, TotalStarCountsBelowThePlayableLevel) {
    start({}, 0);
    lm()->saveScore(true, false); // level index 0 earns 3 stars
    EXPECT_EQ(lm()->getStar(0), 3);
    EXPECT_EQ(lm()->getTotalStar(), 0); // playableId is 0
    // Unlocking index 1 puts index 0 below the playable level, so its three stars start to count.
    // Index 1 itself joins only when index 2 is unlocked, for 6 in total.
    lm()->playLevel(1);
    lm()->saveScore(true, false);
    EXPECT_EQ(lm()->getTotalStar(), 3);
    lm()->playLevel(2);
    EXPECT_EQ(lm()->getTotalStar(), 6);
}

TEST_F(LevelManagerTest, BoosterChoiceAndUses) {
    start({});
    bool all[4] = {true, true, true, true};
    // Choosing boosters also fills the uses: two each for the first two, which are the only ones
    // counted here.
    lm()->setItemSelecteds(all);
    EXPECT_EQ(lm()->getCurrItems()[0], 2);
    EXPECT_EQ(lm()->getCurrItems()[1], 2);
    // These three indexes have no use count, so the calls must leave both counts as they are.
    lm()->useItem(2);
    lm()->useItem(-1);
    lm()->useItem(4);
    EXPECT_EQ(lm()->getCurrItems()[0], 2);
    EXPECT_EQ(lm()->getCurrItems()[1], 2);
    lm()->useItem(0);
    lm()->useItem(0);
    // A third use finds none left and stays at 0 instead of going negative.
    lm()->useItem(0);
    EXPECT_EQ(lm()->getCurrItems()[0], 0);
    lm()->useItem(1);
    EXPECT_EQ(lm()->getCurrItems()[1], 1);

    bool some[4] = {false, true, true, false};
    // A new choice overwrites what was left: the first booster is not chosen and has 0 uses, while
    // the second goes from 1 back to 2.
    lm()->setItemSelecteds(some);
    EXPECT_EQ(lm()->getCurrItems()[0], 0);
    EXPECT_EQ(lm()->getCurrItems()[1], 2);
    EXPECT_TRUE(lm()->getItemSelecteds()[2]);
    EXPECT_FALSE(lm()->getItemSelecteds()[3]);
}

TEST_F(LevelManagerTest, CoinsAndBoostersAreSaved) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    lm()->countUpCoin();
    EXPECT_EQ(lm()->getSaveData().currCoin, 1001);
    // countUpCoin changes only the value in memory, so the file still holds 1000. The coin is
    // written with the next save, which addCoin makes: 1001 - 300 = 701.
    EXPECT_EQ(gametest::getInt(gametest::readBytes(file("userdata.dat")), 4), 1000);
    lm()->addCoin(-300);
    EXPECT_EQ(lm()->getSaveData().currCoin, 701);
    EXPECT_TRUE(eng::logcapture::contains("before add 1001 "));
    EXPECT_TRUE(eng::logcapture::contains("after add 701 "));
    EXPECT_EQ(gametest::getInt(gametest::readBytes(file("userdata.dat")), 4), 701);
    lm()->activeItem(3);
    EXPECT_TRUE(lm()->getSaveData().itemState[3]);
    // Byte 819 is the last of the 820 in the file and holds the flag of the fourth booster, so a
    // change in the layout would show here.
    EXPECT_EQ(gametest::readBytes(file("userdata.dat"))[819], 1);
}

TEST_F(LevelManagerTest, IndexesOutsideTheRecordAreRefused) {
    // The record has four booster flags, so 4 and -1 lie just outside at either end. The same is
    // done below for the 100 star entries, and the record must still equal a fresh one afterwards.
    lm()->activeItem(4);
    lm()->activeItem(-1);
    EXPECT_TRUE(eng::logcapture::contains("activeItem(4)"));
    strSaveData s = lm()->getSaveData();
    for (bool b : s.itemState) {
        EXPECT_FALSE(b);
    }
    EXPECT_EQ(lm()->getStar(-1), 0);
    EXPECT_EQ(lm()->getStar(100), 0);
    EXPECT_TRUE(eng::logcapture::contains("getStar(100)"));
    EXPECT_EQ(lm()->getSaveData(), strSaveData::fresh());
}

TEST_F(LevelManagerTest, SwitchesAreStored) {
    lm()->setIsMusic(false);
    lm()->setIsEffect(true);
    EXPECT_FALSE(lm()->getIsMusic());
    EXPECT_TRUE(lm()->getIsEffect());
    // The fallback is the opposite of the value expected, so a key that was never stored would
    // fail the check. The same goes for the next line.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("ismusic", true));
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("iseffect", false));
    lm()->setIsShowPopItem(true);
    EXPECT_TRUE(lm()->getIsShowPopItem());
    lm()->setTempLevel(12);
    EXPECT_EQ(lm()->getTempLevel(), 12);
}

} // namespace

namespace {

class LevelTableFileTest : public gametest::GameFixture {};

TEST_F(LevelTableFileTest, InitReadsMapsPlistThroughTheSearchPaths) {
    // The search path has to be set before the first getInstance call, because creating the
    // manager is what reads the table.
    eng::FileUtils::getInstance()->setSearchPaths({testsupport::dataPath("game/levels")});
    LevelManager* lm = LevelManager::getInstance();
    EXPECT_EQ(lm->getMapCount(), 3);
    lm->playLevel(1);
    strMapData m = lm->getMapData();
    EXPECT_EQ(m.mapId, 2);
    EXPECT_EQ(m.totalStep, 60);
    EXPECT_EQ(m.mapType, 1);
    EXPECT_EQ(m.timeType, 0);
    EXPECT_EQ(m.starScore, 0); // missing key
    EXPECT_EQ(m.petColor[1], 3);
    EXPECT_EQ(m.neededColor[1], 20);
    EXPECT_EQ(m.petColor[2], 0);
    EXPECT_EQ(m.trapCount, 4);
    // The file has three levels, so index 3 is held to 2.
    lm->playLevel(3); // "next" after the last level
    EXPECT_EQ(lm->getCurrMapId(), 2);
    EXPECT_EQ(lm->getMapData().totalPetColor, 6);
}

TEST_F(LevelTableFileTest, MissingTableLeavesItEmpty) {
    // The temporary folder holds no level table, so creating the manager finds nothing to read.
    eng::FileUtils::getInstance()->setSearchPaths({dir.str()});
    EXPECT_EQ(LevelManager::getInstance()->getMapCount(), 0);
    LevelManager::getInstance()->playLevel(0);
    // Starting a level on an empty table is allowed and gives a record of zeros.
    EXPECT_EQ(LevelManager::getInstance()->getMapData().totalStep, 0);
}

} // namespace

namespace {

// One number too large for any integer costs its own value only: the other records,
// and the other keys of its record, are read; the bad one is named.
TEST_F(LevelTableFileTest, AnIntegerOutOfRangeCostsOnlyItsValue) {
    testsupport::TempDir tables;
    tables.write("maps.plist",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                 "<key>size</key><integer>2</integer>"
                 "<key>map1</key><dict><key>totalstep</key><integer>25</integer></dict>"
                 "<key>map2</key><dict><key>totalstep</key>"
                 "<integer>99999999999999999999</integer>"
                 "<key>totalpet</key><integer>40</integer></dict>"
                 "</dict></plist>\n");
    eng::FileUtils::getInstance()->setSearchPaths({tables.str()});
    LevelManager* lm = LevelManager::getInstance();
    EXPECT_EQ(lm->getMapCount(), 2);
    EXPECT_TRUE(eng::logcapture::contains(
        "level 2: totalstep \"99999999999999999999\" is out of range, using 0"));
    lm->playLevel(0);
    EXPECT_EQ(lm->getMapData().totalStep, 25);
    lm->playLevel(1);
    EXPECT_EQ(lm->getMapData().totalStep, 0);
    EXPECT_EQ(lm->getMapData().totalPet, 40);
}

} // namespace
