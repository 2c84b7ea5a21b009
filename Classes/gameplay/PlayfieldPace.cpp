/*
 * Delivers finger moves in short steps while the node is on stage, and lets a tap speed up the win
 * bonus. Entering takes the step length from the smallest pet, so the level must already be the
 * current one. The touch listener and update both ask bonusRunning, so the tap works over the
 * whole bonus while the hint also waits for the target panel. Both settings live in the Director
 * and outlast this node, which is why endFastForward and onExit put them back.
 */
#include "gameplay/PlayfieldPace.h"

#include "data/LevelManager.h"
#include "gameplay/Pet.h"
#include "hud/HudLayer.h"
#include "hud/PopupTarget.h"

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"

#include <algorithm>

namespace {
// The finger's longest step, as a share of the smallest body radius: the link reach
// is 8/6 of the body radius, so no pet can fall between two steps.
constexpr float kStepShareOfRadius = 1.f / 3.f;
// Above the pile and below the win lamps, clear of the HUD's bars.
constexpr float kHintHeightShare = 0.63f;
constexpr float kHintScale = 0.8f;
} // namespace

PlayfieldPace* PlayfieldPace::create(HudLayer* hud) {
    return eng::createAutoreleased<PlayfieldPace>(hud);
}

bool PlayfieldPace::init(HudLayer* owner) {
    if (!eng::Node::init()) {
        return false;
    }
    hud = owner;
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch*) {
        if (!bonusRunning()) {
            return false;
        }
        eng::Director::getInstance()->setStepsPerFrame(kFastSteps);
        return true;
    };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(listener, this);
    scheduleUpdate();
    return true;
}

float PlayfieldPace::touchStepForLevel() {
    const int totalPet = LevelManager::getInstance()->getMapData().totalPet;
    int smallest = 0;
    // Zero stands for "no radius seen yet", so the first kind seeds the minimum. With radii of 60,
    // 48 and 72 the smallest is 48, and the step returned is 16 units.
    for (int type = 0; type < kPetTypeCount; ++type) {
        const int r = Pet::bodyRadiusFor(type, totalPet);
        smallest = smallest == 0 ? r : std::min(smallest, r);
    }
    return static_cast<float>(smallest) * kStepShareOfRadius;
}

void PlayfieldPace::endFastForward() {
    eng::Director::getInstance()->setStepsPerFrame(1);
}

void PlayfieldPace::onEnter() {
    eng::Node::onEnter();
    eng::Director::getInstance()->setTouchMoveStep(touchStepForLevel());
    eng::statedump::setSection(kDumpSection, [this] { return dumpState(); });
}

void PlayfieldPace::onExit() {
    eng::Director* director = eng::Director::getInstance();
    director->setTouchMoveStep(0.f);
    director->setStepsPerFrame(1);
    // The section's callback holds a bare pointer to this node, so it has to go before the node
    // does.
    eng::statedump::removeSection(kDumpSection);
    eng::Node::onExit();
}

nlohmann::json PlayfieldPace::dumpState() const {
    const eng::Director* director = eng::Director::getInstance();
    return {{"touchStep", director->getTouchMoveStep()},
            {"stepsPerFrame", director->getStepsPerFrame()},
            {"skipHint", getChildByName(kHintName) != nullptr}};
}

bool PlayfieldPace::bonusRunning() const {
    return hud != nullptr && LevelManager::getInstance()->IsGameWin() && !hud->getIsShowGameWin();
}

// Runs every frame without cost when nothing changed: showHint returns early if the hint is
// already as asked.
void PlayfieldPace::update(float) {
    // The "mission completed" panel swallows every tap while it is up and would cover
    // the hint: the hint waits until it has gone.
    const PopupTarget* panel = hud != nullptr ? hud->getPopupTarget() : nullptr;
    showHint(bonusRunning() && (panel == nullptr || !panel->isUp()));
}

void PlayfieldPace::showHint(bool show) {
    eng::Node* hint = getChildByName(kHintName);
    if (!show) {
        if (hint != nullptr) {
            removeChild(hint);
        }
        return;
    }
    if (hint != nullptr) {
        return;
    }
    eng::Label* label =
        eng::Label::createWithBMFont("font_white.fnt", kHintText, eng::TextHAlignment::Center, 0.f);
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    label->setPosition(size.width / 2.f, size.height * kHintHeightShare);
    label->setScale(kHintScale);
    // Starting from nothing, the first 0.6 s fade brings the hint up to 230; after that it swings
    // between 230 and 110.
    label->setOpacity(0);
    addChild(label, 0, kHintName);
    label->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(0.6f, 230), eng::FadeTo::create(0.6f, 110))));
}
