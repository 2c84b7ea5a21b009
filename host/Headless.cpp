// The headless host: no window, exact 1/60 s frames through the null renderer,
// scripted touches, and the final state as JSON. With --screenshot the last frame
// is drawn offscreen by the SDL renderer; nothing in a frame depends on which
// renderer draws it, so the frames before it go through the null renderer.
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/SceneDump.h"
#include "engine/core/StateDump.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "host/HostOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A touch script of more than this is not one anybody wrote.
constexpr std::size_t kMaxTouchScriptBytes = 16u * 1024u * 1024u;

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
    for (int number = 1; std::getline(in, line); ++number) {
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ScriptedTouch t;
        std::string phase, extra;
        if (!(fields >> t.frame >> phase >> t.location.x >> t.location.y) || (fields >> extra) ||
            !parsePhase(phase, t.phase) || !std::isfinite(t.location.x) ||
            !std::isfinite(t.location.y)) {
            eng::logf("headless",
                      "%s:%d: expected \"FRAME began|moved|ended|cancelled X Y\"; "
                      "line skipped",
                      path.c_str(), number);
            continue;
        }
        if (t.frame < 1 || t.frame > frames) {
            eng::logf("headless", "%s:%d: frame %d is outside 1..%d; line skipped", path.c_str(),
                      number, t.frame, frames);
            continue;
        }
        touches.push_back(t);
    }
    std::stable_sort(
        touches.begin(), touches.end(),
        [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    return touches;
}

namespace {

bool writeState(const std::string& path, int frames) {
    eng::Director* director = eng::Director::getInstance();
    nlohmann::json state = eng::statedump::collect();
    state["frames"] = frames;
    state["scene"] = eng::statedump::nodeTree(director->getRunningScene());
    std::error_code ec;
    std::filesystem::path target = std::filesystem::absolute(path, ec);
    if (ec) {
        eng::logf("headless", "bad state path %s", path.c_str());
        return false;
    }
    return eng::FileUtils::getInstance()->writeStringToFile(state.dump(2) + "\n", target.string());
}

} // namespace

int runHeadless(const HostOptions& options) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(options.resourcesDir);
    files->setWritablePath(options.dataDir);

    eng::Director* director = eng::Director::getInstance();
    // A screenshot needs real pixels: the offscreen SDL renderer at the frame size,
    // for the last frame.
    eng::NullRenderer nullRenderer;
    std::unique_ptr<eng::SdlRenderer> offscreen;
    if (!options.screenshot.empty()) {
        offscreen = eng::SdlRenderer::createOffscreen(static_cast<int>(options.frameSize.width),
                                                      static_cast<int>(options.frameSize.height));
        if (!offscreen) {
            std::fprintf(stderr, "carrowdeen: cannot draw offscreen for --screenshot\n");
            return 1;
        }
    }
    director->setRenderer(&nullRenderer);
    director->setFrameSize(options.frameSize);
    director->setAnimationInterval(kFrameSeconds);

    const int frames = std::max(options.frames, 0);
    std::vector<ScriptedTouch> touches;
    if (!options.touchesFile.empty()) {
        touches = readTouches(options.touchesFile, frames);
    }

    if (options.appStart) {
        options.appStart();
    } else {
        director->runWithScene(eng::Scene::create());
    }

    std::size_t next = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        for (; next < touches.size() && touches[next].frame == frame; ++next) {
            director->queueDesignTouch(touches[next].phase, 0, touches[next].location);
        }
        if (offscreen && frame == frames) {
            director->setRenderer(offscreen.get());
        }
        director->mainLoop(kFrameSeconds);
    }

    int code = 0;
    if (!options.stateOut.empty() &&
        !writeState(options.stateOut, static_cast<int>(director->getTotalFrames()))) {
        std::fprintf(stderr, "carrowdeen: could not write the state to %s\n",
                     options.stateOut.c_str());
        code = 1;
    }
    if (offscreen && !offscreen->saveLastFrame(options.screenshot)) {
        std::fprintf(stderr, "carrowdeen: could not save the screenshot to %s\n",
                     options.screenshot.c_str());
        code = 1;
    }
    director->setRenderer(nullptr);
    eng::lifecycle::resetAll();
    return code;
}

} // namespace host
