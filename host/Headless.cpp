// The headless host: no window, exact 1/60 s frames that draw nothing (nothing is
// shown, so no quad is computed), a script (--script, --level), scripted touches, and
// the final state as JSON. Screenshots (--screenshot, a script's `screenshot`) draw
// the frame on show offscreen with the SDL renderer; nothing in a frame depends on
// whether or how it is drawn, so frames run without a renderer.
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FrameStats.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/DataFolderLock.h"
#include "engine/services/FileUtils.h"
#include "host/HostOptions.h"
#include "host/HostRun.h"

#include "driver/Autoplay.h"
#include "driver/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A touch script of more than this is not one anybody wrote.
constexpr std::size_t kMaxTouchScriptBytes = 16u * 1024u * 1024u;

// The match is exact and case-sensitive, so "Began" is refused. `phase` is written on a match and
// otherwise keeps the caller's value.
bool parsePhase(const std::string& word, eng::TouchPhase& phase) {
    static const std::pair<const char*, eng::TouchPhase> kPhases[] = {
        {"began", eng::TouchPhase::Began},
        {"moved", eng::TouchPhase::Moved},
        {"ended", eng::TouchPhase::Ended},
        {"cancelled", eng::TouchPhase::Cancelled},
    };
    for (const auto& [name, p] : kPhases) {
        if (word == name) {
            phase = p;
            return true;
        }
    }
    return false;
}

// An unreadable or oversized file gives an empty list after one log line; the run itself goes on
// without touches.
std::vector<ScriptedTouch> readTouches(const std::string& path, int frames) {
    std::string text;
    std::string error;
    if (!eng::FileUtils::readRegularFile(path, kMaxTouchScriptBytes, text, error)) {
        eng::logf("headless", "cannot read touch script %s: %s", path.c_str(), error.c_str());
        return {};
    }
    return parseTouchScript(text, path, frames);
}

} // namespace

std::vector<ScriptedTouch> parseTouchScript(const std::string& text, const std::string& path,
                                            int frames) {
    std::vector<ScriptedTouch> touches;
    std::istringstream in(text);
    std::string line;
    // `number` advances for blank, comment and skipped lines too, so the logged position is the
    // line's real place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Counting '\r' as blank lets an empty line of a CRLF file be skipped quietly instead of
        // being logged as malformed.
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ScriptedTouch t;
        std::string phase, extra;
        // A good line has exactly four fields: "10 began 300 900" passes, while "10 began 300 900
        // x" fails because `extra` can be read. The order matters, since the phase word and the
        // coordinates are checked after all four reads succeeded.
        if (!(fields >> t.frame >> phase >> t.location.x >> t.location.y) || (fields >> extra) ||
            !parsePhase(phase, t.phase) || !std::isfinite(t.location.x) ||
            !std::isfinite(t.location.y)) {
            eng::logf("headless",
                      "%s:%d: expected \"FRAME began|moved|ended|cancelled X Y\"; "
                      "line skipped",
                      path.c_str(), number);
            continue;
        }
        // The host's loop runs frames 1 to `frames`, so a touch outside that range would never be
        // queued. With `frames` 0, every well-formed line is skipped here.
        if (t.frame < 1 || t.frame > frames) {
            eng::logf("headless", "%s:%d: frame %d is outside 1..%d; line skipped", path.c_str(),
                      number, t.frame, frames);
            continue;
        }
        touches.push_back(t);
    }
    // The sort is stable because several touches may share a frame: a "began" and an "ended" both
    // on frame 12 must keep their order in the file.
    std::stable_sort(
        touches.begin(), touches.end(),
        [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    return touches;
}

namespace {

// Frames for the script: the director stepped by exactly 1/60 s; screenshots of
// the frame on show drawn offscreen.
class HeadlessFrames : public driver::FrameHost {
public:
    // The options are kept by reference, so they must outlive this object; the frame size is
    // copied.
    HeadlessFrames(eng::Size frameSize, const HostOptions& options)
        : frameSize_(frameSize), options_(options) {}

    // Returns false without running a frame once the game has asked to quit, which tells the
    // caller that no further frame will come.
    bool step() override {
        if (quitAsked(options_)) {
            return false;
        }
        eng::Director::getInstance()->mainLoop(kFrameSeconds);
        return true;
    }

    // No window: a focus change is the host's report that the app is hidden or back.
    bool focus(bool gained, std::string&) override {
        const std::function<void()>& report =
            gained ? options_.appForeground : options_.appBackground;
        if (report) {
            report();
        }
        return true;
    }

    // The offscreen renderer is made at the first screenshot and reused by later ones, so a run
    // that takes none never creates it here. On failure `error` holds the reason.
    bool screenshot(const std::string& path, std::string& error) override {
        if (eng::Director::getInstance()->getTotalFrames() == 0) {
            error = "no frame has run yet, nothing to save";
            return false;
        }
        if (!offscreen_) {
            offscreen_ = eng::SdlRenderer::createOffscreen(static_cast<int>(frameSize_.width),
                                                           static_cast<int>(frameSize_.height));
            if (!offscreen_) {
                error = "cannot draw offscreen";
                return false;
            }
        }
        eng::Director::getInstance()->render(*offscreen_);
        if (!offscreen_->saveLastFrame(path)) {
            error = "could not save the screenshot to " + path;
            return false;
        }
        return true;
    }

    // Scenes and textures go while the renderer still exists.
    void release() { offscreen_.reset(); }

private:
    eng::Size frameSize_;
    const HostOptions& options_;
    std::unique_ptr<eng::SdlRenderer> offscreen_;
};

// The bot plays after the script; its JSON lines go to --autoplay-out or stdout.
int runAutoplay(const HostOptions& options, driver::FrameHost& frameHost,
                driver::ScriptRunner& runner) {
    driver::Autoplay bot(frameHost, runner, options.autoplayOptions);
    if (options.autoplayOut.empty()) {
        return bot.run(std::cout) ? 0 : 1;
    }
    // The file is opened, and emptied, before the bot starts, so an unwritable path ends with code
    // 1 before anything is played.
    std::ofstream out(options.autoplayOut, std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "carrowdeen: cannot write %s\n", options.autoplayOut.c_str());
        return 1;
    }
    return bot.run(out) ? 0 : 1;
}

} // namespace

// replayFlags is joined directly to the height, so it must bring its own leading space. With
// 768x1024 and no flags the second line reads "#   carrowdeen --headless --window 768x1024
// --script THIS_FILE".
std::string recordingHeader(const HostOptions& options, eng::Size frameSize) {
    const int w = static_cast<int>(frameSize.width);
    const int h = static_cast<int>(frameSize.height);
    return "# A session recorded by carrowdeen --record. Play it again with\n"
           "#   carrowdeen --headless --window " +
           std::to_string(w) + "x" + std::to_string(h) + options.replayFlags +
           " --script THIS_FILE\n";
}

// Sets up folders, lock and director, then plays script, bot and scripted touches in that order,
// and finally writes the outputs. A nonzero code from one playing stage skips the later ones, but
// the outputs are still attempted.
int runHeadless(const HostOptions& options) {
    // Must come first, since the path to be locked is read back from FileUtils just below.
    useFolders(options);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // One game per data folder: a headless run on a folder in use does not start.
    eng::DataFolderLock lock;
    std::string lockError;
    const std::string dataFolder = files->getWritablePath();
    // With lockDataFolder off, the conditional yields Locked without calling acquire, so the run
    // continues and no folder is claimed.
    switch (options.lockDataFolder ? lock.acquire(dataFolder, lockError)
                                   : eng::DataFolderLock::Result::Locked) {
    case eng::DataFolderLock::Result::Locked:
        break;
    case eng::DataFolderLock::Result::InUse:
        std::fprintf(stderr,
                     "carrowdeen: the data folder %s is in use by another game; a headless run "
                     "does not start on it\n",
                     dataFolder.c_str());
        // A folder in use has its own exit code, 2, apart from the 1 used for failures during the
        // run. Nothing has been started yet, so there is nothing to tear down.
        return 2;
    case eng::DataFolderLock::Result::Failed:
        // Failing to lock is not the same as finding the folder in use: it is logged and the run
        // continues unlocked.
        eng::logf("headless", "the data folder is not locked: %s", lockError.c_str());
        break;
    }

    eng::Director* director = eng::Director::getInstance();
    director->setRenderer(nullptr);
    // The frame-time report times real drawing: every frame drawn offscreen.
    std::unique_ptr<eng::FrameStats> frameStats;
    std::unique_ptr<eng::SdlRenderer> timedRenderer;
    if (!options.frameStatsFile.empty()) {
        frameStats = std::make_unique<eng::FrameStats>();
        timedRenderer = eng::SdlRenderer::createOffscreen(
            static_cast<int>(options.frameSize.width), static_cast<int>(options.frameSize.height));
        // Without an offscreen renderer the statistics are still attached and written, but for
        // frames that draw nothing.
        if (timedRenderer) {
            director->setRenderer(timedRenderer.get());
        }
        director->setFrameStats(frameStats.get());
    }
    director->setFrameSize(options.frameSize);
    director->setAnimationInterval(kFrameSeconds);
    HeadlessFrames frameHost(options.frameSize, options);

    // A negative count becomes 0, which runs no frames after the script and leaves no valid frame
    // for a touch.
    const int frames = std::max(options.frames, 0);
    std::vector<ScriptedTouch> touches;
    if (!options.touchesFile.empty()) {
        touches = readTouches(options.touchesFile, frames);
    }

    startApp(options);
    ScriptedRun run(options, frameHost, options.frameSize);
    int code = run.runScript();
    if (code == 0 && options.autoplay) {
        code = runAutoplay(options, frameHost, run.runner());
    }

    // The touches are sorted and lie within 1..frames, so one forward cursor is enough. For frames
    // 3, 3, 5 it moves from 0 to 2 at frame 3 and from 2 to 3 at frame 5. Touches are queued
    // before the step so that the same frame can handle them.
    std::size_t next = 0;
    for (int frame = 1; code == 0 && frame <= frames && !quitAsked(options); ++frame) {
        for (; next < touches.size() && touches[next].frame == frame; ++next) {
            director->queueDesignTouch(touches[next].phase, 0, touches[next].location);
        }
        frameHost.step();
    }

    if (quitAsked(options) && options.appBackground) {
        options.appBackground(); // the game leaves as a closed window does
    }
    // Runs whatever the code is, so a failed script still leaves its recording and state behind.
    // It follows the background call, so the state shows what that call changed.
    code = run.finish(code);
    std::string error;
    // Has to happen before resetAll below, because the picture is drawn from the director's
    // current scene.
    if (!options.screenshot.empty() && !frameHost.screenshot(options.screenshot, error)) {
        std::fprintf(stderr, "carrowdeen: --screenshot: %s\n", error.c_str());
        code = 1;
    }
    if (frameStats) {
        // The director holds a plain pointer to the statistics, so it is cleared before they are
        // evaluated and destroyed.
        director->setFrameStats(nullptr);
        // The size passed is four bytes per pixel: 768 x 1024 gives 3,145,728 bytes.
        frameStats->measureCopyFloor(static_cast<std::size_t>(options.frameSize.width) *
                                     static_cast<std::size_t>(options.frameSize.height) * 4);
        std::ofstream out(options.frameStatsFile, std::ios::trunc);
        if (!(out << frameStats->toJson() << '\n')) {
            std::fprintf(stderr, "carrowdeen: --frame-stats: cannot write %s\n",
                         options.frameStatsFile.c_str());
            code = 1;
        }
    }
    // Clears the director's plain pointer to timedRenderer. The renderer is a local, so it lives
    // on through resetAll and goes when the function returns, as does the data folder lock.
    director->setRenderer(nullptr);
    eng::lifecycle::resetAll();
    frameHost.release();
    return code;
}

} // namespace host
