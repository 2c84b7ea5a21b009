/*
 * Builds the on/off toggles and carries their state over to the stored settings and the music. The
 * index a toggle shows is the only link between the two halves: createToggle sets it from the
 * switch, and the handlers read it back after a press.
 */
#include "screens/SoundSwitches.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"

#include "engine/ui/MenuItemImage.h"

namespace soundswitches {

// The order of the two images fixes the meaning of the index. With `on` false, toggleState gives 1
// and the second image, `offFrame`, shows; swapping the images would invert both switches.
eng::MenuItemToggle* createToggle(const std::string& onFrame, const std::string& offFrame, bool on,
                                  eng::MenuCallback callback) {
    eng::MenuItemToggle* toggle = eng::MenuItemToggle::createWithCallback(
        std::move(callback), eng::MenuItemImage::createWithFrameNames(onFrame, onFrame),
        eng::MenuItemImage::createWithFrameNames(offFrame, offFrame));
    toggle->setSelectedIndex(toggleState(on));
    return toggle;
}

// The sound plays before the cast, so it is heard even when the result is null.
eng::MenuItem* pressed(eng::Ref* sender) {
    GameManager::getInstance()->playEffect(kButtonPressSound);
    return dynamic_cast<eng::MenuItem*>(sender);
}

namespace {
// The state a toggle shows; 0 (on) for anything that is not a toggle.
int stateOf(eng::MenuItem* item) {
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(item);
    return toggle == nullptr ? 0 : toggle->getSelectedIndex();
}
} // namespace

void musicToggled(eng::MenuItem* toggle) {
    const int state = stateOf(toggle);
    LevelManager* levels = LevelManager::getInstance();
    GameManager* game = GameManager::getInstance();
    if (state != 0) {
        levels->setIsMusic(false);
        // The argument means pause: true halts the track, false below resumes it.
        game->setBackgroundPlaying(true);
        return;
    }
    levels->setIsMusic(true);
    if (!game->setBackgroundPlaying(false)) {
        game->playBackground(kMenuMusic);
    }
}

void effectsToggled(eng::MenuItem* toggle) {
    LevelManager::getInstance()->setIsEffect(stateOf(toggle) == 0);
}

} // namespace soundswitches
