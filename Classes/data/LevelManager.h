#pragma once
// The single keeper of game data: the level table, the level in play with its
// counters, the win, loss and star rules, and the player's progress record.

#include "base/Singleton.h"
#include "data/GameData.h"

#include "engine/base/Value.h"

#include <string>

class LevelManager : public Singleton<LevelManager> {
public:
    // Loads the level table and the progress record.
    bool init() override;

    // ---- level table and level in play ----
    void loadMaps();
    // Fills the table from an already-read "maps.plist" dictionary.
    void loadMapsFrom(const eng::ValueMap& table);
    // Levels in the table (0..100).
    int getMapCount() const { return mapCount; }
    // Starts level `index`. An index past the table (the "next" after the last level)
    // starts the last level; a negative one starts the first.
    void playLevel(int index);
    strMapData getMapData() const { return currMapData; }
    strCurrentData getCurrentData() const { return currentData; }
    void resetCurrentData();
    int getCurrMapId() const { return currMapId; }
    int getTempLevel() const { return tempLevel; }
    void setTempLevel(int index) { tempLevel = index; }
    bool getMapLevelPlayable(int index) const { return saveData.playableId >= index; }

    // ---- counters ----
    // Adds 1 to every goal slot whose color is `color`.
    void countUpPet(int color);
    void countUpScore(int points);
    void countUpStep();
    void addStep(int n);
    // A move on a timed level costs tenthOfBudget() of the level's seconds.
    void countUpTime();
    void setPlayTime(int seconds);
    void addPlayTime(int seconds);
    void countUpPower();
    int getPowerPercent() const;
    void resetPower();
    bool IsGameWin() const;
    bool IsGameOver() const;

    // ---- progress ----
    int getCurrStar() const;
    void saveScore(bool save, bool noStars);
    int getHighScore() const;
    int getStar(int index) const;
    int getTotalStar() const;
    strSaveData getSaveData() const { return saveData; }
    // The level in play is won: its stars and best score are recorded, the level after
    // it becomes playable (raising the playable level sets isNewLevelUnlocked) and the
    // progress is saved, before the win popup shows. The popup's buttons only choose
    // where to go next.
    void recordWin();
    // A coin picked up in play: counted at once, saved when the level is left (by any
    // path) or the game goes to the background, whichever comes first.
    void countUpCoin();
    // Saves the progress record when it holds something not saved yet.
    void saveIfChanged();
    void addCoin(int amount);
    void activeItem(int slot);

    // ---- pre-level boosters ----
    bool* getItemSelecteds() { return itemSelecteds; }
    void setItemSelecteds(const bool* chosen);
    int* getCurrItems() { return currItems; }
    void useItem(int slot);
    // A booster bought in the pre-level popup: its price leaves the balance and the
    // purchase is kept with it in the same save, so that a launch finding it never
    // taken into a level pays it back. refundBooster undoes one purchase (saved);
    // keepBoostersBought makes the purchases final as the level starts (saved by the
    // playLevel that follows).
    void chargeBooster(int slot, int price);
    void refundBooster(int slot, int price);
    void keepBoostersBought();

    // ---- switches ----
    void setIsMusic(bool on);
    void setIsEffect(bool on);
    bool getIsMusic() const { return isMusic; }
    bool getIsEffect() const { return isEffect; }
    bool getIsShowPopItem() const { return isShowPopItem; }
    void setIsShowPopItem(bool show) { isShowPopItem = show; }

    // ---- the stored profile ----
    void loadDataUser();
    // Saves the progress record. In a frame the write runs in the background and is
    // done before the frame is shown (engine/services/SaveWriter.h); what follows it
    // (saveOwed, the leftovers, the log line of a failure) happens when it has landed.
    // Every other use of the profile waits for it first.
    void saveDataUser();
    // Full path of "userdata.dat" in the writable directory.
    static std::string saveFilePath();

    // The record of the next visit to the level map (flow/MapArrival.h): set when the
    // player has just moved on to the next level, spent when the map has opened.
    bool isLevelAdvanced = false;
    // Set by playLevel (and a win) when it raised the playable level; spent when the
    // map has shown the unlock.
    bool isNewLevelUnlocked = false;

private:
    friend class Singleton<LevelManager>;
    LevelManager() = default;
    ~LevelManager() override;

    // Stars the counters would earn on the level at `index`.
    int starsFor(int index) const;
    static bool levelIndexValid(int index) { return index >= 0 && index < kMaxLevels; }
    // Keeps the damaged profile beside itself under a name of its own; false (logged)
    // when it cannot.
    bool keepDamagedProfile();
    // At a save point after a launch that could not read the profile: reads it again
    // and, when it can be read now, adds this session's progress to it. False while it
    // still cannot be read.
    bool readProfileAgain();
    // A save has landed (`ok`) or failed: what the profile holds now.
    void saveLanded(bool ok);
    // At launch: pays back boosters bought in a popup the last session never left
    // through PLAY.
    void refundBoostersNeverTaken();

    strMapData maps[kMaxLevels] = {};
    strMapData currMapData = {};
    strCurrentData currentData = {};
    strSaveData saveData = {};
    int currMapId = 0;
    int tempLevel = 0;
    bool itemSelecteds[kBoosterCount] = {};
    int currItems[kPlayfieldBoosters] = {};
    bool isMusic = true;
    bool isEffect = true;
    bool isShowPopItem = false;
    int mapCount = 0;
    // The stored profile and how saves treat it:
    //  - damaged (short, out of range): kept aside under its own name before the first
    //    save writes the repaired record over it; while it cannot be kept, nothing is
    //    written over it;
    //  - unreadable (permissions, an I/O error): never written over; the game plays on
    //    in memory and tries to read it again at each save point;
    //  - after a launch that recovered a temporary record or a kept original, the
    //    leftover temporaries are removed once the recovered record is saved.
    bool damagedProfileInPlace = false;
    bool profileUnreadable = false;
    bool leftoversToClear = false;
    // Memory holds progress the profile does not: coins picked up in play since the
    // last save, or a save that failed or was held back.
    bool saveOwed = false;
    // A coin counted since the save in flight took its snapshot.
    bool changedSinceSaveBegan = false;
    // The record the session started from while the profile could not be read.
    strSaveData sessionStart = {};
};
