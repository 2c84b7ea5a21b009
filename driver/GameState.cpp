/*
 * Publishes the driver's part of the state dump and reads or writes the dump as a whole. Each
 * section is registered as a callback that looks up the director when the dump is collected, so
 * the values are those of that moment and no pointer is kept between frames. A lifecycle reset
 * removes the sections again, after which they have to be registered anew.
 */
#include "driver/GameState.h"

#include "flow/GameManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/SceneDump.h"
#include "engine/core/StateDump.h"
#include "engine/scene/Scene.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"

#include <filesystem>

namespace driver {

namespace {

// Game time follows the frame count, not the clock: 90 frames are 1.5 seconds.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The names to remove on a reset; keep them in step with the setSection calls below.
constexpr const char* kSections[] = {"frame", "frames", "time", "runningScene", "scene", "log"};

// Reports 0 while there is no director.
std::uint64_t framesRun() {
    const eng::Director* d = eng::Director::peekInstance();
    return d ? d->getTotalFrames() : 0;
}

} // namespace

void registerStateSections() {
    using eng::statedump::setSection;
    // The engine's recorders register their sections when first used; a run that
    // never posts or plays anything still shows them, empty.
    eng::NotificationCenter::getInstance();
    eng::AudioEngine::recordedCalls();
    setSection("frame", [] { return nlohmann::json(framesRun()); });
    setSection("frames", [] { return nlohmann::json(framesRun()); });
    setSection("time",
               [] { return nlohmann::json(static_cast<double>(framesRun()) * kFrameSeconds); });
    // Without a running scene the class is null, while the id still comes from GameManager.
    setSection("runningScene", [] {
        const eng::Director* d = eng::Director::peekInstance();
        const eng::Scene* scene = d ? d->getRunningScene() : nullptr;
        return nlohmann::json{
            {"class", scene ? nlohmann::json(scene->typeName()) : nlohmann::json(nullptr)},
            {"id", GameManager::getInstance()->getCurrentSceneId()}};
    });
    setSection("scene", [] {
        const eng::Director* d = eng::Director::peekInstance();
        return eng::statedump::nodeTree(d ? d->getRunningScene() : nullptr);
    });
    setSection("log", [] {
        const eng::Director* d = eng::Director::peekInstance();
        return nlohmann::json(eng::logcapture::linesSince(d ? d->getFrameLogMark() : 0));
    });
    eng::lifecycle::onReset([] {
        for (const char* name : kSections) {
            eng::statedump::removeSection(name);
        }
    });
}

nlohmann::json fullState() {
    return eng::statedump::collect();
}

std::optional<nlohmann::json> stateSection(const std::string& name) {
    return eng::statedump::collectSection(name);
}

// An empty path is refused before any state is collected.
bool writeState(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "bad state path \"\"";
        return false;
    }
    // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
    // would throw.
    const std::string body =
        fullState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string why;
    if (!eng::atomicfile::writeOutput(path, body.data(), body.size(), why)) {
        error = "could not write the state to " + path + " (" + why + ")";
        return false;
    }
    return true;
}

} // namespace driver
