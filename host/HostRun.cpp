/*
 * Holds the steps both hosts share around their own frame loops. The script runner drives frames
 * through the FrameHost it is given, and an optional recorder listens to it from construction
 * until finish writes the file. Exit codes travel through: runScript produces one and finish hands
 * it on or turns it into 1.
 */
#include "host/HostRun.h"

#include "driver/GameState.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"

#include <cstdio>
#include <string>

namespace host {

void useFolders(const HostOptions& options) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(options.resourcesDir);
    files->setWritablePath(options.dataDir);
}

void startApp(const HostOptions& options) {
    if (options.appStart) {
        options.appStart();
    } else {
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
    }
}

bool quitAsked(const HostOptions& options) {
    return options.quitRequested && options.quitRequested();
}

ScriptedRun::ScriptedRun(const HostOptions& options, driver::FrameHost& frames, eng::Size frameSize)
    : options_(options), runner_(frames, options.scriptName) {
    // The recorder is attached before any script command runs, so the script's own commands fall
    // within the recording.
    if (!options.recordFile.empty()) {
        recorder_ = std::make_unique<driver::Recorder>(recordingHeader(options, frameSize));
        recorder_->attach();
        runner_.setRecorder(recorder_.get());
    }
}

int ScriptedRun::runScript() {
    const driver::RunResult result = runner_.run(options_.script);
    if (result.ok) {
        return 0;
    }
    // A quit also makes the runner stop short, so it has to be ruled out before the result is
    // reported as a failure.
    if (quitAsked(options_)) {
        std::fprintf(stderr, "carrowdeen: the game was quit during the script\n");
        return 0;
    }
    std::fprintf(stderr, "carrowdeen: %s\n", result.message.c_str());
    return 1;
}

int ScriptedRun::finish(int code) {
    std::string error;
    // A failed recording does not stop the state from being written below.
    if (recorder_ && !recorder_->write(options_.recordFile, error)) {
        std::fprintf(stderr, "carrowdeen: %s\n", error.c_str());
        code = 1;
    }
    if (!options_.stateOut.empty() && !driver::writeState(options_.stateOut, error)) {
        std::fprintf(stderr, "carrowdeen: %s\n", error.c_str());
        code = 1;
    }
    return code;
}

} // namespace host
