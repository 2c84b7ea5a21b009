#pragma once
// What the command line asks of a host run. main() only parses the flags into this;
// the headless host (Headless.cpp) and the window host run it.

#include "driver/Autoplay.h"
#include "driver/Script.h"

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    bool headless = false;
    int frames = 0;      // frames to run (after the script), each exactly 1/60 s
    std::string dataDir; // writable folder (saved data); empty: the default
    // One game per data folder (engine/services/DataFolderLock.h); the samples, which
    // keep nothing of the game's, run without it.
    bool lockDataFolder = true;
    std::string resourcesDir;       // packaged assets (the folder holding hd/ and anims/)
    std::string stateOut;           // JSON state written at exit; empty: none
    std::string touchesFile;        // headless: scripted touches; empty: none
    eng::Size frameSize{768, 1024}; // window pixels (--window WxH)
    bool frameSizeGiven = false;    // --window was on the command line
    std::string screenshot;         // PNG of the last frame; empty: none
    bool verbose = false;           // --verbose: the game's debug lines are logged too
    // Headless: every frame is also drawn offscreen by the software renderer and the
    // logic's and the drawing's p50 / p99 / max are written here as JSON; empty: none.
    std::string frameStatsFile;
    std::string frameTimesFile; // window: the intervals between frames (ms), at exit
    // Commands run once the first screen is up (--level, then --script), before the
    // --frames frames; empty: none. A failing command ends the run with exit code 1.
    driver::Script script;
    std::string scriptName; // names the script in failure messages
    // Headless: after the script, the autoplay bot plays (--autoplay), writing one JSON
    // line per level to autoplayOut (empty: standard output).
    // --record FILE: the session is written there as a script when the run ends;
    // replayFlags are the flags a replay needs besides --window (seed, host flags).
    std::string recordFile;
    std::string replayFlags;
    bool autoplay = false;
    driver::AutoplayOptions autoplayOptions;
    std::string autoplayOut;

    // Builds the first screen once the engine is configured, before the first frame.
    // The default shows an empty scene.
    std::function<void()> appStart;
    // The window was minimised / shown again (the game goes to the background and
    // comes back, as on a phone). Empty: nothing.
    std::function<void()> appBackground;
    std::function<void()> appForeground;
    // The Back key (Escape, the mouse's back button). Empty: nothing.
    std::function<void()> appBack;
    // True once the game has asked to quit (the player said yes on the menu); the
    // host then ends the run as when its window is closed. Empty: never.
    std::function<bool()> quitRequested;
    // The window's clock for frame deltas, in seconds (tests inject one); empty:
    // the system's (see engine/core/FrameClock.h).
    std::function<double()> windowClock;
};

// One line of a --touches script: "FRAME began|moved|ended|cancelled X Y".
struct ScriptedTouch {
    int frame = 0;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    eng::Vec2 location;
};
// Parses a touch script (`path` names it in the log), in frame order; a malformed line
// or one outside frames 1..`frames` is logged and skipped; '#' starts a comment line.
std::vector<ScriptedTouch> parseTouchScript(const std::string& text, const std::string& path,
                                            int frames);

// The first lines of a recording: how to replay it in a frame of `frameSize` pixels.
std::string recordingHeader(const HostOptions& options, eng::Size frameSize);

// Each returns the process exit code.
int runHeadless(const HostOptions& options);
// The desktop window.
int runWindowHost(const HostOptions& options);

} // namespace host
