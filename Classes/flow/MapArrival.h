#pragma once
// What the level map does as it opens, told to it by whoever sends the player there
// (leaving a level, the menu's play button, a switch by scene id).
//
// The level data keeps a record of the arrival as well (LevelManager's
// isLevelAdvanced, isNewLevelUnlocked and the booster popup's request), written by a
// result and shown in the state dump. A switch by scene id alone opens the map for
// that record (GameManager's recordedArrival). Once the map has opened, what it played
// of the record is spent (GameManager::spendArrival): the moved-on flag always, the
// unlock flag when a button played the unlock effect. The booster popup's request
// stays until the level is started or the map is left for the menu.

struct MapArrival {
    // The player moved on from the level before: the penguin walks from its button.
    bool fromPreviousLevel = false;
    // Moving on raised the playable level: the current level's button, when it is the
    // playable one, opens with the unlock effect.
    bool levelUnlocked = false;
    // The booster popup for the chosen level (the temporary level) opens a second
    // after arrival.
    bool openBoosterPopup = false;

    // True when the button of level `index` plays the unlock effect on this arrival,
    // with `playable` the playable level and `current` the current one.
    bool unlocks(int index, int playable, int current) const {
        return fromPreviousLevel && levelUnlocked && index == playable && index == current;
    }
};
