#include "engine/audio/NullAudio.h"

namespace eng {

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

int NullAudio::play(const std::string& name, const std::string& fullPath, bool loop, float volume) {
    int id = -1;
    if (!fullPath.empty()) {
        id = nextId_++;
        states_[id] = AudioState::Playing;
    }
    calls_.push_back({AudioCall::Kind::Play, name, loop, volume, id});
    return id;
}

void NullAudio::stopAll() {
    calls_.push_back({AudioCall::Kind::StopAll, {}, false, 1.f, -1});
    states_.clear();
}

void NullAudio::pause(int id) {
    calls_.push_back({AudioCall::Kind::Pause, {}, false, 1.f, id});
    auto it = states_.find(id);
    if (it != states_.end() && it->second == AudioState::Playing) {
        it->second = AudioState::Paused;
    }
}

void NullAudio::resume(int id) {
    calls_.push_back({AudioCall::Kind::Resume, {}, false, 1.f, id});
    auto it = states_.find(id);
    if (it != states_.end() && it->second == AudioState::Paused) {
        it->second = AudioState::Playing;
    }
}

AudioState NullAudio::getState(int id) const {
    auto it = states_.find(id);
    return it == states_.end() ? AudioState::Error : it->second;
}

} // namespace eng
