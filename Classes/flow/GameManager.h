#pragma once
// Scene switching by scene id, leaving and starting a level, and every sound of the
// game, gated by the player's music and effect switches (kept by LevelManager).
//
// Leaving a level for the level map is done one way by every result and button of a
// level (the win popup's three buttons, the lose popup's two, the pause popup's
// restart and quit, the rescue's paid skip): the level's result is recorded as its
// outcome says, then the map is shown; what the map does when it opens follows from
// `then`:
//   ShowMap      the map, nothing more;
//   ReplayLevel  the booster popup opens for the level just left (a level lost and
//                replayed gets 5 moves and 30 seconds more, once);
//   NextLevel    the penguin walks on to the next level (the last level's "next" is
//                the last level again) and the booster popup opens for it.
// Starting the chosen level is the matching way in (startLevel, the booster popup's
// PLAY). Both save once: the level they make current is saved by playLevel; the
// switch away from a level keeps the coins picked up in it.

#include "base/Singleton.h"
#include "flow/MapArrival.h"
#include "flow/SceneTable.h"

#include <string>

enum class LevelOutcome {
    Won,       // the win popup (the win was recorded when the popup opened)
    Lost,      // the lose popup
    Skipped,   // the rescue's skip, paid for: the score is kept, with no stars
    Abandoned, // the pause popup's restart or quit
};

enum class AfterLevel {
    ShowMap,
    ReplayLevel,
    NextLevel,
};

class GameManager : public Singleton<GameManager> {
public:
    // Switches to the scene of `id` (0 main menu, 1 level map, 2 a level in play).
    // An unknown id or a scene that cannot be built leaves the running scene. The
    // level map opens for the arrival the level data records.
    void runSceneWithID(int id);
    void runScene(SceneId scene) { runSceneWithID(sceneNumber(scene)); }
    // Switches to the level map, which opens for `arrival`.
    void runMap(const MapArrival& arrival);
    int getCurrentSceneId() const { return currentSceneId; }

    // Leaves the level in play for the map with its outcome recorded (see above). The
    // map is told what it does as it opens (MapArrival); the level data keeps its
    // record of that as well.
    void leaveLevel(LevelOutcome outcome, AfterLevel then);
    // Plays level `level` with the boosters chosen (kBoosterCount flags, or null for
    // none): the level becomes current and the playfield is shown.
    void startLevel(int level, const bool* boosters);
    // The map has opened and played `shown`: the level data's record of the arrival
    // is cleared (the moved-on flag always, the unlock flag when it was played).
    static void spendArrival(const MapArrival& shown);
    // The key under which a lost level offered for replay is stored ("replaylevel");
    // the next playfield of that level takes its extra moves and seconds and clears it.
    static constexpr const char* kReplayLevelKey = "replaylevel";

    // Plays a sound once, when the effect switch is on.
    void playEffect(const std::string& path);
    // Starts a looping background track in place of all sound, when the music
    // switch is on.
    void playBackground(const std::string& path);
    // Stops all sound, music and effects alike.
    void stopSound();
    // Pauses (true) or resumes (false) the background track. False when the engine
    // no longer knows the track, so the caller starts it anew.
    bool setBackgroundPlaying(bool pause);
    int getBackgroundAudioId() const { return backgroundAudioId; }

    // Starts the gameplay draws over from `seed` (0 is the sequence every run plays):
    // pet colours, special pets, drops, shuffles, win waves and hints all draw from
    // lrand48. The game manager seeds 0 when it is made, and a reset of the game seeds 0
    // again; --seed varies it.
    static void seedGameplayRandom(long seed);

    // The scene id shown before the last switch request.
    int previousSceneId = 3;
    // A background track started by playBackground and not stopped since.
    bool isBackgroundPlaying = false;
    // The HUD's power lamp (and its music) is on; the HUD alone reads and writes it.
    bool isLampShown = false;

private:
    friend class Singleton<GameManager>;
    GameManager();

    void switchTo(int id, const MapArrival& arrival);

    // 3 names no scene, so the first switch leaves previousSceneId at 3.
    int currentSceneId = 3;
    int backgroundAudioId = 0;
};
