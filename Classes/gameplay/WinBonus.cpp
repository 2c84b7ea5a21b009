/*
 * Spends what a won level has left in waves of bombs, then brings up the win popup. runWave sets
 * off bombs already lying on the field, or, when there are none, marks pets for conversion and
 * takes the units off the counters in LevelManager. Each wave then books what follows as delayed
 * actions on the playfield: restartAfter for another wave, showWinAfter for the popup. The pets'
 * bomb-effect flag is shared by both paths and keeps a pet from being picked twice.
 * announceCompletion also stops the HUD's clock, which would otherwise write its own seconds over
 * those spent here.
 */
#include "gameplay/WinBonus.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/Pet.h"
#include "hud/HudLayer.h"
#include "hud/PopupTarget.h"

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>

namespace {
// Above the pile and below the win lamps, clear of the HUD's bars.
constexpr float kHintHeightShare = 0.63f;
constexpr float kHintScale = 0.8f;
} // namespace

WinBonus* WinBonus::create(GameplayLayer* field) {
    return eng::createAutoreleased<WinBonus>(field);
}

bool WinBonus::init(GameplayLayer* owner) {
    if (!eng::Node::init()) {
        return false;
    }
    field = owner;
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // Returning false outside the bonus leaves the touch to the playfield; within it the touch is
    // claimed, and repeated taps only set the same speed again.
    listener->onTouchBegan = [this](eng::Touch*) {
        if (!running()) {
            return false;
        }
        eng::Director::getInstance()->setStepsPerFrame(kFastSteps);
        return true;
    };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(listener, this);
    scheduleUpdate();
    return true;
}

void WinBonus::endFastForward() {
    eng::Director::getInstance()->setStepsPerFrame(1);
}

// The step count belongs to the Director, so leaving in the middle of a fast bonus would carry the
// speed into the next scene.
void WinBonus::onExit() {
    endFastForward();
    eng::Node::onExit();
}

bool WinBonus::running() const {
    const HudLayer* hud = field != nullptr ? field->getHud() : nullptr;
    return hud != nullptr && LevelManager::getInstance()->IsGameWin() && !hud->getIsShowGameWin();
}

void WinBonus::update(float) {
    // The "mission completed" panel swallows every tap while it is up and would cover
    // the hint: the hint waits until it has gone.
    const HudLayer* hud = field != nullptr ? field->getHud() : nullptr;
    const PopupTarget* panel = hud != nullptr ? hud->getPopupTarget() : nullptr;
    showHint(running() && (panel == nullptr || !panel->isUp()));
}

void WinBonus::showHint(bool show) {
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
    label->setOpacity(0);
    addChild(label, 0, kHintName);
    label->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(0.6f, 230), eng::FadeTo::create(0.6f, 110))));
}

// Bombs on the field come first, and their wave spends no budget. It reports false when all of
// them are already going off, while a conversion reports true even if no pet could be converted.
bool WinBonus::runWave(const strMapData& map, const strCurrentData& current) {
    const std::vector<Pet*> bombs = field->getBombPets();
    if (!bombs.empty()) {
        return detonateBombsOnField(bombs);
    }
    convertBudgetToBombs(map, current);
    return true;
}

bool WinBonus::detonateBombsOnField(const std::vector<Pet*>& bombs) {
    HudLayer* hud = field->getHud();
    hud->showLamp();
    bool started = false;
    for (Pet* bomb : bombs) {
        // A bomb already going off was started by an earlier wave; starting it again would run
        // onDestroyWinPet twice for it.
        if (bomb->getIsBombEffect()) {
            continue;
        }
        bomb->FadeIn(1.f);
        bomb->setIsBombEffect(true);
        GameplayLayer* layer = field;
        // Swelling, shrinking and waiting take 0.5 s each, so the bomb goes off after 1.5 s, well
        // before the next wave at 3 s or the popup at 3.8 s.
        bomb->runAction(eng::Sequence::create(
            eng::ScaleTo::create(0.5f, 2.f), eng::ScaleTo::create(0.5f, 1.f),
            eng::DelayTime::create(0.5f),
            eng::CallFuncN::create([layer](eng::Node* n) { layer->onDestroyWinPet(n); })));
        if (started) {
            continue;
        }
        // The first bomb of the wave starts it: the next wave, and the popup when no
        // move is left.
        started = true;
        restartAfter(3.f);
        if (LevelManager::getInstance()->getCurrentData().step <= 0 && !hud->getIsShowGameWin()) {
            showWinAfter(3.8f);
        }
    }
    return started;
}

// Reads the counters afresh instead of taking the tick's copy, because spendBudgetUnit has changed
// them since. A timed level (timeType 0) looks at the seconds, the others at the moves.
bool WinBonus::budgetUsedUp(const strMapData& map) {
    const strCurrentData now = LevelManager::getInstance()->getCurrentData();
    return map.timeType == 0 ? now.playTime <= 0 : now.step <= 0;
}

void WinBonus::spendBudgetUnit(const strMapData& map) {
    LevelManager* levels = LevelManager::getInstance();
    if (map.timeType != 0) {
        levels->countUpStep();
        return;
    }
    // A tenth of the level's seconds, at least one, so a short level still runs out.
    levels->setPlayTime(levels->getCurrentData().playTime - tenthOfBudget(map));
}

void WinBonus::convertBudgetToBombs(const strMapData& map, const strCurrentData& current) {
    HudLayer* hud = field->getHud();
    if (current.step >= 1) {
        hud->showLamp();
    }
    const int left = gameplayrules::winBudgetUnits(map, current);
    // With 7 moves left the wave takes 5 and leaves 2 for the next one.
    const int n = std::min(left, kWavePets);
    if (left >= 1) {
        const eng::Size size = eng::Director::getInstance()->getVisibleSize();
        // The popup waits longer for a bigger wave, since its pets start 0.15 s apart: five pets
        // give 4.25 s, two give 3.8 s.
        const float popupDelay = static_cast<float>(n) * 0.15f + 3.5f;
        for (int w = 0; w < n; ++w) {
            // Only pets that can still turn into a bomb are drawn; with fewer of them
            // than the wave wants, the wave converts fewer but spends its budget.
            eligible.clear();
            for (const auto& pet : field->getPets()) {
                Pet* p = pet.get();
                if (p != nullptr && !p->getIsDelete() && p->getPetType() != TYPE_BOMB &&
                    !p->getIsBombEffect()) {
                    eligible.push_back(p);
                }
            }
            if (!eligible.empty()) {
                // The list is rebuilt for each draw, so the pet marked in the previous turn has
                // dropped out. With three eligible pets and a wave of five, three are converted
                // and the last two turns only spend.
                Pet* pet = eligible[gameplayrules::randomIndex(eligible.size())];
                pet->setIsBombEffect(true); // and so never drawn again by this wave
                const float wait = static_cast<float>(w) * 0.15f;
                GameplayLayer* layer = field;
                pet->runAction(
                    eng::Sequence::create(eng::DelayTime::create(wait + 1.f),
                                          eng::CallFuncN::create([layer](eng::Node* node) {
                                              layer->onPetTransform(node);
                                          })));
                pet->setPetState(STATE_PRESELECTED);

                eng::ParticleGalaxy* spark = eng::ParticleGalaxy::create();
                spark->setStartSize(100.f);
                spark->setEndSize(100.f);
                spark->setLife(2.f);
                spark->setDuration(2.f);
                // The sequence below ends with RemoveSelf, so the emitter must not take itself
                // down earlier.
                spark->setAutoRemoveOnFinish(false);
                spark->setPosition(size.width / 2.f, size.height);
                field->addChild(spark, GameplayLayer::kZWinParticle);
                // The spark waits as long as its pet's turn, then flies for 1 s from the top
                // centre, landing as onPetTransform is called. Its target is the pet's position
                // now; a pet that moves meanwhile is not followed.
                spark->runAction(eng::Sequence::create(
                    eng::DelayTime::create(wait), eng::CallFuncN::create([](eng::Node* node) {
                        static_cast<eng::ParticleSystem*>(node)->resetSystem();
                    }),
                    eng::EaseExponentialOut::create(eng::MoveTo::create(1.f, pet->getPosition())),
                    eng::RemoveSelf::create()));
            }
            spendBudgetUnit(map);
            // Checked after every unit, so the popup is booked by the unit that empties the
            // budget.
            if (budgetUsedUp(map) && !hud->getIsShowGameWin()) {
                showWinAfter(popupDelay);
            }
        }
    } else if (budgetUsedUp(map) && !hud->getIsShowGameWin()) {
        showWinAfter(3.5f);
    }

    // The moves are those from before this wave: 6 is one more than kWavePets can spend, so at
    // least one is left. Changing kWavePets means changing this number too. The seconds below are
    // read after spending, so one is enough there.
    const bool movesRemain = map.timeType != 0 && current.step >= 6;
    const bool secondsRemain =
        map.timeType == 0 && LevelManager::getInstance()->getCurrentData().playTime >= 1;
    if (movesRemain || secondsRemain) {
        restartAfter(3.f);
    }
}

void WinBonus::announceCompletion() {
    HudLayer* hud = field->getHud();
    // The hidden marker's tag is the only record that the announcement was made; without it the
    // sound and the panel would start again on every win tick.
    if (hud->getChildByTag(GameplayLayer::kTagCompletion) != nullptr || hud->getIsShowGameOver()) {
        return;
    }
    GameManager::getInstance()->playEffect("sounds/game_complete_label.mp3");
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* marker = eng::Sprite::createWithSpriteFrameName("lb_missioncompleted.png");
    marker->setPosition(size.width / 2.f, size.height / 2.f);
    marker->setVisible(false);
    hud->addChild(marker, GameplayLayer::kZCompletion, GameplayLayer::kTagCompletion);
    hud->showTargetComplete();
    hud->onGameOver();
}

// The delay is an action, so fast-forward shortens it as well: at six steps a frame, 3.5 s pass in
// about 0.6 s. The callback captures the playfield and not this node.
void WinBonus::showWinAfter(float delay) {
    GameplayLayer* layer = field;
    field->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([layer] {
                                  endFastForward(); // the popup comes at normal speed
                                  layer->onShowGameWin();
                              })));
}

void WinBonus::restartAfter(float delay) {
    GameplayLayer* layer = field;
    field->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay), eng::CallFunc::create([layer] { layer->restartEffect(); })));
}
