/*
 * Turns a host's reports of leaving and returning into one pause and one resume of the music and
 * the frame loop. A single state record carries the facts from one move to the other: that the app
 * is away, and which track was stopped on the way out.
 */
#include "app/AppSwitch.h"

#include "app/AppDelegate.h"
#include "app/StartHook.h"
#include "flow/GameManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/StateDump.h"

namespace appswitch {

namespace {

constexpr const char* kTag = "app";

struct SwitchState {
    bool background = false;
    int heldTrack = 0; // the track paused by toBackground; 0: none
};

SwitchState* gState = nullptr;

SwitchState& state() {
    if (gState == nullptr) {
        gState = new SwitchState();
        // The reset sets the pointer back to null, so the next use builds a new record and
        // registers again.
        eng::lifecycle::onReset([] {
            delete gState;
            gState = nullptr;
        });
    }
    return *gState;
}

} // namespace

void toBackground() {
    SwitchState& s = state();
    if (s.background) {
        return;
    }
    s.background = true;
    const int track = GameManager::getInstance()->getBackgroundAudioId();
    if (eng::AudioEngine::getState(track) == eng::AudioState::Playing) {
        eng::AudioEngine::pause(track);
        s.heldTrack = track;
    }
    // There is no delegate before the start hook has run; the flag and the music are still handled
    // then.
    if (AppDelegate* app = appDelegate()) {
        app->enterBackground();
    }
    eng::logf(kTag, "to the background");
}

void toForeground() {
    SwitchState& s = state();
    if (!s.background) {
        return;
    }
    s.background = false;
    if (AppDelegate* app = appDelegate()) {
        app->enterForeground();
    }
    if (s.heldTrack != 0) {
        eng::AudioEngine::resume(s.heldTrack);
        s.heldTrack = 0;
    }
    eng::logf(kTag, "back from the background");
}

bool inBackground() {
    // Reads the pointer directly, so asking does not create the record.
    return gState != nullptr && gState->background;
}

void registerStateDump() {
    eng::statedump::setSection("app", [] {
        return nlohmann::json{{"background", inBackground()},
                              {"musicHeld", gState != nullptr && gState->heldTrack != 0}};
    });
    eng::lifecycle::onReset([] { eng::statedump::removeSection("app"); });
}

} // namespace appswitch
