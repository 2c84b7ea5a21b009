// The in-game popups over a funnel full of pets, each on a level started through
// LevelManager as the game starts it:
//   "popup-win"     level 3 won with 4321 points: three stars land at 1, 2, 3 s
//                   (render 260 frames to see all stars and buttons);
//   "popup-lose"    the lose popup (render 40 frames);
//   "popup-saveme"  out of moves on a time level: the play-on icon shows seconds;
//   "popup-pause"   the pause menu with music off and effects on;
//   "popup-target"  the goals of level 9 (three pets) dropping in (render 90 frames);
//   "popup-target-score" the goals of level 1 ("SCORE 600");
//   "popup-target-done"  the mission-completed banner.

#include "PetPile.h"
#include "Sample.h"

#include "data/LevelManager.h"
#include "hud/PopupLose.h"
#include "hud/PopupPause.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupTarget.h"
#include "hud/PopupWin.h"

#include "engine/physics/PhysicsScene.h"

#include <functional>
#include <string>

namespace samples {

namespace {

// A scene of pets at rest with level `index` started, and `make`'s popup shown over it.
eng::Scene* overLevel(int index, const std::string& title,
                      const std::function<BasePopup*()>& make) {
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    eng::Layer* layer = addFunnel(scene);
    dropEveryPet(layer); // plays a crowded level of its own: the game's table comes back
    LevelManager* levels = LevelManager::getInstance();
    levels->loadMaps();
    levels->playLevel(index);
    addTitle(scene, title);
    if (BasePopup* popup = make()) {
        scene->addChild(popup, 100);
        popup->Show();
    }
    return scene;
}

eng::Scene* makeWin() {
    return overLevel(3, "PopupWin", [] {
        LevelManager::getInstance()->countUpScore(4321);
        return PopupWin::create();
    });
}

eng::Scene* makeLose() {
    return overLevel(5, "PopupLose", [] { return PopupLose::create(); });
}

eng::Scene* makeSaveMe() {
    return overLevel(3, "PopupSaveMe", [] { return PopupSaveMe::create(); });
}

eng::Scene* makePause() {
    return overLevel(5, "PopupPause", [] {
        LevelManager::getInstance()->setIsMusic(false);
        LevelManager::getInstance()->setIsEffect(true);
        return PopupPause::create();
    });
}

eng::Scene* makeTarget(int index, bool complete) {
    return overLevel(index, "PopupTarget", [complete] {
        PopupTarget* popup = PopupTarget::create();
        if (popup) {
            popup->setIsComplete(complete);
        }
        return popup;
    });
}

} // namespace

SAMPLE("popup-win", makeWin, "the win popup, three stars (render 260 frames)");
SAMPLE("popup-lose", makeLose, "the lose popup (render 40 frames)");
SAMPLE("popup-saveme", makeSaveMe, "out of moves on a time level (render 40 frames)");
SAMPLE("popup-pause", makePause, "the pause menu, music off (render 40 frames)");
SAMPLE(
    "popup-target", [] { return makeTarget(8, false); },
    "the goals of a three-pet level dropping in (render 90 frames)");
SAMPLE(
    "popup-target-score", [] { return makeTarget(0, false); },
    "the goals of a score level (render 90 frames)");
SAMPLE(
    "popup-target-done", [] { return makeTarget(0, true); },
    "the mission-completed banner (render 90 frames)");

} // namespace samples
