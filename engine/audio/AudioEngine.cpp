/*
 * Puts one static interface in front of a replaceable backend and keeps a bounded log of the calls
 * made through it. All functions share one lazily created state object, which starts with the
 * silent recorder and is deleted on a lifecycle reset. A play cleans the volume, resolves the
 * path, looks for the same effect in the current frame, and only then asks the backend for an
 * identifier. The state dump reads the same log without creating the state.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlMixerAudio.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/services/FileUtils.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// calls and frames are parallel: entry i of one belongs to entry i of the other, so they must be
// filled and cleared together.
struct AudioEngineState {
    std::unique_ptr<AudioBackend> backend;
    std::string backendName;
    std::vector<AudioCall> calls;
    std::vector<uint64_t> frames; // the frame of each call
    size_t dropped = 0;
    // Effects started in the frame `frame`, with their identifiers.
    uint64_t frame = 0;
    // The views point at names from keptSoundName, which outlive the caller's path string.
    std::vector<std::pair<std::string_view, int>> effectsThisFrame; // kept names
};

uint64_t currentFrame() {
    Director* d = Director::peekInstance();
    // Without a director the frame is 0, so effects started then all share one frame.
    return d ? d->getTotalFrames() : 0;
}

// The identifier of `path` when it was already started as an effect this frame.
int startedThisFrame(AudioEngineState& s, std::string_view path) {
    const uint64_t frame = currentFrame();
    // The list is emptied lazily, on the first lookup in a new frame; no per-frame callback is
    // needed.
    if (frame != s.frame) {
        s.frame = frame;
        s.effectsThisFrame.clear();
    }
    for (const auto& [p, id] : s.effectsThisFrame) {
        if (p == path) {
            return id;
        }
    }
    // 0 is free to mean "not started", since play2d stores only positive identifiers or -1.
    return 0;
}

AudioEngineState* stateOrNull = nullptr;

nlohmann::json dumpSounds() {
    nlohmann::json out = nlohmann::json::object();
    // Tests the pointer instead of calling state(), so taking a dump does not create the engine
    // state.
    if (!stateOrNull) {
        return out;
    }
    out["backend"] = stateOrNull->backendName;
    nlohmann::json calls = nlohmann::json::array();
    for (size_t i = 0; i < stateOrNull->calls.size(); ++i) {
        const AudioCall& c = stateOrNull->calls[i];
        nlohmann::json j = {
            {"call", audioCallName(c.kind)}, {"id", c.id}, {"frame", stateOrNull->frames[i]}};
        if (c.kind == AudioCall::Kind::Play) {
            j["path"] = std::string(c.path);
            j["loop"] = c.loop;
            j["volume"] = c.volume;
        }
        calls.push_back(std::move(j));
    }
    out["calls"] = std::move(calls);
    if (stateOrNull->dropped > 0) {
        out["dropped"] = stateOrNull->dropped;
    }
    return out;
}

AudioEngineState& state() {
    if (!stateOrNull) {
        stateOrNull = new AudioEngineState();
        stateOrNull->backend = std::make_unique<NullAudio>();
        stateOrNull->backendName = "null";
        // The record's whole bound, reserved once (its pages are only touched as calls
        // come): recording a sound on the frame path never grows it.
        stateOrNull->calls.reserve(AudioEngine::kMaxRecordedCalls);
        stateOrNull->frames.reserve(AudioEngine::kMaxRecordedCalls);
        stateOrNull->effectsThisFrame.reserve(16);
        statedump::setSection("sounds", dumpSounds);
        // References obtained from state() die here; the next state() call builds a fresh object
        // and registers the section again.
        lifecycle::onReset([] {
            statedump::removeSection("sounds");
            delete stateOrNull;
            stateOrNull = nullptr;
        });
    }
    return *stateOrNull;
}

void record(AudioCall call) {
    AudioEngineState& s = state();
    // The oldest calls are kept: once 10000 are stored, the next one only raises dropped.
    if (s.calls.size() >= AudioEngine::kMaxRecordedCalls) {
        ++s.dropped;
        return;
    }
    s.calls.push_back(std::move(call));
    const Director* director = Director::peekInstance();
    s.frames.push_back(director ? director->getTotalFrames() : 0);
}

} // namespace

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    AudioEngineState& s = state();
    // NaN is handled apart because clamp's comparisons would let it through. Otherwise 1.7 becomes
    // 1 and -0.2 becomes 0.
    volume = std::isnan(volume) ? 1.f : std::clamp(volume, 0.f, 1.f);
    static const std::string kNone;
    if (path.empty()) {
        logf("audio", "play2d: empty path");
    }
    const std::string& full = path.empty() ? kNone : FileUtils::getInstance()->findFullPath(path);
    // The name as requested is the key for spotting repeats, so two spellings that lead to one
    // file count as different effects.
    const std::string_view name = keptSoundName(path);
    if (!loop && !full.empty()) {
        // Loops never get here. If "a.ogg" got identifier 5 this frame, a second play returns 5
        // without reaching the backend, and its own volume has no effect on the sound; the log
        // still gains an entry.
        if (int earlier = startedThisFrame(s, name); earlier != 0) {
            record({AudioCall::Kind::Play, name, loop, volume, earlier});
            return earlier;
        }
    }
    int id = s.backend->play(path, full, loop, volume);
    if (id <= 0) {
        id = -1;
    }
    if (!loop && !full.empty()) {
        // A backend failure is remembered too, as -1, so a repeat in the same frame returns -1
        // without another attempt.
        s.effectsThisFrame.emplace_back(name, id);
    }
    record({AudioCall::Kind::Play, name, loop, volume, id});
    return id;
}

void AudioEngine::stopAll() {
    state().backend->stopAll();
    // Without this, an effect played again in the same frame would get the identifier of the sound
    // just stopped and stay silent.
    state().effectsThisFrame.clear();
    record({AudioCall::Kind::StopAll, {}, false, 1.f, -1});
}

void AudioEngine::pause(int id) {
    state().backend->pause(id);
    record({AudioCall::Kind::Pause, {}, false, 1.f, id});
}

void AudioEngine::resume(int id) {
    state().backend->resume(id);
    record({AudioCall::Kind::Resume, {}, false, 1.f, id});
}

AudioState AudioEngine::getState(int id) {
    // Answered here, without creating the state or asking the backend.
    if (id <= 0) {
        return AudioState::Error;
    }
    return state().backend->getState(id);
}

bool AudioEngine::useSdlMixer() {
    // Opened before the state is touched, so on failure the current backend stays in place.
    auto mixer = SdlMixerAudio::open();
    if (!mixer) {
        return false;
    }
    AudioEngineState& s = state();
    s.backend = std::move(mixer);
    s.backendName = "sdl";
    return true;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    AudioEngineState& s = state();
    if (!backend) {
        backend = std::make_unique<NullAudio>();
    }
    // The type must be read before the move below, which leaves backend null.
    s.backendName = dynamic_cast<NullAudio*>(backend.get())       ? "null"
                    : dynamic_cast<SdlMixerAudio*>(backend.get()) ? "sdl"
                                                                  : "custom";
    s.backend = std::move(backend);
}

AudioBackend* AudioEngine::getBackend() {
    return state().backend.get();
}

NullAudio* AudioEngine::getNullAudio() {
    return dynamic_cast<NullAudio*>(state().backend.get());
}

const std::vector<AudioCall>& AudioEngine::recordedCalls() {
    return state().calls;
}

size_t AudioEngine::droppedCalls() {
    return state().dropped;
}

void AudioEngine::end() {
    AudioEngineState& s = state();
    s.backend = std::make_unique<NullAudio>();
    s.backendName = "null";
    // clear() keeps the reserved capacity, so later recording still does not allocate.
    s.calls.clear();
    s.frames.clear();
    s.dropped = 0;
}

} // namespace eng
