#include "game/hud/PopupFixture.h"

#include "app/AppDelegate.h"
#include "data/LevelManager.h"
#include "hud/PopupWin.h"

#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/SaveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using eng::atomicfile::Step;

constexpr std::size_t kCoinAt = 4;
constexpr std::size_t starAt(int level) {
    return 416 + 4 * static_cast<std::size_t>(level);
}
constexpr const char* kNotSaved = "progress not saved; it is kept in memory until the next save";

class SaveInFrameTest : public gametest::PopupFixture {
protected:
    // Runs one frame whose logic runs `logic`.
    void frameRunning(std::function<void()> logic) {
        director->getScheduler()->schedule([logic](float) { logic(); }, this, 0.f, 0, 0.f, "logic");
        step();
    }
    // The level is won in a running frame, as the HUD shows its win popup.
    void win() {
        PopupWin* popup = add(PopupWin::create());
        popup->Show();
    }
    std::vector<std::uint8_t> profile() {
        return gametest::readBytes(LevelManager::saveFilePath());
    }
};

// A win in a running level is saved on the writer's thread and is on disk once the
// frame of the win is shown; what follows it (the line of a failure, the save owed,
// coins counted meanwhile) is as a save made at once leaves it.
TEST_F(SaveInFrameTest, TheWinIsOnDiskWhenItsFrameIsShown) {
    struct Case {
        const char* name;
        int purchases; // coin purchases saved in the same frame after the win
        int pickups;   // coins picked up (counted, not saved) after them
        Step failing;  // the step every write of the frame fails at (Done: none)
    };
    const Case cases[] = {
        {"the win", 0, 0, Step::Done},
        {"the win and two purchases in one frame", 2, 0, Step::Done},
        {"a coin picked up while the win is written", 0, 1, Step::Done},
        {"the win's write fails to sync", 0, 0, Step::Sync},
        {"the win's write fails to rename", 0, 0, Step::Rename},
        {"three failed writes in one frame", 2, 0, Step::Write},
    };
    int level = 2; // each case wins a level of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++level;
        scene = eng::Scene::create();
        director->replaceScene(scene);
        step();
        startLevel(level);
        levels()->countUpScore(3000);
        const int coins = levels()->getSaveData().currCoin;
        const std::vector<std::uint8_t> before = profile();
        ASSERT_FALSE(before.empty());
        eng::atomicfile::testing::setHook(
            [&c](Step step, std::size_t) { return step == c.failing ? -1L : 0L; });
        eng::logcapture::clear();
        bool inFlight = false;
        frameRunning([&] {
            win();
            inFlight = eng::savewriter::inFlight();
            for (int i = 0; i < c.purchases; ++i) {
                levels()->addCoin(5 + i); // a save of its own, after the one in flight
            }
            for (int i = 0; i < c.pickups; ++i) {
                levels()->countUpCoin();
            }
        });
        eng::atomicfile::testing::setHook(nullptr);
        EXPECT_TRUE(inFlight) << "the win was written on the writer's thread";
        EXPECT_FALSE(eng::savewriter::inFlight());
        const int purchased = c.purchases == 2 ? 5 + 6 : 0;
        const std::vector<std::uint8_t> shown = profile();
        const bool failed = c.failing != Step::Done;
        EXPECT_EQ(eng::logcapture::contains(kNotSaved), failed);
        if (failed) {
            EXPECT_EQ(shown, before) << "the profile is as it was";
        } else {
            ASSERT_EQ(shown.size(), 820u);
            EXPECT_EQ(gametest::getInt(shown, starAt(level)), 3);
            EXPECT_EQ(gametest::getInt(shown, kCoinAt), coins + purchased);
        }
        EXPECT_TRUE(eng::atomicfile::leftovers(LevelManager::saveFilePath()).empty());
        // What is owed is saved at the next save point, and only then.
        std::filesystem::remove(LevelManager::saveFilePath());
        levels()->saveIfChanged();
        const std::vector<std::uint8_t> next = profile();
        if (failed || c.pickups > 0) {
            ASSERT_EQ(next.size(), 820u);
            EXPECT_EQ(gametest::getInt(next, starAt(level)), 3);
            EXPECT_EQ(gametest::getInt(next, kCoinAt), coins + purchased + c.pickups);
        } else {
            EXPECT_TRUE(next.empty()) << "nothing was owed";
        }
    }
}

// Going to the background in the frame of the win lands the win there and then.
TEST_F(SaveInFrameTest, GoingToTheBackgroundLandsTheSaveInFlight) {
    startLevel(8);
    levels()->countUpScore(3000);
    std::vector<std::uint8_t> inTheBackground;
    AppDelegate app;
    frameRunning([&] {
        win();
        ASSERT_TRUE(eng::savewriter::inFlight());
        app.enterBackground();
        EXPECT_FALSE(eng::savewriter::inFlight());
        inTheBackground = profile();
    });
    app.enterForeground();
    ASSERT_EQ(inTheBackground.size(), 820u);
    EXPECT_EQ(gametest::getInt(inTheBackground, starAt(8)), 3);
}

} // namespace
