#include "hud/HudLayer.h"

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "data/PetLooks.h"
#include "flow/GameManager.h"
#include "hud/HudLayout.h"
#include "hud/PopupLose.h"
#include "hud/PopupPause.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupTarget.h"
#include "hud/PopupWin.h"
#include "platform/AdmobHelper.h"
#include "platform/NativeUtils.h"
#include "popups/PopupCoinShop.h"

#include "engine/actions/Actions.h"
#include "engine/animation/Animate.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/SafeCast.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/label/Label.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace hudlayout;

namespace {

constexpr const char* kTag = "hud";
constexpr const char* kDumpSection = "hud";

constexpr const char* kSoundGoalComplete = "sounds/game_complete_label.mp3";
constexpr const char* kSoundPickBooster = "sounds/move_to_bomb.mp3";
constexpr const char* kSoundLevelLose = "sounds/level_lose.mp3";
constexpr const char* kMusicPowerMode = "sounds/bg_happy_whistler.mp3";
constexpr const char* kMusicPlay = "sounds/bg_heads_or_tails.mp3";

constexpr eng::Color3B kDisabledGrey{128, 128, 128};
constexpr eng::Color3B kPowerFlash{255, 0, 0};
constexpr float kPowerFlashSeconds = 0.5f;
constexpr int kPowerFlashActionTag = 0x464C53;

// The HUD that fills the state dump's section; a later HUD takes it over.
HudLayer* dumpOwner = nullptr;

void track(const char* category, const char* action) {
    NativeUtils::googleTracking("", "", category, action, 0);
}

// Sets a label's text only when it changes, so an idle frame lays nothing out.
void setText(eng::Label* label, const char* text) {
    if (label->getString() != text) {
        label->setString(text);
    }
}

bool rowExists(const Child& row, const strMapData& map, const bool* taken) {
    switch (row.when) {
    case When::Always:
        return true;
    case When::PetLevel:
        return map.mapType != 0 && row.slot >= 0 && row.slot < goalSlotsInUse(map);
    case When::ScoreLevel:
        return map.mapType == 0;
    case When::BombTaken:
        return taken[0];
    case When::ColorTaken:
        return taken[1];
    case When::ScoreBoost:
        return taken[3];
    }
    return false;
}

eng::Node* makeNode(const Child& row, const strMapData& map) {
    switch (row.kind) {
    case Kind::Node:
        return eng::Node::create();
    case Kind::Sprite:
        return eng::Sprite::createWithSpriteFrameName(row.asset);
    case Kind::Label:
        return eng::Label::createWithBMFont(row.asset, row.text);
    case Kind::Bar: {
        eng::ProgressBar* bar =
            eng::ProgressBar::create(eng::Sprite::createWithSpriteFrameName(row.asset));
        if (bar) {
            bar->setType(eng::ProgressType::Bar);
            bar->setMidpoint({0.f, 0.f});
            bar->setBarChangeRate({1.f, 0.f});
            bar->setPercentage(0.f);
        }
        return bar;
    }
    case Kind::Armature: {
        const char* look = petlooks::armatureFor(map.petColor[row.slot]);
        if (look == nullptr) {
            eng::logf(kTag, "goal %d: no pet of colour %d; its counter shows no pet", row.slot,
                      map.petColor[row.slot]);
            return eng::Armature::create();
        }
        eng::Armature* pet = eng::Armature::create(look);
        pet->getAnimation()->play("normal");
        return pet;
    }
    case Kind::Menu:
        return eng::Menu::create();
    }
    return nullptr;
}

const Popup& popupRow(int tag) {
    for (const Popup& p : kPopups) {
        if (p.tag == tag) {
            return p;
        }
    }
    return kPopups[0];
}

} // namespace

HudLayer* HudLayer::create() {
    return eng::createAutoreleased<HudLayer>();
}

HudLayer::~HudLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (dumpOwner == this) {
        eng::statedump::removeSection(kDumpSection);
        dumpOwner = nullptr;
    }
}

bool HudLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    buildChildren(win);

    draggedItem = nullptr;
    stopped = true;
    powerTimer = kPowerSeconds;
    timeLeft = 0.f;
    listener = nullptr;
    if (menu) {
        menu->setEnabled(false);
    }

    buildPopups();

    eng::TouchListener* touches = eng::TouchListener::create();
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    touches->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    touches->onTouchCancelled = [this](eng::Touch* t) { onTouchCancelled(t); };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(touches, this);
    scheduleUpdate();

    dumpOwner = this;
    eng::statedump::setSection(kDumpSection, [this] { return dumpState(); });
    return true;
}

void HudLayer::buildChildren(eng::Size win) {
    LevelManager* levels = LevelManager::getInstance();
    const strMapData map = levels->getMapData();
    const bool* taken = levels->getItemSelecteds();
    const std::array<eng::Vec2, 3> slots = getPosForPets(goalSlotsInUse(map));

    for (const Child& row : kChildren) {
        if (!rowExists(row, map, taken)) {
            continue;
        }
        eng::Node* node = makeNode(row, map);
        if (node == nullptr) {
            eng::logf(kTag, "could not make %s; the HUD goes on without it", row.name);
            continue;
        }
        node->setName(row.name);
        node->setAnchorPoint(row.anchor);
        node->setScale(row.scale);
        if (row.slot >= 0) {
            node->setPosition(slots[static_cast<std::size_t>(row.slot)] +
                              eng::Vec2{row.place.dx, row.place.dy});
        } else {
            node->setPosition(row.place.at(win));
        }
        node->setVisible(!row.hidden);
        addChild(node, row.z, row.tag);
    }

    if (auto* caption = dynamic_cast<eng::Label*>(getChildByName("caption"))) {
        caption->setString(map.timeType == 1 ? "Move" : "Time");
    }
    if (auto* level = dynamic_cast<eng::Label*>(getChildByName("level"))) {
        level->setString(std::to_string(levels->getCurrMapId() + 1));
    }
    if (map.mapType != 0) {
        if (eng::Node* target = getChildByTag(kTagTargetScore)) {
            target->setVisible(false);
        }
    }
    lampNode = getChildByName("lamps");
    buildLamps(win);
    menu = dynamic_cast<eng::Menu*>(getChildByName("menu"));
    buildMenu(win);
    shuffleLabel = dynamic_cast<eng::Label*>(getChildByName("shuffleLabel"));
    if (levels->getCurrMapId() <= 1) {
        // The first two levels teach linking; shuffling comes later.
        if (shuffleItem) {
            shuffleItem->setVisible(false);
            shuffleItem->setEnabled(false);
        }
        if (shuffleLabel) {
            shuffleLabel->setVisible(false);
        }
    }
}

void HudLayer::buildLamps(eng::Size win) {
    if (lampNode == nullptr) {
        return;
    }
    for (int i = 0; i < kLampCount; ++i) {
        eng::Sprite* lamp = eng::Sprite::createWithSpriteFrameName("lamp_on.png");
        lamp->setAnchorPoint({0.5f, 1.f});
        lamp->setPosition(lampPlace(i).at(win));
        lampNode->addChild(lamp, -1, kTagLamp + i);
        lamp->runAction(eng::Sequence::create(
            eng::DelayTime::create(kLampStagger * static_cast<float>(i)),
            eng::CallFuncN::create([this](eng::Node* n) { onAnimStart(n); })));
    }
}

void HudLayer::buildMenu(eng::Size win) {
    if (!menu) {
        return;
    }
    for (const Button& b : kButtons) {
        eng::MenuItemImage* item = eng::MenuItemImage::createWithFrameNames(
            b.normal, b.pressed, b.disabled, [this](eng::Ref* sender) { onSelected(sender); });
        if (eng::Node* grey = item->getDisabledImage()) {
            grey->setColor(kDisabledGrey);
        }
        item->setName(b.name);
        item->setAnchorPoint(b.anchor);
        item->setPosition(b.place.at(win));
        menu->addChild(item, b.z, b.tag);
        if (b.tag == kTagShuffle) {
            shuffleItem = item;
        }
    }
}

void HudLayer::buildPopups() {
    auto add = [this](BasePopup* popup, int tag) {
        if (popup == nullptr) {
            eng::logf(kTag, "popup %d could not be made; the HUD goes on without it", tag);
            return;
        }
        const Popup& row = popupRow(tag);
        popup->setName(row.name);
        addChild(popup, row.z, row.tag);
    };
    popupPause = PopupPause::create();
    if (popupPause) {
        popupPause->setEventHud(this);
    }
    add(popupPause, kTagPopupPause);
    popupLose = PopupLose::create();
    add(popupLose, kTagPopupLose);
    popupSaveMe = PopupSaveMe::create();
    if (popupSaveMe) {
        popupSaveMe->setAnswerListener([this](SaveMeAnswer answer) { onSaveMeAnswer(answer); });
    }
    add(popupSaveMe, kTagPopupSaveMe);
    popupTarget = PopupTarget::create();
    add(popupTarget, kTagPopupTarget);
    popTutorial = PopTutorial::create();
    add(popTutorial, kTagPopTutorial);
    popupCoinShop = PopupCoinShop::create();
    add(popupCoinShop, kTagPopupCoinShop);
}

void HudLayer::onAnimStart(eng::Node* lamp) {
    eng::Animate* anim = AnimatePacker::getInstance()->getAnimate("anim_lamp");
    if (anim == nullptr) {
        return; // the packer says which animation it lacks
    }
    lamp->runAction(eng::RepeatForever::create(anim));
}

// ---------------------------------------------------------------- level flow

void HudLayer::onResume() {
    resume();
    if (listener != nullptr) {
        listener->onResume();
    }
    if (menu) {
        menu->setEnabled(true);
    }
    stopped = false;
}

void HudLayer::onPause() {}

void HudLayer::start() {
    timeLeft = static_cast<float>(LevelManager::getInstance()->getCurrentData().playTime);
    stopped = false;
    if (menu) {
        menu->setEnabled(true);
    }
    const bool moves = LevelManager::getInstance()->getMapData().timeType == 1;
    if (eng::Node* seconds = getChildByTag(kTagSeconds)) {
        seconds->setVisible(!moves);
    }
    if (eng::Node* steps = getChildByTag(kTagMoves)) {
        steps->setVisible(moves);
    }
}

void HudLayer::onContinue() {
    stopped = false;
    isShowGameOver = false;
    LevelManager* levels = LevelManager::getInstance();
    if (levels->getMapData().timeType != 0) {
        levels->addStep(kContinueMoves);
    } else {
        timeLeft = static_cast<float>(kContinueSeconds);
        levels->setPlayTime(kContinueSeconds);
    }
}

void HudLayer::onGameOver() {
    stopped = true;
}

// ---------------------------------------------------------------- per frame

void HudLayer::update(float dt) {
    if (!winPopupBuildTried && popupWin == nullptr) {
        // On the level's first tick rather than with the level's start frame.
        winPopupBuildTried = true;
        popupWinAhead = PopupWin::createAhead();
    }
    refreshDisplay(dt);
    if (stopped) {
        return;
    }
    timeLeft = std::max(0.f, timeLeft - dt);
    LevelManager::getInstance()->setPlayTime(eng::saturatingInt(timeLeft));
}

void HudLayer::refreshDisplay(float dt) {
    LevelManager* levels = LevelManager::getInstance();
    const strMapData map = levels->getMapData();
    const strCurrentData counters = levels->getCurrentData();
    const int coins = levels->getSaveData().currCoin;
    const int* uses = levels->getCurrItems();
    char text[32];

    for (int tag : kRefreshedLabels) {
        auto* label = dynamic_cast<eng::Label*>(getChildByTag(tag));
        if (label == nullptr) {
            continue;
        }
        label->setAnchorPoint(kCentre);
        switch (tag) {
        case 0:
        case 1:
        case 2: {
            const int got = counters.petCount[tag];
            const int need = map.neededColor[tag];
            std::snprintf(text, sizeof text, "%d/%d", got, need);
            eng::Node* check = getChildByTag(kTagGoalCheck + tag);
            if (got < need) {
                label->setVisible(true);
                if (check) {
                    check->setVisible(false);
                }
            } else {
                label->setVisible(false);
                if (check) {
                    if (!check->isVisible() && !stopped) {
                        GameManager::getInstance()->playEffect(kSoundGoalComplete);
                    }
                    check->setVisible(true);
                }
            }
            break;
        }
        case kTagScore:
            std::snprintf(text, sizeof text, "%d", counters.score);
            break;
        case kTagMoves:
            std::snprintf(text, sizeof text, "%d", counters.step);
            break;
        case kTagCoins:
            std::snprintf(text, sizeof text, "%d", coins);
            break;
        case kTagTargetScore:
            std::snprintf(text, sizeof text, "%d", map.neededScore);
            break;
        default: // kTagSeconds
            std::snprintf(text, sizeof text, "%d", counters.playTime);
            break;
        }
        setText(label, text);
    }

    for (int i = 0; i < kPlayfieldBoosters; ++i) {
        if (auto* count = dynamic_cast<eng::Label*>(getChildByTag(kTagBombCount + i))) {
            std::snprintf(text, sizeof text, "x%d", uses[i]);
            setText(count, text);
        }
    }

    refreshPowerBar(dt, counters);

    if (auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(kTagScoreBar))) {
        // A level that needs no score is already full.
        const float percent = map.neededScore > 0 ? static_cast<float>(counters.score) /
                                                        static_cast<float>(map.neededScore) * 100.f
                                                  : 100.f;
        bar->setPercentage(percent);
    }
}

void HudLayer::refreshPowerBar(float dt, const strCurrentData& counters) {
    auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(kTagPowerBar));
    if (bar == nullptr) {
        return;
    }
    LevelManager* levels = LevelManager::getInstance();
    int percent = levels->getPowerPercent();
    if (counters.isPowerFull) {
        showLamp();
        if (powerTimer <= 0.f) {
            levels->resetPower();
            powerTimer = kPowerSeconds;
            percent = 0;
        } else {
            if (!levels->IsGameOver() && !levels->IsGameWin()) {
                powerTimer -= dt;
            }
            percent = eng::saturatingInt(powerTimer / kPowerSeconds * 100.f);
        }
        bar->setPercentage(static_cast<float>(percent));
        return;
    }
    if (!isShowGameOver && isShowTargetComplete) {
        showLamp();
    } else if (!isShowGameOver && !isShowGameWin) {
        hideLamp();
    }
    if (percent != eng::saturatingInt(bar->getPercentage())) {
        if (eng::Node* back = getChildByTag(kTagPowerBarBack)) {
            back->stopActionByTag(kPowerFlashActionTag);
            back->setColor(kPowerFlash);
            eng::Action* fade = eng::TintTo::create(kPowerFlashSeconds, eng::Color3B::white());
            fade->setTag(kPowerFlashActionTag);
            back->runAction(fade);
        }
    }
    bar->setPercentage(static_cast<float>(percent));
}

void HudLayer::showLamp() {
    GameManager* game = GameManager::getInstance();
    if (!game->isLampShown) {
        game->stopSound();
        game->playBackground(kMusicPowerMode);
        game->isLampShown = true;
    }
    if (lampNode) {
        lampNode->setVisible(true);
    }
}

void HudLayer::hideLamp() {
    GameManager* game = GameManager::getInstance();
    if (game->isLampShown) {
        game->stopSound();
        game->playBackground(kMusicPlay);
        game->isLampShown = false;
    }
    if (lampNode) {
        lampNode->setVisible(false);
    }
}

// ---------------------------------------------------------------- positions

eng::Vec2 HudLayer::getProcessPos() const {
    auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(kTagPowerBar));
    if (bar == nullptr) {
        return {0.f, 0.f};
    }
    const eng::Vec2 at = bar->getPosition();
    const float width = bar->getContentSize().width;
    return {at.x + (bar->getPercentage() - 50.f) / 100.f * width, at.y};
}

std::array<eng::Vec2, 3> HudLayer::getPosForPets(int n) {
    if (n < 1 || n > 3) {
        return {};
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Place* row = kGoalSlotPlaces[n - 1];
    return {row[0].at(win), row[1].at(win), row[2].at(win)};
}

eng::Vec2 HudLayer::getPosByTag(int tag) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (tag == kTagBomb) {
        return kBombHome.at(win);
    }
    if (tag == kTagColor) {
        return kColorHome.at(win);
    }
    return {0.f, 0.f};
}

// ---------------------------------------------------------------- popups

void HudLayer::showTarget() {
    if (popupTarget) {
        popupTarget->setIsComplete(false);
        popupTarget->Show();
    }
}

void HudLayer::showTargetComplete() {
    isShowTargetComplete = true;
    if (popupTarget) {
        popupTarget->setIsComplete(true);
        popupTarget->Show();
    }
}

void HudLayer::showTutorial(eTutorial kind) {
    // Hints belong to the first three levels.
    if (popTutorial == nullptr || LevelManager::getInstance()->getCurrMapId() > 2) {
        return;
    }
    popTutorial->setPopListener(this);
    popTutorial->setTutType(kind);
    popTutorial->Show();
    currTutType = kind;
    isShowTut = true;
}

void HudLayer::hideTut() {
    if (popTutorial) {
        popTutorial->Hide();
    }
}

bool HudLayer::showSaveMePopup() {
    if (popupSaveMe) {
        popupSaveMe->Show();
    }
    isShowGameOver = true;
    return true;
}

void HudLayer::showGameoverPopup() {
    if (popupLose) {
        popupLose->Show();
    }
    GameManager::getInstance()->stopSound();
    GameManager::getInstance()->playEffect(kSoundLevelLose);
}

bool HudLayer::showGameWinPoup() {
    if (popupWin == nullptr) {
        popupWin = popupWinAhead ? popupWinAhead.get() : PopupWin::createAhead();
        if (popupWin) {
            popupWin->begin();
            const Popup& row = popupRow(kTagPopupWin);
            popupWin->setName(row.name);
            addChild(popupWin, row.z, row.tag);
        }
        popupWinAhead = nullptr;
    }
    if (popupWin) {
        popupWin->Show();
    }
    isShowGameWin = true;
    return true;
}

void HudLayer::onSaveMeAnswer(SaveMeAnswer answer) {
    switch (answer) {
    case SaveMeAnswer::PlayOn:
        // The playfield takes touches again, and the level runs on with its rescue.
        if (listener) {
            listener->onResume();
        }
        onContinue();
        break;
    case SaveMeAnswer::Skip:
        GameManager::getInstance()->leaveLevel(LevelOutcome::Skipped, AfterLevel::NextLevel);
        break;
    case SaveMeAnswer::Close:
        showGameoverPopup();
        break;
    case SaveMeAnswer::ShowShop:
        showShopPopup();
        break;
    }
}

void HudLayer::showShopPopup() {
    if (popupCoinShop) {
        popupCoinShop->Show();
    }
}

void HudLayer::onPopupOpen(eng::Node*) {
    if (isShowTut || popTutorial == nullptr || popTutorial->getTutType() == TUT_SHUFFLE) {
        return;
    }
    if (draggedItem) {
        refuseDrop(listener != nullptr);
    }
    pause();
    if (listener) {
        listener->onPause();
    }
}

void HudLayer::onPopupClose(eng::Node*) {
    isShowTut = false;
    // A pause, out-of-moves, win or lose popup that came up meanwhile keeps the level held.
    const bool held = (popupPause && popupPause->isShow()) || (popupLose && popupLose->isShow()) ||
                      isShowGameOver || isShowGameWin;
    if (held) {
        return;
    }
    resume();
    if (listener) {
        listener->onResume();
    }
    if (menu) {
        menu->setEnabled(true);
    }
}

// ---------------------------------------------------------------- buttons

void HudLayer::onSelected(eng::Ref* sender) {
    if (getParent() == nullptr || (listener && listener->isGameOverOrWin())) {
        return;
    }
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button != nullptr && button->getTag() == kTagPause) {
        if (popupPause) {
            popupPause->Show();
        }
        if (stopped) {
            return;
        }
        track("Action_Ux", "ActionName_GameLayer_Pause");
        // A booster held by another finger would never hear its finger lift.
        if (draggedItem) {
            refuseDrop(listener != nullptr);
        }
        pause();
        if (listener) {
            listener->onPause();
        }
        stopped = true;
        AdmobHelper::getInstance()->showInterstitial();
        return;
    }

    // The shuffle button.
    if (popTutorial && popTutorial->isShow()) {
        popTutorial->Hide();
    }
    char text[16];
    if (shuffleLeft >= 1) {
        track("Action_Ux", "ActionName_GameLayer_Shuffle");
        --shuffleLeft;
        if (shuffleLabel) {
            shuffleLabel->setVisible(true);
        }
        if (listener) {
            listener->onReOrder();
        }
        std::snprintf(text, sizeof text, "x%d", shuffleLeft);
        setShuffleText(text);
        if (shuffleLeft == 0 && shuffleItem) {
            if (AdmobHelper::getInstance()->isRewardLoaded()) {
                setShuffleText("ADS");
                shuffleItem->setEnabled(true);
            } else {
                shuffleItem->setEnabled(false);
            }
        }
        return;
    }
    setShuffleText("ADS");
    AdmobHelper* ads = AdmobHelper::getInstance();
    if (ads->isRewardLoaded()) {
        ads->showRewardAd();
        if (shuffleItem) {
            shuffleItem->setEnabled(false);
        }
        if (shuffleLabel) {
            shuffleLabel->setVisible(false);
        }
        track("Action_Ads", "ActionName_GameLayer_WatchVideo");
    }
}

void HudLayer::setShuffleText(const char* text) {
    if (shuffleLabel) {
        shuffleLabel->setString(text);
    }
}

void HudLayer::onVideoAdsLoaded(eng::Ref*) {
    if (shuffleLeft != 0) {
        return;
    }
    setShuffleText("ADS");
    // The offer shows again, also after a video closed early hid the counter.
    if (shuffleLabel) {
        shuffleLabel->setVisible(true);
    }
    if (shuffleItem) {
        shuffleItem->setEnabled(true);
    }
}

void HudLayer::onVideoAdsCompleted(eng::Ref*) {
    videoRewarded = true;
}

void HudLayer::onVideoAdsClosed(eng::Ref*) {
    if (videoRewarded) {
        shuffleLeft = kFreeShuffles;
        if (shuffleItem) {
            shuffleItem->setEnabled(true);
        }
        char text[16];
        std::snprintf(text, sizeof text, "x%d", shuffleLeft);
        setShuffleText(text);
        if (shuffleLabel) {
            shuffleLabel->setVisible(true);
        }
        track("Action_Ads", "ActionName_GameLayer_VideoDone");
    } else {
        if (shuffleItem) {
            shuffleItem->setEnabled(false);
        }
        if (shuffleLabel) {
            shuffleLabel->setVisible(false);
        }
        setShuffleText("x0");
        track("Action_Ads", "ActionName_GameLayer_VideoCancel");
    }
    videoRewarded = false;
}

// ---------------------------------------------------------------- booster drags

bool HudLayer::onTouchBegan(eng::Touch* touch) {
    if (!menu || !menu->isEnabled()) {
        return false;
    }
    if (listener && listener->isGameOverOrWin()) {
        return false;
    }
    if (draggedItem != nullptr) {
        return true; // another finger: heard, but one booster is dragged at a time
    }
    const eng::Vec2 at = convertToNodeSpace(touch->getLocation());
    const int* uses = LevelManager::getInstance()->getCurrItems();
    eng::Node* picked = nullptr;
    // The colour booster is tested last, so it wins where the two overlap.
    for (int tag : {kTagBomb, kTagColor}) {
        eng::Node* item = getChildByTag(tag);
        if (item == nullptr) {
            continue;
        }
        const eng::Vec2 p = item->getPosition();
        const eng::Size s = item->getContentSize();
        const bool inside = at.x > p.x - s.width / 2 && at.x < p.x + s.width / 2 &&
                            at.y > p.y - s.height / 2 && at.y < p.y + s.height / 2;
        if (inside && uses[tag - kTagBomb] >= 1) {
            picked = item;
        }
    }
    if (picked != nullptr) {
        GameManager::getInstance()->playEffect(kSoundPickBooster);
        // Caught on its way home: the finger has it now.
        picked->stopActionByTag(kFlyHomeActionTag);
        draggedItem = picked;
        dragTouchId = touch->getId();
        if (listener) {
            listener->onItemPickedUp(picked->getTag() - kTagBomb);
        }
    }
    return true;
}

void HudLayer::onTouchMoved(eng::Touch* touch) {
    if (draggedItem == nullptr || touch->getId() != dragTouchId) {
        return;
    }
    if (listener) {
        listener->onItemMove(draggedItem->getTag() - kTagBomb, touch->getLocation());
    }
    draggedItem->setPosition(convertToNodeSpace(touch->getLocation()));
}

void HudLayer::onTouchEnded(eng::Touch* touch) {
    if (draggedItem == nullptr || touch->getId() != dragTouchId) {
        return;
    }
    const int item = draggedItem->getTag() - kTagBomb;
    if (listener == nullptr) {
        refuseDrop(false);
        return;
    }
    if (listener->onUseItem(item, touch->getLocation())) {
        LevelManager::getInstance()->useItem(item);
        draggedItem->setPosition(getPosByTag(draggedItem->getTag()));
        track("Action_Ux", item == 0 ? "ActionName_GameLayer_Bomb" : "ActionName_GameLayer_Color");
        draggedItem = nullptr;
        dragTouchId = -1;
        return;
    }
    refuseDrop(true);
}

void HudLayer::onTouchCancelled(eng::Touch* touch) {
    // The system took the finger away (a call, a notification): a refused drop.
    if (draggedItem == nullptr || touch->getId() != dragTouchId) {
        return;
    }
    refuseDrop(listener != nullptr);
}

void HudLayer::cancelItemDrag() {
    if (draggedItem) {
        refuseDrop(listener != nullptr);
    }
}

bool HudLayer::canShuffle() const {
    return shuffleItem != nullptr && shuffleItem->isVisible() && shuffleItem->isEnabled();
}

void HudLayer::setTimeLeft(float seconds) {
    timeLeft = std::max(0.f, seconds);
    LevelManager::getInstance()->setPlayTime(eng::saturatingInt(timeLeft));
}

void HudLayer::refuseDrop(bool tellListener) {
    eng::Node* item = draggedItem;
    draggedItem = nullptr;
    dragTouchId = -1;
    eng::Action* home = eng::EaseExponentialOut::create(
        eng::MoveTo::create(kFlyHomeSeconds, getPosByTag(item->getTag())));
    home->setTag(kFlyHomeActionTag);
    item->runAction(home);
    if (tellListener) {
        listener->onItemUp();
    }
}

// ---------------------------------------------------------------- state dump

nlohmann::json HudLayer::dumpState() const {
    nlohmann::json labels = nlohmann::json::object();
    for (eng::Node* child : getChildren()) {
        auto* label = dynamic_cast<eng::Label*>(child);
        if (label == nullptr) {
            continue;
        }
        const std::string key =
            child->getTag() != kNoTag ? std::to_string(child->getTag()) : child->getName();
        labels[key] = {{"text", label->getString()}, {"visible", label->isVisible()}};
    }
    nlohmann::json checks = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        if (eng::Node* check = getChildByTag(kTagGoalCheck + i)) {
            checks.push_back(check->isVisible());
        }
    }
    LevelManager* levels = LevelManager::getInstance();
    const int* uses = levels->getCurrItems();
    nlohmann::json boosters = nlohmann::json::array();
    for (int i = 0; i < kPlayfieldBoosters; ++i) {
        eng::Node* item = getChildByTag(kTagBomb + i);
        nlohmann::json b = {{"tag", kTagBomb + i}, {"count", uses[i]}, {"inBar", item != nullptr}};
        if (item) {
            b["x"] = item->getPositionX();
            b["y"] = item->getPositionY();
        }
        boosters.push_back(b);
    }
    auto barPercent = [this](int tag) -> nlohmann::json {
        auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(tag));
        return bar ? nlohmann::json(bar->getPercentage()) : nlohmann::json(nullptr);
    };
    return {
        {"labels", labels},
        {"checks", checks},
        {"boosters", boosters},
        {"shuffle",
         {{"left", shuffleLeft},
          {"label", shuffleLabel ? shuffleLabel->getString() : ""},
          {"labelVisible", shuffleLabel && shuffleLabel->isVisible()},
          {"enabled", shuffleItem && shuffleItem->isEnabled()},
          {"visible", shuffleItem && shuffleItem->isVisible()},
          {"videoRewarded", videoRewarded}}},
        {"stopped", stopped},
        {"paused", isPaused()},
        {"menuEnabled", menu && menu->isEnabled()},
        {"isShowTut", isShowTut},
        {"isShowGameOver", isShowGameOver},
        {"isShowGameWin", isShowGameWin},
        {"isShowTargetComplete", isShowTargetComplete},
        {"currTutType", static_cast<int>(currTutType)},
        {"powerTimer", powerTimer},
        {"timeLeft", timeLeft},
        {"powerBar", barPercent(kTagPowerBar)},
        {"scoreBar", barPercent(kTagScoreBar)},
        {"lampsShown", lampNode && lampNode->isVisible()},
        {"draggedItem", draggedItem ? nlohmann::json(draggedItem->getTag()) : nullptr},
    };
}

// ---- the chain's rings, links and coin markers ----

void ChainView::draw(const std::vector<ChainMark>& fromTip) const {
    const std::size_t n = fromTip.size();
    for (std::size_t k = 0; k < n; ++k) {
        const ChainMark& p = fromTip[k];
        const int i = static_cast<int>(k);

        // The link from p to the pet linked before it.
        if (p.onField && k + 1 < n) {
            eng::Node* link = hud->getChildByTag(kTagLink + i);
            if (link == nullptr) {
                eng::Armature* line = eng::Armature::create("LineAnim");
                line->setAnchorPoint({0.5f, 0.5f});
                line->getAnimation()->play("normal");
                hud->addChild(line, kZLink, kTagLink + i);
                link = line;
            }
            const eng::Vec2 a = p.at, b = fromTip[k + 1].at;
            const float width = link->getContentSize().width;
            if (width > 0.f) {
                link->setScaleX((a.distance(b) + 30.f) / width);
            }
            link->setPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
            link->setRotation(-(std::atan2(b.y - a.y, b.x - a.x) * 180.f / 3.14f));
        }

        // The focus ring on every pet of the chain.
        auto* focus = static_cast<eng::Armature*>(hud->getChildByTag(kTagFocusRing + i));
        if (focus == nullptr) {
            focus = eng::Armature::create("FocusAnim");
            focus->getAnimation()->play("selected");
            hud->addChild(focus, kZFocusRing, kTagFocusRing + i);
        }
        if (k == 0) {
            if (focus->getAnimation()->getCurrentMovementID() == "selected") {
                focus->getAnimation()->play("normal");
            }
        } else {
            focus->getAnimation()->play("selected");
        }
        if (p.onField) {
            focus->setPosition(p.at);
        }

        if (p.hasCoin) {
            eng::Node* marker = hud->getChildByTag(kTagCoinMarker + i);
            if (marker == nullptr) {
                eng::Sprite* spinning = eng::Sprite::createWithSpriteFrameName("coin_anim_0.png");
                if (eng::Animate* spin = AnimatePacker::getInstance()->getAnimate("anim_coin")) {
                    spinning->runAction(eng::RepeatForever::create(spin));
                }
                spinning->setOpacity(170);
                hud->addChild(spinning, kZCoinMarker, kTagCoinMarker + i);
                marker = spinning;
            }
            marker->setPosition(p.coinAt);
        }
    }
}

eng::Node* ChainView::ring(int i) const {
    return hud->getChildByTag(kTagFocusRing + i);
}

eng::Node* ChainView::coin(int i) const {
    return hud->getChildByTag(kTagCoinMarker + i);
}

void ChainView::removeRing(int i) const {
    removeTag(kTagFocusRing + i);
}

void ChainView::removeLink(int i) const {
    removeTag(kTagLink + i);
}

void ChainView::removeCoin(int i) const {
    removeTag(kTagCoinMarker + i);
}

void ChainView::removeAt(int i) const {
    removeRing(i);
    removeLink(i);
    removeCoin(i);
}

void ChainView::backUp(int n) const {
    removeCoin(n - 1);
    removeRing(n - 1);
    removeLink(n - 2);
}

void ChainView::removeTag(int tag) const {
    if (eng::Node* child = hud->getChildByTag(tag)) {
        child->removeFromParentAndCleanup(true);
    }
}
