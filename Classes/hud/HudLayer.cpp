#include "hud/HudLayer.h"

#include "engine/base/Ref.h"

HudLayer* HudLayer::create() {
    return eng::createAutoreleased<HudLayer>();
}

bool HudLayer::init() {
    return eng::Layer::init();
}

void HudLayer::onResume() {
    stopped = false;
    if (listener != nullptr) {
        listener->onResume();
    }
}

void HudLayer::onPause() {}

void HudLayer::start() {
    stopped = false;
}

void HudLayer::onContinue() {
    stopped = false;
}

void HudLayer::onGameOver(int) {
    stopped = true;
}

void HudLayer::onGameWin(int) {}

void HudLayer::update(float dt) {
    refreshDisplay(dt);
}

void HudLayer::refreshDisplay(float) {}

void HudLayer::showLamp() {}

void HudLayer::hideLamp() {}

eng::Vec2 HudLayer::getProcessPos() const {
    return {0.f, 0.f};
}

std::array<eng::Vec2, 3> HudLayer::getPosForPets(int) {
    return {};
}

eng::Vec2 HudLayer::getPosByTag(int) {
    return {0.f, 0.f};
}

void HudLayer::showTarget() {}

void HudLayer::showTargetComplete() {
    isShowTargetComplete = true;
}

void HudLayer::showTutorial(eTutorial kind) {
    currTutType = kind;
}

void HudLayer::hideTut() {}

bool HudLayer::showSaveMePopup() {
    isShowGameOver = true;
    return true;
}

void HudLayer::showGameoverPopup() {}

bool HudLayer::showGameWinPoup() {
    isShowGameWin = true;
    return true;
}

void HudLayer::showShopPopup() {}

void HudLayer::onPopupClose(eng::Node*) {}

void HudLayer::onPopupOpen(eng::Node*) {}
