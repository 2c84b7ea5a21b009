#include "screens/SoundSwitches.h"

#include "data/LevelManager.h"
#include "frame/GameManager.h"

#include "engine/ui/MenuItemImage.h"

namespace soundswitches {

eng::MenuItemToggle* createToggle(const std::string& onFrame, const std::string& offFrame, bool on,
                                  eng::MenuCallback callback) {
    eng::MenuItemToggle* toggle = eng::MenuItemToggle::createWithCallback(
        std::move(callback), eng::MenuItemImage::createWithFrameNames(onFrame, onFrame),
        eng::MenuItemImage::createWithFrameNames(offFrame, offFrame));
    toggle->setSelectedIndex(toggleState(on));
    return toggle;
}

void musicToggled(int state) {
    LevelManager* levels = LevelManager::getInstance();
    GameManager* game = GameManager::getInstance();
    if (state != 0) {
        levels->setIsMusic(false);
        game->setBackgroundPlaying(true);
        return;
    }
    levels->setIsMusic(true);
    if (!game->setBackgroundPlaying(false)) {
        game->playBackground(kMenuMusic);
    }
}

void effectsToggled(int state) {
    LevelManager::getInstance()->setIsEffect(state == 0);
}

} // namespace soundswitches
