// The samples executable run end to end (its path comes from the build).
#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

int runSamples(const std::string& args, std::string& output, const std::string& env = "") {
#ifdef CARROWDEEN_SAMPLES_BIN
    const char* bin = CARROWDEEN_SAMPLES_BIN;
#else
    const char* bin = nullptr;
    ADD_FAILURE() << "built without the samples executable";
    return -1;
#endif
    return testsupport::runCommand(env + " '" + bin + "' " + args + " --resources '" +
                                       testsupport::resourcesPath() + "'",
                                   output);
}

TEST(Samples, ListNamesEverySample) {
    std::string out;
    ASSERT_EQ(runSamples("--list", out), 0) << out;
    EXPECT_NE(out.find("easing"), std::string::npos) << out;
    EXPECT_NE(out.find("pile"), std::string::npos) << out;
    EXPECT_NE(out.find("ui"), std::string::npos) << out;
}

TEST(Samples, UnknownSampleIsAnError) {
    std::string out;
    EXPECT_EQ(runSamples("no_such_sample --headless --frames 1", out), 2);
    EXPECT_NE(out.find("no_such_sample"), std::string::npos) << out;
}

TEST(Samples, HeadlessWithoutFramesIsAnError) {
    std::string out;
    EXPECT_EQ(runSamples("ui --headless --screenshot never.png", out), 2);
    EXPECT_NE(out.find("--frames"), std::string::npos) << out;
}

// An empty folder name never falls back to the player's own data folder.
TEST(Samples, EmptyDataDirIsRefused) {
    std::string out;
    EXPECT_EQ(runSamples("pile --headless --frames 1 --data-dir ''", out), 2);
    EXPECT_NE(out.find("--data-dir"), std::string::npos) << out;
}

class SampleScreenshot : public ::testing::TestWithParam<const char*> {};

// Each sample renders headless to a full-size PNG with real content in it.
TEST_P(SampleScreenshot, RendersAPictureWithContent) {
    testsupport::TempDir dir;
    std::string shot = dir.str() + "/shot.png";
    std::string out;
    ASSERT_EQ(runSamples(std::string(GetParam()) + " --headless --frames 20 --data-dir '" +
                             dir.str() + "' --screenshot '" + shot + "'",
                         out),
              0)
        << out;
    std::optional<eng::Image> img = eng::Image::load(shot);
    ASSERT_TRUE(img) << out;
    EXPECT_EQ(img->width, 768);
    EXPECT_EQ(img->height, 1024);
    std::set<uint32_t> colours;
    for (int y = 0; y < img->height; y += 7) {
        for (int x = 0; x < img->width; x += 7) {
            eng::Color4B c = img->at(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    }
    EXPECT_GT(colours.size(), 50u) << "the picture looks empty";
    // No missing art or fonts.
    EXPECT_EQ(out.find("not found"), std::string::npos) << out;
    EXPECT_EQ(out.find("no sprite frame"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Each, SampleScreenshot,
                         ::testing::Values("easing", "pets", "pile", "popup", "ui"));

// Only the last frame is drawn for the screenshot: a popup still growing in after
// one frame looks different from the same popup sixty frames on.
TEST(Samples, ScreenshotShowsTheLastFrame) {
    testsupport::TempDir dir;
    auto shoot = [&](int frames) {
        std::string shot = dir.str() + "/shot" + std::to_string(frames) + ".png";
        std::string out;
        EXPECT_EQ(runSamples("popup --headless --frames " + std::to_string(frames) +
                                 " --data-dir '" + dir.str() + "' --screenshot '" + shot + "'",
                             out),
                  0)
            << out;
        return eng::Image::load(shot);
    };
    std::optional<eng::Image> first = shoot(1), later = shoot(60), again = shoot(60);
    ASSERT_TRUE(first && later && again);
    EXPECT_NE(first->pixels, later->pixels);
    EXPECT_EQ(later->pixels, again->pixels);
}

} // namespace

namespace {

// A software window (SDL's dummy video driver has no GPU) and a headless run draw
// with the same rasteriser: their screenshots of the same frame are identical. The
// window's first frame advances by the nominal 1/60 s, exactly as headless, and at
// 1024 × 768 both show the game pillarboxed in its portrait frame.
TEST(Samples, ASoftwareWindowDrawsExactlyWhatTheHeadlessRunDraws) {
    for (const char* size : {"768x1024", "1024x768", "600x1200"}) {
        SCOPED_TRACE(size);
        testsupport::TempDir dir;
        auto shoot = [&](const std::string& env, const std::string& mode, const std::string& name) {
            std::string shot = dir.str() + "/" + name + ".png";
            std::string out;
            EXPECT_EQ(runSamples("pets " + mode + " --frames 1 --window " + size + " --data-dir '" +
                                     dir.str() + "' --screenshot '" + shot + "'",
                                 out, env),
                      0)
                << out;
            return eng::Image::load(shot);
        };
        std::optional<eng::Image> headless = shoot("", "--headless", "headless");
        std::optional<eng::Image> window = shoot("SDL_VIDEODRIVER=dummy", "", "window");
        ASSERT_TRUE(headless && window);
        EXPECT_EQ(headless->width, window->width);
        EXPECT_EQ(headless->height, window->height);
        EXPECT_TRUE(headless->pixels == window->pixels) << "the two pictures differ";
    }
}

} // namespace
