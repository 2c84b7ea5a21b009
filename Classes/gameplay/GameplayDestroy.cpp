// Destruction: a marked pet leaves with its score label and effects, big pets leave
// special pets behind, bombs go off, the win bonus turns pets into bombs, and the
// rings and coins of a released chain arrive at the HUD.

#include "gameplay/GameplayLayer.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "hud/HudLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kBurstFile = "example1.plist";
// Sound names made once: a name longer than a short string would be built anew on
// every call.
const std::string kSoundBlast = "sounds/blast.mp3";
const std::string kSoundCoin = "sounds/coin_0.mp3";
const std::string kSoundBomb = "sounds/bomb_0.mp3";
// The level whose big pets always leave a bomb (the second level).
constexpr int kBombLessonLevel = 1;

// A particle burst at `at` that removes itself when it has finished, from the burst file's
// configuration when it was read with the playfield (else from the file).
void addBurst(const std::shared_ptr<eng::ParticleConfig>& config, eng::Node* parent, eng::Vec2 at,
              int z) {
    eng::ParticleSystem* burst =
        config ? eng::ParticleSystem::create(config) : eng::ParticleSystem::create(kBurstFile);
    if (burst) {
        burst->setPosition(at);
        burst->setAutoRemoveOnFinish(true);
        parent->addChild(burst, z);
    }
}

} // namespace

void GameplayLayer::preloadEffects() {
    if (eng::ParticleSystem::preload(kBurstFile)) {
        burstConfig = eng::ParticleSystem::parsed(kBurstFile);
    }
}

void GameplayLayer::onDestroyPet(eng::Node* node) {
    auto* pet = dynamic_cast<Pet*>(node);
    if (pet == nullptr) {
        return;
    }
    if (petsLeaving > 0) {
        --petsLeaving;
    }
    LevelManager* levels = LevelManager::getInstance();
    const int level = levels->getCurrMapId();
    const bool particles = pet->getIsEffPar();
    const bool ring = pet->getIsEffCircle();
    const eng::Vec2 at = pet->getPosition();
    const ePetType type = pet->getPetType();

    // A big pet leaves a special pet behind.
    if (type == TYPE_BIG) {
        eng::logDebugf("GameplayLayer", "step 3");
        if (level == kBombLessonLevel) {
            createPet(TYPE_BOMB, at);
        } else {
            const long draw = lrand48() % 3;
            if (draw == 1) {
                createPet(TYPE_COLOR, at);
            } else if (draw == 0 && !isGameOverOrWin()) {
                createPet(TYPE_BOMB, at);
            }
        }
    }
    if (type == TYPE_NORMAL || type == TYPE_BIG) {
        levels->countUpPet(pet->getPetColor());
    }

    char points[16];
    std::snprintf(points, sizeof points, "+%d", pet->getScore());
    eng::Label* label =
        eng::Label::createWithBMFont("font_button.fnt", points, eng::TextHAlignment::Left, 0.f);
    label->setPosition(at);
    addChild(label, kZScoreLabel);
    label->setScale(0.f);
    label->runAction(eng::Sequence::create(
        eng::EaseBounceOut::create(eng::ScaleTo::create(0.5f, 1.f)), eng::DelayTime::create(0.5f),
        eng::FadeOut::create(0.15f), eng::RemoveSelf::create()));

    if (particles) {
        GameManager::getInstance()->playEffect(kSoundBlast);
        addBurst(burstConfig, this, at, kZEffect);
    }
    if (ring) {
        eng::Sprite* circle = eng::Sprite::createWithSpriteFrameName("last.png");
        circle->setScale(0.f);
        circle->setPosition(at);
        addChild(circle, kZEffect);
        circle->runAction(eng::Spawn::create(
            eng::EaseExponentialOut::create(eng::ScaleTo::create(0.5f, 3.f)),
            eng::Sequence::create(eng::DelayTime::create(0.2f), eng::FadeOut::create(0.3f),
                                  eng::DelayTime::create(1.f), eng::RemoveSelf::create())));
    }

    levels->countUpScore(pet->getScore());
    pet->removeFromParentAndCleanup(true);
}

void GameplayLayer::onDestroyWinPet(eng::Node* node) {
    auto* pet = dynamic_cast<Pet*>(node);
    if (pet == nullptr) {
        return;
    }
    const eng::Vec2 at = pet->getPosition();
    checkNear(pet);
    for (const auto& ref : pets) {
        Pet* victim = ref.get();
        if (victim != nullptr && victim->getPetState() == STATE_PRESELECTED &&
            !victim->getIsBombEffect()) {
            // Victims of a blast vanish without ring, sound or particles.
            victim->setPetState(STATE_NORMAL);
            victim->setIsDelete(true);
            victim->setIsEffCircle(false);
            victim->setIsEffPar(false);
        }
    }
    if (pet->getPetType() == TYPE_BOMB || pet->getIsItem()) {
        pet->setIsDelete(true);
        createPet(TYPE_NORMAL, {0.f, 0.f});
        showBlastEffect(at);
    }
}

void GameplayLayer::onPetTransform(eng::Node* node) {
    auto* pet = dynamic_cast<Pet*>(node);
    if (pet == nullptr) {
        return;
    }
    // Keep the old pet alive until it has left the list as well as the layer.
    eng::RefPtr<Pet> old(pet);
    const eng::Vec2 at = pet->getPosition();
    pet->setScale(0.5f);
    pet->removeFromParentAndCleanup(true);

    Pet* bomb = createPet(TYPE_BOMB, at);
    bomb->setIsItem(true);
    bomb->FadeIn(1.f);
    bomb->setScale(2.f);
    bomb->setIsBombEffect(true);
    bomb->runAction(eng::Sequence::create(
        eng::EaseBounceOut::create(eng::ScaleTo::create(1.f, 1.f)), eng::DelayTime::create(0.5f),
        eng::CallFuncN::create([this](eng::Node* n) { onDestroyWinPet(n); })));

    forgetPet(pet);
}

void GameplayLayer::onMoveEndEnergy(eng::Node* ring) {
    if (ring == nullptr) {
        return;
    }
    LevelManager* levels = LevelManager::getInstance();
    const bool over = levels->IsGameOver();
    const bool won = levels->IsGameWin();
    if (over && !won) {
        // The first of the last move's end rings to arrive ends a move level, once the
        // move's pets have all been counted (the tick judges it).
        const int tag = ring->getTag();
        if ((tag == kRingTagTip || tag == kRingTagFirst) && !hud->getIsShowGameOver() &&
            levels->getMapData().timeType == 1) {
            lossPending = true;
        }
    }
    if (over && won) {
        isWinEffectRunning = false;
    }
    levels->countUpPower();
    ring->removeFromParentAndCleanup(true);
}

void GameplayLayer::onMoveEndCoin(eng::Node* marker) {
    if (marker == nullptr) {
        return;
    }
    GameManager::getInstance()->playEffect(kSoundCoin);
    LevelManager::getInstance()->countUpCoin();
    const eng::Vec2 at = marker->getPosition();
    marker->removeFromParentAndCleanup(true);
    addBurst(burstConfig, hud, at, kZEffect);
}

void GameplayLayer::checkSameColor(Pet* target) {
    if (target == nullptr) {
        return;
    }
    for (const auto& ref : pets) {
        Pet* p = ref.get();
        if (p != nullptr && p->getPetColor() == target->getPetColor() &&
            p->getPetState() == STATE_NORMAL) {
            p->setPetState(STATE_PRESELECTED);
            p->setIsExItem(true);
        }
    }
}

void GameplayLayer::onDestroyColor(eng::Node* node) {
    auto* target = dynamic_cast<Pet*>(node);
    if (target == nullptr) {
        return;
    }
    for (const auto& ref : pets) {
        Pet* p = ref.get();
        if (p != nullptr && p->getPetState() == STATE_PRESELECTED &&
            p->getPetColor() == target->getPetColor()) {
            p->setPetState(STATE_NORMAL);
            p->setIsDelete(true);
            p->setIsEffCircle(true);
            p->setIsEffPar(true);
        }
    }
}

void GameplayLayer::showBlastEffect(eng::Vec2 at) {
    GameManager::getInstance()->playEffect(kSoundBomb);
    eng::Sprite* ring = eng::Sprite::createWithSpriteFrameName("last.png");
    ring->setScale(1.f);
    ring->setPosition(at);
    addChild(ring, kZEffect);
    ring->runAction(eng::Spawn::create(
        eng::EaseOut::create(eng::ScaleTo::create(0.5f, 12.f), 0.7f),
        eng::Sequence::create(eng::DelayTime::create(0.3f), eng::FadeOut::create(0.25f),
                              eng::DelayTime::create(1.f), eng::RemoveSelf::create())));

    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* flash = eng::LayerColor::create({255, 255, 255, 255}, size.width, size.height);
    flash->setOpacity(0);
    addChild(flash, kZFlash);
    flash->runAction(eng::Sequence::create(eng::FadeIn::create(0.15f), eng::FadeOut::create(0.1f),
                                           eng::RemoveSelf::create()));
}
