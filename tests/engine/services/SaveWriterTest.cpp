#include "engine/services/SaveWriter.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Scheduler.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/AtomicFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using eng::atomicfile::Step;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A renderer that notes, as it shows a frame, what the file held then.
class ShowingRenderer : public eng::NullRenderer {
public:
    explicit ShowingRenderer(std::string path) : path_(std::move(path)) {}
    void endFrame() override {
        eng::NullRenderer::endFrame(); // the work due before showing
        shown.push_back(contents(path_));
        inFlightWhenShown = inFlightWhenShown || eng::savewriter::inFlight();
    }
    std::vector<std::string> shown;
    bool inFlightWhenShown = false;

private:
    std::string path_;
};

class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::lifecycle::resetAll();
        eng::logcapture::clear();
        director = eng::Director::getInstance();
        director->runWithScene(eng::Scene::create());
    }
    void TearDown() override { eng::lifecycle::resetAll(); }

    // Runs one frame whose logic runs `logic`.
    void frameRunning(std::function<void()> logic) {
        director->getScheduler()->schedule([logic](float) { logic(); }, this, 0.f, 0, 0.f, "logic");
        director->mainLoop(1.0 / 60.0);
    }
    // Writes `text` to the file; its answer goes into `answers`.
    void save(const std::string& text) {
        eng::savewriter::write(path, text.data(), text.size(), [this, text](bool ok) {
            answers.push_back(text + (ok ? "" : "!"));
        });
    }

    eng::Director* director = nullptr;
    testsupport::TempDir dir;
    std::string path = dir.str() + "/profile.dat";
    std::vector<std::string> answers;
};

// A frame's save goes to the writer's thread and is on disk before the frame is
// shown, with or without a renderer; the frame-time report counts the wait apart.
TEST_F(SaveWriterTest, AFramesSaveIsOnDiskBeforeTheFrameIsShown) {
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "no renderer");
        answers.clear();
        eng::FrameStats stats;
        ShowingRenderer renderer(path);
        director->setRenderer(drawn ? &renderer : nullptr);
        director->setFrameStats(&stats);
        const std::string text = drawn ? "drawn frame" : "headless frame";
        bool inFlight = false;
        frameRunning([&] {
            save(text);
            inFlight = eng::savewriter::inFlight();
        });
        director->setRenderer(nullptr);
        director->setFrameStats(nullptr);
        EXPECT_TRUE(inFlight) << "the save went to the writer's thread";
        EXPECT_FALSE(eng::savewriter::inFlight());
        EXPECT_EQ(contents(path), text);
        EXPECT_EQ(answers, std::vector<std::string>{text});
        EXPECT_EQ(stats.frames(), 1u);
        EXPECT_GE(stats.saveWait().max, 0.0);
        if (drawn) {
            EXPECT_EQ(renderer.shown, std::vector<std::string>{text});
            EXPECT_FALSE(renderer.inFlightWhenShown);
        }
    }
}

// Saves land in the order they were made, a frame's and those outside one alike:
// the file holds the last, and each answer comes in its turn.
TEST_F(SaveWriterTest, SavesLandInTheOrderTheyWereMade) {
    struct Case {
        const char* name;
        std::vector<std::string> inFrame;
        std::vector<std::string> after; // outside any frame
    };
    const Case cases[] = {
        {"two in one frame", {"older", "newer"}, {}},
        {"three in one frame", {"first", "second", "third"}, {}},
        {"one in a frame, one after it", {"in the frame"}, {"after the frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        frameRunning([&] {
            for (const std::string& text : c.inFrame) {
                save(text);
            }
        });
        for (const std::string& text : c.after) {
            save(text);
            EXPECT_FALSE(eng::savewriter::inFlight()) << "made at once";
        }
        std::vector<std::string> all = c.inFrame;
        all.insert(all.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(answers, all);
        EXPECT_EQ(contents(path), all.back());
        EXPECT_TRUE(eng::atomicfile::leftovers(path).empty());
    }
}

// A write that fails on the writer's thread answers at the join, as one made at
// once does: its line is in the log just before the answer, the file as it was.
TEST_F(SaveWriterTest, AFailedSaveInAFrameAnswersWithTheLineOfAFailedOne) {
    for (const Step failing : {Step::Create, Step::Write, Step::Sync, Step::Rename}) {
        SCOPED_TRACE(eng::atomicfile::stepName(failing));
        answers.clear();
        save("kept");
        eng::atomicfile::testing::setHook(
            [failing](Step step, std::size_t) { return step == failing ? -1L : 0L; });
        eng::logcapture::clear();
        std::size_t linesInTheFrame = 0;
        frameRunning([&] {
            save("lost");
            eng::logLine("game", "after the save");
            linesInTheFrame = eng::logcapture::lines().size();
        });
        eng::atomicfile::testing::setHook(nullptr);
        EXPECT_EQ(linesInTheFrame, 1u) << "the writer's line waits for the join";
        const std::vector<std::string>& lines = eng::logcapture::lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find("[save] cannot write \"" + path + "\""), std::string::npos)
            << lines[1];
        EXPECT_EQ(answers, (std::vector<std::string>{"kept", "lost!"}));
        EXPECT_EQ(contents(path), "kept");
        EXPECT_TRUE(eng::atomicfile::leftovers(path).empty());
    }
}

// Ending the writer (the hosts at exit) and the engine's reset land the save in
// flight and give its answer.
TEST_F(SaveWriterTest, TheEndsOfTheGameLandTheSaveInFlight) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"shutdown", [] { eng::savewriter::shutdown(); }},
        {"the engine's reset", [] { eng::lifecycle::resetAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        eng::savewriter::frameBegins(); // as the director does
        save(c.name);
        ASSERT_TRUE(eng::savewriter::inFlight());
        c.end();
        EXPECT_FALSE(eng::savewriter::inFlight());
        EXPECT_EQ(contents(path), c.name);
        EXPECT_EQ(answers, std::vector<std::string>{c.name});
        eng::savewriter::frameEnds();
        // The next one starts the thread again.
        director = eng::Director::getInstance();
        director->runWithScene(eng::Scene::create());
        frameRunning([&] { save("again"); });
        EXPECT_EQ(contents(path), "again");
    }
}

} // namespace
