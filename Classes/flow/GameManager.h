#pragma once
// Scene switching by scene id and every sound of the game, gated by the player's
// music and effect switches (kept by LevelManager).

#include "base/Singleton.h"
#include "flow/SceneTable.h"

#include <string>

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
