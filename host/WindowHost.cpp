#include "host/WindowHost.h"
#include "host/HostRun.h"
#include "host/WindowPlace.h"

#include "app/AppDelegate.h"

#include "driver/ScriptRunner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FrameClock.h"
#include "engine/core/StateDump.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/DataFolderLock.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

namespace host {

namespace {
constexpr const char* kTag = "window";
// The atlas frame the window's icon is made from.
constexpr const char* kIconFrame = "pet_dog_0.png";
constexpr const char* kDumpSection = "window";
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
// The window's icon: the dog pet from the game's atlas (loaded with the atlases at
// start-up). Without it the window keeps the system's icon.
void setWindowIcon(SDL_Window* window) {
    eng::SpriteFrame* frame =
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(kIconFrame);
    if (frame == nullptr || frame->getTexture() == nullptr) {
        eng::logf(kTag, "no %s in the atlases; the window has no icon of its own", kIconFrame);
        return;
    }
    const eng::Image& sheet = frame->getTexture()->image();
    const eng::Rect& r = frame->getRectInPixels();
    const int w = static_cast<int>(r.size.width);
    const int h = static_cast<int>(r.size.height);
    const int rx = static_cast<int>(r.origin.x);
    const int ry = static_cast<int>(r.origin.y);
    if (w <= 0 || h <= 0) {
        return;
    }
    eng::Image icon(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A rotated frame lies on the sheet turned a quarter clockwise.
            icon.set(x, y,
                     frame->isRotated() ? sheet.at(rx + h - 1 - y, ry + x)
                                        : sheet.at(rx + x, ry + y));
        }
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (surface == nullptr) {
        eng::logf(kTag, "cannot make the window's icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface); // SDL copies the pixels
    SDL_FreeSurface(surface);
}

// One frame in the window: the window's events (the mouse is the finger), the
// frame, then pacing. A script's frames go through it too, so a person can watch a
// script play; they advance exactly one animation interval each, as headless, so a
// script plays out the same way. The player's frames after it run in real time:
// each advances the game by the time that passed (FrameClock).
//
// Keys: Escape and the mouse's back button are the Back key; F11 toggles
// fullscreen. Losing the focus or being minimised sends the game to the
// background; the focus back (or the window restored) brings it back. Closing the
// window sends the game to the background too (what it saves then is saved), then
// the run ends; so does the game asking to quit.
class WindowFrames : public driver::FrameHost {
public:
    WindowFrames(SDL_Window* window, eng::SdlRenderer& renderer, const HostOptions& options)
        : window_(window), renderer_(renderer), options_(options),
          now_(eng::FrameClock::systemClock()),
          clock_(options.windowClock ? options.windowClock : now_,
                 eng::Director::getInstance()->getAnimationInterval()),
          nextDue_(now_()), drawable_(renderer.outputSize()) {
        noteWindowedPlace();
    }

    bool quit() const { return quit_; }
    // From now on frames advance by the time that passed.
    void runInRealTime() { realTime_ = true; }
    // The size and position the window has when not fullscreen.
    const WindowPlace& windowedPlace() const { return windowed_; }
    bool isFullscreen() const {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    bool step() override {
        pollEvents();
        if (!quit_ && quitAsked(options_)) {
            leave();
        }
        if (quit_) {
            return false;
        }
        // A size change the window's events did not tell (a window manager's own
        // fullscreen, a late resize) is taken before the frame, so it fills the window.
        if (renderer_.outputSize() != drawable_) {
            frameChanged();
        }
        eng::Director* director = eng::Director::getInstance();
        const double interval = director->getAnimationInterval();
        const double passed = clock_.nextDelta(); // read every frame, so it stays current
        director->mainLoop(realTime_ ? passed : interval);
        // With vsync the present waits for the display; without it, wait for the frame's
        // turn. (In the background the loop draws nothing, so it always waits.)
        if (!pacedByDisplay() || !director->isAnimating()) {
            waitForNextFrame(interval);
        } else {
            nextDue_ = now_();
        }
        noteFrameTime(interval);
        return true;
    }

    // The frame intervals seen so far, in milliseconds (with --frame-times).
    const std::vector<double>& frameTimes() const { return frameTimes_; }

    bool screenshot(const std::string& path, std::string& error) override {
        if (!renderer_.saveLastFrame(path)) {
            error = "could not save the screenshot to " + path + " (no frame shown yet?)";
            return false;
        }
        return true;
    }

    // A script's keys and focus changes go through the window's own events.
    bool key(driver::Key key, std::string& error) override {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key == driver::Key::Back ? SDLK_ESCAPE : SDLK_F11;
        e.key.keysym.scancode = key == driver::Key::Back ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_F11;
        return push(e, error);
    }
    bool focus(bool gained, std::string& error) override {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        return push(e, error);
    }

    // The run ends: the game goes to the background as when the window is closed.
    void leave() {
        if (options_.appBackground) {
            options_.appBackground();
        }
        quit_ = true;
    }

    nlohmann::json dumpState() const {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        return {{"x", x},
                {"y", y},
                {"width", w},
                {"height", h},
                {"fullscreen", isFullscreen()},
                {"windowed",
                 {{"x", windowed_.x},
                  {"y", windowed_.y},
                  {"width", windowed_.width},
                  {"height", windowed_.height}}}};
    }

private:
    static bool push(SDL_Event& e, std::string& error) {
        if (SDL_PushEvent(&e) < 0) {
            error = std::string("the window did not take the event: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    // Frames fall due one interval apart, on a schedule of their own: a sleep in whole
    // milliseconds to just short of the time, then a yielding wait for the rest, so
    // the intervals are even and average exactly the animation interval. A frame a
    // little late is made up by the next one; one well late (by a quarter interval)
    // does not make the next ones hurry: the schedule starts again from it.
    void waitForNextFrame(double interval) {
        constexpr double kSpinSeconds = 0.002; // the sleep's own slack
        nextDue_ += interval;
        for (double left = nextDue_ - now_(); left > 0.0; left = nextDue_ - now_()) {
            if (left > kSpinSeconds) {
                SDL_Delay(static_cast<Uint32>((left - kSpinSeconds) * 1000.0));
            } else {
                std::this_thread::yield();
            }
        }
        const double now = now_();
        if (now - nextDue_ > interval / 4.0) {
            nextDue_ = now; // well late (a slow frame, a sleep that overslept): start again
        }
    }

    // The display paces the frames when the renderer presents with vsync and the
    // present really waits for it (a virtual display may accept vsync and not wait).
    bool pacedByDisplay() const { return renderer_.hasVsync() && !vsyncIgnored_; }

    // Notes the time since the last frame ended; a second of frames that mostly came
    // much sooner than the interval means the present does not wait for the display.
    void noteFrameTime(double interval) {
        constexpr int kSample = 60;
        const double now = now_();
        const double seconds = lastFrameEnd_ > 0.0 ? now - lastFrameEnd_ : -1.0;
        lastFrameEnd_ = now;
        if (seconds < 0.0) {
            return;
        }
        if (!options_.frameTimesFile.empty()) {
            frameTimes_.push_back(seconds * 1000.0);
        }
        if (!pacedByDisplay()) {
            return;
        }
        ++sampled_;
        shortFrames_ += seconds < 0.8 * interval ? 1 : 0;
        if (sampled_ == kSample) {
            if (shortFrames_ > kSample / 2) {
                vsyncIgnored_ = true;
                nextDue_ = now;
                eng::logf(kTag, "the display does not pace the frames; the clock does");
            }
            sampled_ = shortFrames_ = 0;
        }
    }

    void noteWindowedPlace() {
        if (isFullscreen()) {
            return;
        }
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    }

    void toggleFullscreen() {
        const bool full = isFullscreen();
        if (!full) {
            noteWindowedPlace();
            // Without a window manager nothing gives the window the screen's size, yet
            // the window reports it: it is given that size itself first, so what is
            // drawn for the reported size fills the window.
            SDL_Rect screen;
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
                SDL_SetWindowPosition(window_, screen.x, screen.y);
                SDL_SetWindowSize(window_, screen.w, screen.h);
            }
        }
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            eng::logf(kTag, "cannot %s fullscreen: %s", full ? "leave" : "go", SDL_GetError());
            return;
        }
        if (full && windowed_.width > 0) {
            // Some window managers (and none at all) leave the window at the screen's
            // size: it takes back its own.
            SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        eng::logf(kTag, "%s", full ? "windowed" : "fullscreen");
        frameChanged();
    }

    void frameChanged() {
        drawable_ = renderer_.outputSize();
        eng::Director::getInstance()->setFrameSize(drawable_);
    }

    void background() {
        cancelTouch();
        if (options_.appBackground) {
            options_.appBackground();
        }
    }
    void foreground() {
        if (options_.appForeground) {
            options_.appForeground();
        }
    }
    void back() {
        if (options_.appBack) {
            options_.appBack();
        }
    }

    // A finger held when the window goes away is cancelled.
    void cancelTouch() {
        if (mouseDown_) {
            mouseDown_ = false;
            SDL_CaptureMouse(SDL_FALSE);
            eng::Director::getInstance()->queueTouch(eng::TouchPhase::Cancelled, 0, {0.f, 0.f});
        }
    }

    void windowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            frameChanged();
            noteWindowedPlace();
            break;
        case SDL_WINDOWEVENT_MOVED:
            noteWindowedPlace();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            background();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            foreground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            leave();
            break;
        default:
            break;
        }
    }

    void pollEvents() {
        eng::Director* director = eng::Director::getInstance();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                if (!quit_) {
                    leave();
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat != 0) {
                    break; // a held key is one press
                }
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    back();
                } else if (e.key.keysym.sym == SDLK_F11) {
                    toggleFullscreen();
                }
                break;
            case SDL_WINDOWEVENT:
                windowEvent(e.window);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_X1) {
                    back();
                } else if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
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
    double nextDue_;
    double lastFrameEnd_ = 0.0;
    int sampled_ = 0;
    int shortFrames_ = 0;
    bool vsyncIgnored_ = false;
    std::vector<double> frameTimes_;
    eng::Size drawable_;
    WindowPlace windowed_;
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
    // The data folder may be missing (it is made), but what is there must be a folder.
    if (!options.dataDir.empty() && fs::exists(fs::path(options.dataDir), ec) &&
        !fs::is_directory(fs::path(options.dataDir), ec)) {
        std::fprintf(stderr, "%s: --data-dir %s is not a folder (%s is there)\n", program,
                     options.dataDir.c_str(),
                     eng::FileUtils::describeEntry(options.dataDir).c_str());
        return false;
    }
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--state-out", &options.stateOut},
        {"--screenshot", &options.screenshot},
        {"--record", &options.recordFile}};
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
               options.frameSizeGiven = true;
           },
           "Window (and headless frame) size in pixels, WIDTHxHEIGHT (default: the size the "
           "window had when last closed, else 768x1024)")
        ->type_name("WxH");
    app.add_option("--screenshot", options.screenshot,
                   "Save the last frame of the run as a PNG file (window or headless)")
        ->type_name("FILE");
    app.add_flag("--verbose", options.verbose,
                 "Write the game's debug lines to the log too (what it does step by step)");
    app.add_option("--frame-times", options.frameTimesFile,
                   "In a window: write the time between frames, one line a frame in "
                   "milliseconds, to FILE when the run ends (tools/frame-pacing reads it)")
        ->type_name("FILE");
}

int runWindowHost(const HostOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "carrowdeen: the window host cannot start video: %s (try --headless)\n",
                     SDL_GetError());
        return 1;
    }
    useFolders(options);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string dataFolder = files->getWritablePath();
    // One game per data folder. A second one plays on in a private copy of the folder
    // and saves nothing: the other game's progress and temporaries are left alone.
    eng::DataFolderLock lock;
    eng::PrivateDataCopy unsaved;
    std::string lockError;
    switch (options.lockDataFolder ? lock.acquire(dataFolder, lockError)
                                   : eng::DataFolderLock::Result::Locked) {
    case eng::DataFolderLock::Result::Locked:
        break;
    case eng::DataFolderLock::Result::InUse: {
        const std::string copy = unsaved.make(dataFolder, lockError);
        if (copy.empty()) {
            std::fprintf(stderr,
                         "carrowdeen: the data folder %s is in use by another game, and a "
                         "private copy could not be made (%s)\n",
                         dataFolder.c_str(), lockError.c_str());
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return 2;
        }
        std::fprintf(stderr,
                     "carrowdeen: the data folder %s is in use by another game; this game "
                     "plays without saving (nothing it does is kept)\n",
                     dataFolder.c_str());
        files->setWritablePath(copy);
        dataFolder = files->getWritablePath();
        break;
    }
    case eng::DataFolderLock::Result::Failed:
        eng::logf("window", "the data folder is not locked: %s", lockError.c_str());
        break;
    }

    // The window opens where it was last closed; --window sets its size.
    int width = static_cast<int>(options.frameSize.width);
    int height = static_cast<int>(options.frameSize.height);
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    if (std::optional<WindowPlace> place = loadWindowPlace(dataFolder)) {
        x = place->x;
        y = place->y;
        if (!options.frameSizeGiven) {
            width = place->width;
            height = place->height;
        }
    }
    SDL_Window* window = SDL_CreateWindow(AppDelegate::kViewName, x, y, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "carrowdeen: the window host cannot open a window: %s\n",
                     SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    if (!unsaved.path().empty()) {
        const std::string title = std::string(AppDelegate::kViewName) + " (not saving)";
        SDL_SetWindowTitle(window, title.c_str());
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

    // A player hears the game; without a sound device the mixer plays silently.
    eng::AudioEngine::useSdlMixer();

    eng::Director* director = eng::Director::getInstance();
    eng::Size drawable = renderer->outputSize();
    director->setFrameSize(drawable);
    director->setRenderer(renderer.get());
    startApp(options);
    setWindowIcon(window);

    WindowFrames frames(window, *renderer, options);
    eng::statedump::setSection(kDumpSection, [&frames] { return frames.dumpState(); });
    ScriptedRun run(options, frames, drawable);
    int code = run.runScript();
    // After the script the player has the window, in real time, until it is closed
    // (or for --frames more frames). A recorded session keeps exact 1/60 s frames, so
    // that it plays again the same.
    if (!run.recording()) {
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

    code = run.finish(code);
    if (!options.screenshot.empty() && !renderer->saveLastFrame(options.screenshot)) {
        std::fprintf(stderr, "carrowdeen: could not save the screenshot to %s\n",
                     options.screenshot.c_str());
        code = 1;
    }
    if (!options.frameTimesFile.empty()) {
        if (FILE* f = std::fopen(options.frameTimesFile.c_str(), "w")) {
            for (double ms : frames.frameTimes()) {
                std::fprintf(f, "%.3f\n", ms);
            }
            std::fclose(f);
        } else {
            std::fprintf(stderr, "carrowdeen: cannot write the frame times to %s\n",
                         options.frameTimesFile.c_str());
            code = 1;
        }
    }
    saveWindowPlace(dataFolder, frames.windowedPlace());
    eng::statedump::removeSection(kDumpSection);
    director->setRenderer(nullptr);
    eng::lifecycle::resetAll(); // scenes and textures go while the renderer still exists
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}

} // namespace host
