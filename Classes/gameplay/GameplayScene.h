#pragma once
// The scene of a level in play (scene id 2): a physics world with the game's gravity
// (0, −2400), the level's music, the playfield and, while the scene lives, the one
// advertising listener, which hands the rewarded-video events straight to the level's
// HUD (its shuffle's video offer), announces them as notifications (VideoAdRelay) and
// asks for the next video when one has closed.
// The banner is hidden while a level is played.
// The world's edge guard is on: a pet flung hard (a shuffle pressed again while the
// last one's pets still fly up) stops at the container's thin walls instead of passing
// them between two steps.
//
// Listener hand-over: the scene registers itself when constructed; when destroyed it
// clears the registration only if it is still its own, so a scene replaced after the
// next one registered leaves the next one registered.

#include "platform/AdmobListener.h"

#include "engine/physics/PhysicsScene.h"

class GameplayLayer;
class HudLayer;

class GameplayScene : public eng::PhysicsScene, public AdmobListener {
public:
    static constexpr float kGravityY = -2400.f;
    static constexpr const char* kMusic = "sounds/bg_heads_or_tails.mp3";

    static GameplayScene* create();
    GameplayScene();
    ~GameplayScene() override;
    using eng::PhysicsScene::init;
    bool init() override;

    GameplayLayer* getLayer() const { return layer; }

    // Rewarded video: watched to the end, closed (the next one is loaded), loaded.
    void onRewarded() override;
    void onRewardedVideoAdClosed() override;
    void onRewardedVideoAdLoaded() override;

    std::string typeName() const override { return "GameplayScene"; }

private:
    // The playfield's HUD, or null before the playfield exists.
    HudLayer* hud() const;

    GameplayLayer* layer = nullptr; // a child
};
