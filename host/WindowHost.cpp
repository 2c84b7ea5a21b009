#include "host/WindowHost.h"

#include "frame/AppDelegate.h"

#include "driver/GameState.h"
#include "driver/Recorder.h"
#include "driver/ScriptRunner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FrameClock.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

namespace host {

namespace {
constexpr int kMinWindow = 16;
constexpr int kMaxWindow = 8192;

bool parseDimension(std::string_view s, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < kMinWindow || v > kMaxWindow) {
        return false;
    }
    out = v;
    return true;
}

// Window points to the drawable's pixels (they differ on high-density displays).
eng::Vec2 toPixels(SDL_Window* window, int x, int y, eng::Size drawable) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    float sx = w > 0 ? drawable.width / static_cast<float>(w) : 1.f;
    float sy = h > 0 ? drawable.height / static_cast<float>(h) : 1.f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}
// One frame in the window: the window's events (the mouse is the finger), the
// frame, then pacing. A script's frames go through it too, so a person can watch a
// script play; they advance exactly one animation interval each, as headless, so a
// script plays out the same way. The player's frames after it run in real time:
// each advances the game by the time that passed (FrameClock).
class WindowFrames : public driver::FrameHost {
public:
    WindowFrames(SDL_Window* window, eng::SdlRenderer& renderer, const HostOptions& options)
        : window_(window), renderer_(renderer), options_(options),
          now_(eng::FrameClock::systemClock()),
          clock_(options.windowClock ? options.windowClock : now_,
                 eng::Director::getInstance()->getAnimationInterval()),
          frameStart_(now_()), drawable_(renderer.outputSize()) {}

    bool quit() const { return quit_; }
    // From now on frames advance by the time that passed.
    void runInRealTime() { realTime_ = true; }

    bool step() override {
        pollEvents();
        if (quit_) {
            return false;
        }
        eng::Director* director = eng::Director::getInstance();
        const double interval = director->getAnimationInterval();
        const double passed = clock_.nextDelta(); // read every frame, so it stays current
        director->mainLoop(realTime_ ? passed : interval);
        // With vsync the present waits for the display; without it, wait out the rest
        // of the animation interval so the loop does not spin.
        if (!renderer_.hasVsync()) {
            const double elapsed = now_() - frameStart_;
            if (elapsed < interval) {
                SDL_Delay(static_cast<Uint32>((interval - elapsed) * 1000.0));
            }
        }
        frameStart_ = now_();
        return true;
    }

    bool screenshot(const std::string& path, std::string& error) override {
        if (!renderer_.saveLastFrame(path)) {
            error = "could not save the screenshot to " + path + " (no frame shown yet?)";
            return false;
        }
        return true;
    }

private:
    void pollEvents() {
        eng::Director* director = eng::Director::getInstance();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) {
                    quit_ = true;
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    drawable_ = renderer_.outputSize();
                    director->setFrameSize(drawable_);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (options_.appBackground) {
                        options_.appBackground();
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    if (options_.appForeground) {
                        options_.appForeground();
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                    mouseDown_ = false;
                    SDL_CaptureMouse(SDL_FALSE);
                    director->queueTouch(eng::TouchPhase::Cancelled, 0, {0.f, 0.f});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    SDL_CaptureMouse(SDL_TRUE); // the release arrives even outside the window
                    director->queueTouch(eng::TouchPhase::Began, 0,
                                         toPixels(window_, e.button.x, e.button.y, drawable_));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) {
                    director->queueTouch(eng::TouchPhase::Moved, 0,
                                         toPixels(window_, e.motion.x, e.motion.y, drawable_));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    SDL_CaptureMouse(SDL_FALSE);
                    director->queueTouch(eng::TouchPhase::Ended, 0,
                                         toPixels(window_, e.button.x, e.button.y, drawable_));
                }
                break;
            default:
                break;
            }
        }
    }

    SDL_Window* window_;
    eng::SdlRenderer& renderer_;
    const HostOptions& options_;
    eng::FrameClock::Clock now_;
    eng::FrameClock clock_;
    double frameStart_;
    eng::Size drawable_;
    bool realTime_ = false;
    bool mouseDown_ = false;
    bool quit_ = false;
};

} // namespace

CLI::Validator nonEmptyPath() {
    return CLI::Validator(
        [](std::string& value) {
            return value.empty() ? std::string("an empty path is not a folder or a file")
                                 : std::string();
        },
        "PATH");
}

bool checkRunPaths(const HostOptions& options, const char* program) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resources(options.resourcesDir);
    if (!fs::is_regular_file(resources / "hd" / "maps.plist", ec) ||
        !fs::is_directory(resources / "anims", ec)) {
        std::fprintf(stderr,
                     "%s: --resources %s does not hold the game's assets (hd/maps.plist and "
                     "anims/ are missing)\n",
                     program, options.resourcesDir.c_str());
        return false;
    }
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--state-out", &options.stateOut}, {"--screenshot", &options.screenshot}};
    for (const auto& [flag, path] : outputs) {
        if (path->empty()) {
            continue;
        }
        fs::path folder = fs::absolute(fs::path(*path), ec).parent_path();
        if (ec || !fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "%s: %s %s: the folder %s does not exist\n", program, flag,
                         path->c_str(), folder.string().c_str());
            return false;
        }
    }
    return true;
}

bool parseWindowSize(const std::string& text, eng::Size& out) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    int w = 0, h = 0;
    if (!parseDimension(std::string_view(text).substr(0, x), w) ||
        !parseDimension(std::string_view(text).substr(x + 1), h)) {
        return false;
    }
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

void addDisplayOptions(CLI::App& app, HostOptions& options) {
    app.add_option_function<std::string>(
           "--window",
           [&options](const std::string& text) {
               if (!parseWindowSize(text, options.frameSize)) {
                   throw CLI::ValidationError("--window",
                                              "expected WIDTHxHEIGHT, each 16 to 8192 pixels");
               }
           },
           "Window (and headless frame) size in pixels, WIDTHxHEIGHT (default 768x1024)")
        ->type_name("WxH");
    app.add_option("--screenshot", options.screenshot,
                   "Save the last frame of the run as a PNG file (window or headless)")
        ->type_name("FILE");
}

int runWindowHost(const HostOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "carrowdeen: the window host cannot start video: %s (try --headless)\n",
                     SDL_GetError());
        return 1;
    }
    const int width = static_cast<int>(options.frameSize.width);
    const int height = static_cast<int>(options.frameSize.height);
    SDL_Window* window =
        SDL_CreateWindow(AppDelegate::kViewName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "carrowdeen: the window host cannot open a window: %s\n",
                     SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    std::unique_ptr<eng::SdlRenderer> renderer = eng::SdlRenderer::createForWindow(window);
    if (!renderer) {
        std::fprintf(stderr, "carrowdeen: the window host cannot draw into its window: %s\n",
                     SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    bool scriptShoots = false;
    for (const driver::Command& c : options.script.commands) {
        scriptShoots = scriptShoots || c.kind == driver::CommandKind::Screenshot;
    }
    renderer->setCaptureFrames(!options.screenshot.empty() || scriptShoots);

    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(options.resourcesDir);
    files->setWritablePath(options.dataDir);
    // A player hears the game; without a sound device the mixer plays silently.
    eng::AudioEngine::useSdlMixer();

    eng::Director* director = eng::Director::getInstance();
    eng::Size drawable = renderer->outputSize();
    director->setFrameSize(drawable);
    director->setRenderer(renderer.get());
    if (options.appStart) {
        options.appStart();
    } else {
        director->runWithScene(eng::Scene::create());
    }

    WindowFrames frames(window, *renderer, options);
    int code = 0;
    driver::ScriptRunner runner(frames, options.scriptName);
    std::unique_ptr<driver::Recorder> recorder;
    if (!options.recordFile.empty()) {
        recorder = std::make_unique<driver::Recorder>(recordingHeader(options, drawable));
        recorder->attach();
        runner.setRecorder(recorder.get());
    }
    driver::RunResult result = runner.run(options.script);
    if (!result.ok) {
        std::fprintf(stderr, "carrowdeen: %s\n", result.message.c_str());
        code = 1;
    }
    // After the script the player has the window, in real time, until it is closed
    // (or for --frames more frames). A recorded session keeps exact 1/60 s frames, so
    // that it plays again the same.
    if (!recorder) {
        frames.runInRealTime();
    }
    for (int framesRun = 0; code == 0 && !frames.quit();) {
        if (!frames.step()) {
            break;
        }
        ++framesRun;
        if (options.frames > 0 && framesRun >= options.frames) {
            break;
        }
    }

    std::string error;
    if (recorder && !recorder->write(options.recordFile, error)) {
        std::fprintf(stderr, "carrowdeen: %s\n", error.c_str());
        code = 1;
    }
    if (!options.stateOut.empty() && !driver::writeState(options.stateOut, error)) {
        std::fprintf(stderr, "carrowdeen: %s\n", error.c_str());
        code = 1;
    }
    if (!options.screenshot.empty() && !renderer->saveLastFrame(options.screenshot)) {
        std::fprintf(stderr, "carrowdeen: could not save the screenshot to %s\n",
                     options.screenshot.c_str());
        code = 1;
    }
    director->setRenderer(nullptr);
    eng::lifecycle::resetAll(); // scenes and textures go while the renderer still exists
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}

} // namespace host
