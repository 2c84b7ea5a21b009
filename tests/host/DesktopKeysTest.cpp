// The desktop game as a player meets it, through the carrowdeen executable (CTest
// sets CARROWDEEN_BIN): the Back key's quit question, the game going to the
// background on a focus change (its music paused, a level's clock stopped), and in
// a real X window (Xvfb) Escape, F11 and the window's place kept between runs.
// The Back key's table screen by screen is samples/scripts/backkey.script.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using testsupport::TempDir;

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs carrowdeen in `dir` with `prefix` before it (environment, xvfb-run) and its
// data in dir/data.
Outcome carrowdeen(const TempDir& dir, const std::string& prefix, const std::string& args) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    Outcome r;
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return r;
    }
    r.exitCode = testsupport::runCommand("cd '" + dir.str() + "' && " + prefix + " '" + bin +
                                             "' --data-dir data --resources '" +
                                             testsupport::resourcesPath() + "' " + args,
                                         r.output);
    return r;
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The calls that paused and resumed the background track.
std::vector<std::string> trackCalls(const nlohmann::json& state) {
    std::vector<std::string> calls;
    for (const nlohmann::json& c : state["sounds"]["calls"]) {
        if (c["call"] == "pause" || c["call"] == "resume") {
            calls.push_back(c["call"].get<std::string>() + " " +
                            std::to_string(c["id"].get<int>()));
        }
    }
    return calls;
}

TEST(DesktopKeys, YesOnTheQuitQuestionEndsTheRunCleanlyAsAClosedWindowDoes) {
    TempDir dir;
    dir.write("quit.script", "frames 30\n"
                             "key back\n"
                             "frames 40\n"
                             "expect popups.PopupQuit.shown == true\n"
                             "press PopupQuit/yes\n"
                             "frames 600\n"
                             "expect game.currentSceneId == 99\n"); // never reached
    Outcome r = carrowdeen(dir, "", "--headless --script quit.script --state-out state.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("the game was quit"), std::string::npos) << r.output;
    nlohmann::json state = readJson(dir.str() + "/state.json");
    EXPECT_EQ(state["app"]["background"], true);
    EXPECT_LT(state["frames"].get<int>(), 200); // the 600 frames after yes never ran
}

// A level with music on: the focus goes, frames pass, the focus comes back.
constexpr const char* kFocusScript = "level 3\n"
                                     "frames 1\n"
                                     "until popups.PopupTarget.shown == false 600\n"
                                     "press HudLayer/#31\n"
                                     "frames 40\n"
                                     "press PopupPause/itemmusic\n" // music on: a track plays
                                     "key back\n"                   // continue
                                     "frames 40\n"
                                     "expect game.isBackgroundPlaying == true\n"
                                     "focus lost\n"
                                     "expect app.background == true\n"
                                     "expect app.musicHeld == true\n"
                                     "dump lost.json\n"
                                     "frames 120\n"
                                     "dump later.json\n"
                                     "focus gained\n"
                                     "expect app.background == false\n"
                                     "frames 60\n"
                                     "dump back.json\n";

void expectFocusRoundTrip(const TempDir& dir) {
    nlohmann::json lost = readJson(dir.str() + "/lost.json");
    nlohmann::json later = readJson(dir.str() + "/later.json");
    nlohmann::json back = readJson(dir.str() + "/back.json");
    ASSERT_FALSE(lost.is_discarded() || later.is_discarded() || back.is_discarded());
    // The level's clock stands still in the background, and runs again after.
    EXPECT_EQ(later["time"], lost["time"]);
    EXPECT_EQ(later["game"]["counters"]["playTime"], lost["game"]["counters"]["playTime"]);
    EXPECT_EQ(later["director"]["totalFrames"], lost["director"]["totalFrames"]);
    EXPECT_GT(back["time"].get<double>(), later["time"].get<double>());
    // The track was paused and then resumed, once each.
    const int track = back["sounds"]["calls"].back()["id"];
    std::vector<std::string> calls = trackCalls(back);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "pause " + std::to_string(track));
    EXPECT_EQ(calls.back(), "resume " + std::to_string(track));
}

TEST(DesktopKeys, LosingTheFocusPausesTheMusicAndStopsTheLevelsClock) {
    TempDir dir;
    dir.write("focus.script", kFocusScript);
    Outcome r = carrowdeen(dir, "", "--headless --script focus.script");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectFocusRoundTrip(dir);
}

// ---- a real X window (software drawing, so screenshots read back what is shown)

// Why a real X window cannot be tried here, or empty when it can: xvfb-run must be
// installed and SDL built with its X11 video driver (a build for another processor may
// have none, like a phone's).
std::string whyNoXWindow() {
    std::string out;
    if (testsupport::runCommand("command -v xvfb-run", out) != 0) {
        return "xvfb-run is not installed (scripts/setup installs it)";
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        if (std::string(SDL_GetVideoDriver(i)) == "x11") {
            return "";
        }
    }
    return "this build's SDL has no X11 video driver";
}

// Leaks are checked; the system libraries' own are suppressed by name (not ours). The X11
// driver is asked for by name, so a window that cannot open fails instead of falling back.
const std::string kInXvfb = "xvfb-run -a -s '-screen 0 1600x1200x24' env "
                            "LSAN_OPTIONS=suppressions='" +
                            testsupport::resourcesPath() +
                            "/../tools/lsan-system-modules.supp' SDL_RENDER_DRIVER=software "
                            "SDL_VIDEODRIVER=x11";

TEST(DesktopKeys, InAWindowEscapeF11AndTheFocusActThroughTheWindowsOwnEvents) {
    if (const std::string why = whyNoXWindow(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempDir dir;
    dir.write("window.script", std::string(kFocusScript) +
                                   "key back\n" // the pause popup
                                   "frames 40\n"
                                   "expect popups.PopupPause.shown == true\n"
                                   "screenshot paused.png\n"
                                   "key f11\n"
                                   "frames 60\n"
                                   "expect window.fullscreen == true\n"
                                   "expect window.width == 1600\n"
                                   "screenshot full.png\n"
                                   "key f11\n"
                                   "frames 60\n"
                                   "expect window.fullscreen == false\n"
                                   "expect window.width == 480\n"
                                   "expect window.height == 640\n"
                                   "key back\n" // continue
                                   "frames 40\n"
                                   "expect popups.PopupPause.shown == false\n");
    Outcome r = carrowdeen(dir, kInXvfb, "--window 480x640 --script window.script --frames 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectFocusRoundTrip(dir);
    for (const char* shot : {"paused.png", "full.png"}) {
        std::ifstream png(dir.str() + "/" + shot);
        EXPECT_TRUE(png.good()) << shot;
    }
    nlohmann::json place = readJson(dir.str() + "/data/window.json");
    EXPECT_EQ(place["width"], 480); // the windowed size, not the fullscreen one
    EXPECT_EQ(place["height"], 640);
}

TEST(DesktopKeys, TheWindowOpensWhereItWasClosed) {
    if (const std::string why = whyNoXWindow(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempDir dir;
    // First run: a size given on the command line is kept.
    Outcome first = carrowdeen(dir, kInXvfb, "--window 420x700 --frames 3");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    nlohmann::json place = readJson(dir.str() + "/data/window.json");
    EXPECT_EQ(place["width"], 420);
    EXPECT_EQ(place["height"], 700);

    // The window was moved before it was closed; the next run opens there, that size.
    dir.write("data/window.json", R"({"x": 37, "y": 41, "width": 420, "height": 700})");
    Outcome second = carrowdeen(dir, kInXvfb, "--frames 3 --state-out state.json");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    nlohmann::json window = readJson(dir.str() + "/state.json")["window"];
    EXPECT_EQ(window["x"], 37);
    EXPECT_EQ(window["y"], 41);
    EXPECT_EQ(window["width"], 420);
    EXPECT_EQ(window["height"], 700);

    // A damaged file is set aside for the default place and replaced at the close.
    dir.write("data/window.json", "{\"x\": \"left\"");
    Outcome third = carrowdeen(dir, kInXvfb, "--frames 3 --state-out state.json");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_NE(third.output.find("does not hold a window place"), std::string::npos);
    EXPECT_EQ(readJson(dir.str() + "/state.json")["window"]["width"], 768);
    EXPECT_EQ(readJson(dir.str() + "/data/window.json")["width"], 768);
}

} // namespace
