#include "screens/MenuScene.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/AdmobHelper.h"
#include "screens/SoundSwitches.h"

MenuScene* MenuScene::create() {
    return eng::createAutoreleased<MenuScene>();
}

bool MenuScene::init() {
    if (!eng::Scene::init()) {
        return false;
    }
    AdmobHelper::getInstance()->showBanner(true);

    GameManager* game = GameManager::getInstance();
    if (!game->isBackgroundPlaying && game->previousSceneId != sceneNumber(SceneId::Map)) {
        game->playBackground(kMenuMusic);
    } else if (game->previousSceneId == sceneNumber(SceneId::Level)) {
        // Back from a level: the menu's track starts again from the beginning.
        game->stopSound();
        game->playBackground(kMenuMusic);
    }

    menuLayer = MenuLayer::create();
    if (menuLayer == nullptr) {
        return false;
    }
    addChild(menuLayer);

    // The map opens on the level last played.
    LevelManager* levels = LevelManager::getInstance();
    levels->playLevel(levels->getSaveData().lastPlay);
    return true;
}
