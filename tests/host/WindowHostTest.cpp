// --window and --screenshot, run through the carrowdeen executable (CTest sets
// CARROWDEEN_BIN). The window runs on SDL's dummy video driver: no display needed.
#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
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
    std::string cmd = env + " '" + bin + "' " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "popen failed";
        return -1;
    }
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
        output.append(buf.data(), n);
    }
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string commonArgs(const TempDir& dir) {
    return "--data-dir '" + dir.str() + "/data' --resources '" + testsupport::resourcesPath() + "'";
}

TEST(WindowHost, HeadlessScreenshotHasTheFrameSize) {
    TempDir dir;
    std::string out;
    std::string shot = dir.str() + "/shot.png";
    int code = runCarrowdeen(
        "", "--headless --frames 3 --window 200x300 --screenshot '" + shot + "' " + commonArgs(dir),
        out);
    ASSERT_EQ(code, 0) << out;
    std::optional<eng::Image> img = eng::Image::load(shot);
    ASSERT_TRUE(img) << out;
    EXPECT_EQ(img->width, 200);
    EXPECT_EQ(img->height, 300);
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
    TempDir dir;
    std::string out;
    std::string shot = dir.str() + "/win.png";
    int code = runCarrowdeen(
        "SDL_VIDEODRIVER=dummy",
        "--frames 3 --window 120x160 --screenshot '" + shot + "' " + commonArgs(dir), out);
    ASSERT_EQ(code, 0) << out;
    std::optional<eng::Image> img = eng::Image::load(shot);
    ASSERT_TRUE(img) << out;
    EXPECT_EQ(img->width, 120);
    EXPECT_EQ(img->height, 160);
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
