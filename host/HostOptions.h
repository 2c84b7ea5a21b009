#pragma once
// What the command line asks of a host run. main() only parses the flags into this;
// the headless host (Headless.cpp) and the window host run it.

#include "driver/Script.h"

#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace host {

struct HostOptions {
    bool headless = false;
    int frames = 0;                 // frames to run (after the script), each exactly 1/60 s
    std::string dataDir;            // writable folder (saved data); empty: the default
    std::string resourcesDir;       // packaged assets (the folder holding hd/ and anims/)
    std::string stateOut;           // JSON state written at exit; empty: none
    std::string touchesFile;        // headless: scripted touches; empty: none
    eng::Size frameSize{768, 1024}; // window pixels (--window WxH)
    std::string screenshot;         // PNG of the last frame; empty: none
    // Commands run once the first screen is up (--level, then --script), before the
    // --frames frames; empty: none. A failing command ends the run with exit code 1.
    driver::Script script;
    std::string scriptName; // names the script in failure messages

    // Builds the first screen once the engine is configured, before the first frame.
    // The default shows an empty scene.
    std::function<void()> appStart;
    // The window was minimised / shown again (the game goes to the background and
    // comes back, as on a phone). Empty: nothing.
    std::function<void()> appBackground;
    std::function<void()> appForeground;
    // The window's clock for frame deltas, in seconds (tests inject one); empty:
    // the system's (see engine/core/FrameClock.h).
    std::function<double()> windowClock;
};

// Each returns the process exit code.
int runHeadless(const HostOptions& options);
// The desktop window. The build without a window host reports that and returns 1.
int runWindowHost(const HostOptions& options);

} // namespace host
