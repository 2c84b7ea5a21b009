#pragma once
// What every run of the game does around its frames, the same headless and in a
// window: the folders it reads from and saves into, the first screen, the script
// (--script, --level) with its recording (--record), and what it writes when it ends
// (the recording, --state-out). The two hosts differ only in how a frame runs and
// how a screenshot is drawn.
//
// Order: useFolders, startApp, then a ScriptedRun: runScript, the host's own frames,
// finish.

#include "host/HostOptions.h"

#include "driver/Recorder.h"
#include "driver/ScriptRunner.h"

#include "engine/base/Geometry.h"

#include <memory>

namespace host {

// The packaged assets and the writable folder of the run.
void useFolders(const HostOptions& options);
// Builds the first screen (HostOptions::appStart, else an empty scene).
void startApp(const HostOptions& options);
// True once the game has asked to quit.
bool quitAsked(const HostOptions& options);

class ScriptedRun {
public:
    // Recording starts now when --record asks for it; a replay runs in a frame of
    // `frameSize` pixels.
    ScriptedRun(const HostOptions& options, driver::FrameHost& frames, eng::Size frameSize);

    // Runs the script's commands. 0, or 1 (the reason printed) when a command failed;
    // a quit asked for during the script is said and is no failure.
    int runScript();
    driver::ScriptRunner& runner() { return runner_; }
    bool recording() const { return recorder_ != nullptr; }
    // Writes the recording and the state the run asked for; returns `code`, or 1
    // when one of them cannot be written (the reason printed).
    int finish(int code);

private:
    const HostOptions& options_;
    driver::ScriptRunner runner_;
    std::unique_ptr<driver::Recorder> recorder_;
};

} // namespace host
