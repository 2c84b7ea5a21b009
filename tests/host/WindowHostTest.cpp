// --window and --screenshot, run through the carrowdeen executable (CTest sets
// CARROWDEEN_BIN). The window runs on SDL's dummy video driver: no display needed.
#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using testsupport::TempDir;

int runCarrowdeen(const std::string& env, const std::string& args, std::string& output) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return -1;
    }
    return testsupport::runCommand(env + " '" + bin + "' " + args, output);
}

std::string commonArgs(const TempDir& dir) {
    return "--data-dir '" + dir.str() + "/data' --resources '" + testsupport::resourcesPath() + "'";
}

// Runs the executable with `args`, saving its last frame into a fresh folder, and
// checks the picture is `width` x `height`.
void expectScreenshotOfSize(const std::string& env, const std::string& args, int width,
                            int height) {
    TempDir dir;
    std::string out;
    std::string shot = dir.str() + "/shot.png";
    int code = runCarrowdeen(env, args + " --screenshot '" + shot + "' " + commonArgs(dir), out);
    ASSERT_EQ(code, 0) << out;
    std::optional<eng::Image> img = eng::Image::load(shot);
    ASSERT_TRUE(img) << out;
    EXPECT_EQ(img->width, width);
    EXPECT_EQ(img->height, height);
}

TEST(WindowHost, HeadlessScreenshotHasTheFrameSize) {
    expectScreenshotOfSize("", "--headless --frames 3 --window 200x300", 200, 300);
}

TEST(WindowHost, HeadlessScreenshotWithoutFramesFails) {
    TempDir dir;
    std::string out;
    int code = runCarrowdeen(
        "", "--headless --frames 0 --screenshot '" + dir.str() + "/s.png' " + commonArgs(dir), out);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("screenshot"), std::string::npos) << out;
}

TEST(WindowHost, WindowRunsItsFramesAndSavesTheLastOne) {
    expectScreenshotOfSize("SDL_VIDEODRIVER=dummy", "--frames 3 --window 120x160", 120, 160);
}

TEST(WindowHost, NoVideoDeviceIsReported) {
    TempDir dir;
    std::string out;
    int code =
        runCarrowdeen("SDL_VIDEODRIVER=no_such_driver", "--frames 1 " + commonArgs(dir), out);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("window host"), std::string::npos) << out;
}

} // namespace
