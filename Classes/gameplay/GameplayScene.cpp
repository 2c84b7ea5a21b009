#include "gameplay/GameplayScene.h"

#include "flow/GameManager.h"
#include "gameplay/GameplayLayer.h"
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

void GameplayScene::onRewarded() {
    VideoAdRelay::rewarded();
}

void GameplayScene::onRewardedVideoAdClosed() {
    VideoAdRelay::closed();
}

void GameplayScene::onRewardedVideoAdLoaded() {
    VideoAdRelay::loaded();
}
