/*
 * Simulates playback without sound: plays get rising identifiers, and the calls that change
 * playback are logged up to a fixed limit. An identifier's state follows from two bounds,
 * liveFrom_ and nextId_, plus the list of paused ones. The name store at the top gives both this
 * recorder and the audio engine views that stay valid.
 */
#include "engine/audio/NullAudio.h"

#include <algorithm>
#include <functional>
#include <set>

namespace eng {

std::string_view keptSoundName(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    // Never destroyed: records made up to the process's end still point into it.
    static auto* names = new std::set<std::string, std::less<>>();
    // The transparent comparator lets a view be looked up without building a string. Set nodes do
    // not move, so earlier views survive later insertions.
    auto it = names->find(name);
    if (it == names->end()) {
        it = names->emplace(name).first;
    }
    return *it;
}

const char* audioStateName(AudioState state) {
    switch (state) {
    case AudioState::Error:
        return "error";
    case AudioState::Initializing:
        return "initializing";
    case AudioState::Playing:
        return "playing";
    case AudioState::Paused:
        return "paused";
    }
    return "error";
}

const char* audioCallName(AudioCall::Kind kind) {
    switch (kind) {
    case AudioCall::Kind::Play:
        return "play";
    case AudioCall::Kind::StopAll:
        return "stopAll";
    case AudioCall::Kind::Pause:
        return "pause";
    case AudioCall::Kind::Resume:
        return "resume";
    }
    return "?";
}

NullAudio::NullAudio() {
    calls_.reserve(kMaxCalls);
}

void NullAudio::record(const AudioCall& call) {
    // A full log drops the entry only; identifiers and states go on working.
    if (calls_.size() < kMaxCalls) {
        calls_.push_back(call);
    }
}

int NullAudio::play(const std::string& name, const std::string& fullPath, bool loop, float volume) {
    int id = -1;
    // An unresolved file uses up no identifier, but the attempt is still logged with -1.
    if (!fullPath.empty()) {
        id = nextId_++;
    }
    record({AudioCall::Kind::Play, keptSoundName(name), loop, volume, id});
    return id;
}

void NullAudio::stopAll() {
    record({AudioCall::Kind::StopAll, {}, false, 1.f, -1});
    // Stops everything issued so far in one step: if nextId_ is 4, liveFrom_ becomes 4 and
    // identifiers 1 to 3 report Error.
    liveFrom_ = nextId_;
    paused_.clear();
}

void NullAudio::pause(int id) {
    record({AudioCall::Kind::Pause, {}, false, 1.f, id});
    // Only a playing identifier is added, so paused_ holds no duplicates and one erase in resume
    // is enough.
    if (getState(id) == AudioState::Playing) {
        paused_.push_back(id);
    }
}

void NullAudio::resume(int id) {
    record({AudioCall::Kind::Resume, {}, false, 1.f, id});
    if (auto it = std::find(paused_.begin(), paused_.end(), id); it != paused_.end()) {
        paused_.erase(it);
    }
}

AudioState NullAudio::getState(int id) const {
    // No time passes here: even a sound played once stays live until stopAll.
    if (id < liveFrom_ || id >= nextId_) {
        return AudioState::Error;
    }
    return std::find(paused_.begin(), paused_.end(), id) != paused_.end() ? AudioState::Paused
                                                                          : AudioState::Playing;
}

} // namespace eng
