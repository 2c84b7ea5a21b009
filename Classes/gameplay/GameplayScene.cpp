#include "gameplay/GameplayScene.h"

#include "flow/GameManager.h"
#include "gameplay/GameplayLayer.h"
#include "hud/HudLayer.h"
#include "platform/AdmobHelper.h"
#include "platform/VideoAdRelay.h"

#include "engine/base/Ref.h"

GameplayScene* GameplayScene::create() {
    return eng::createAutoreleased<GameplayScene>();
}

GameplayScene::GameplayScene() {
    AdmobHelper::getInstance()->setListener(this);
}

GameplayScene::~GameplayScene() {
    AdmobHelper::getInstance()->releaseListener(this);
}

bool GameplayScene::init() {
    eng::PhysicsScene::init(); // the scene, then its physics world
    getPhysicsWorld()->setGravity({0.f, kGravityY});
    getPhysicsWorld()->setEdgeGuard(true);
    GameManager::getInstance()->playBackground(kMusic);
    layer = GameplayLayer::create();
    if (layer == nullptr) {
        return false;
    }
    addChild(layer);
    // The playfield's creation has run; its first use of the world is a touch or a tick.
    layer->setWorld(getPhysicsWorld());
    AdmobHelper::getInstance()->showBanner(false);
    return true;
}

HudLayer* GameplayScene::hud() const {
    return layer != nullptr ? layer->getHud() : nullptr;
}

// Each event goes straight to the HUD; the relay announces it (the state dump's
// notifications) and, for a close, asks for the next video.
void GameplayScene::onRewarded() {
    if (HudLayer* h = hud()) {
        h->onVideoAdsCompleted(nullptr);
    }
    VideoAdRelay::rewarded();
}

void GameplayScene::onRewardedVideoAdClosed() {
    if (HudLayer* h = hud()) {
        h->onVideoAdsClosed(nullptr);
    }
    VideoAdRelay::closed();
}

void GameplayScene::onRewardedVideoAdLoaded() {
    if (HudLayer* h = hud()) {
        h->onVideoAdsLoaded(nullptr);
    }
    VideoAdRelay::loaded();
}
