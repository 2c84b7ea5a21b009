/*
 * Drops a board in from above the screen with the level's goals or the "mission completed"
 * picture, holds it for a while and lets it fall out below. init() builds both faces once, and
 * Show() picks one by isComplete. Show() queues the drop, the wait and a call to Hide() as one
 * sequence, so the board leaves without a press. The flag up, kept here instead of the base
 * showFlag, says whether the board is on screen, and closing says whether it is leaving.
 */
#include "hud/PopupTarget.h"

#include "data/LevelManager.h"
#include "data/PetLooks.h"
#include "flow/GameManager.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"

#include <string>

namespace {

constexpr const char* kTag = "target";
constexpr int kGoalZ = 4;

eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}

} // namespace

PopupTarget* PopupTarget::create() {
    return eng::createAutoreleased<PopupTarget>();
}

// Divides the window width evenly among n goals: at a width of 1080, two goals stand at 360 and
// 720, three at 270, 540 and 810. Slots not in use lie at -500, and any other n gives three zero
// positions. The y values are offsets that addGoals() adds to its own height.
std::array<eng::Vec2, 3> PopupTarget::getPosForPets(int n) {
    const float w = winSize().width;
    const eng::Vec2 unused{-500.f, -500.f};
    switch (n) {
    case 1:
        return {eng::Vec2{w / 2.f, 0.f}, unused, unused};
    case 2:
        return {eng::Vec2{w / 3.f, 0.f}, eng::Vec2{2.f * w / 3.f, 0.f}, unused};
    case 3:
        return {eng::Vec2{w / 4.f, 0.f}, eng::Vec2{w / 2.f, 0.f}, eng::Vec2{3.f * w / 4.f, 0.f}};
    default:
        return {};
    }
}

bool PopupTarget::init() {
    if (!BasePopup::init("targetpopup.png")) {
        return false;
    }
    const float wf = frameSize.width;
    const float hf = frameSize.height;

    titleSprite = eng::Sprite::createWithSpriteFrameName("lb_targetpopup.png");
    titleSprite->setPosition(wf / 2.f, hf / 2.f + titleSprite->getContentSize().height - 20.f);
    frame->addChild(titleSprite);

    goalsNode = eng::Node::create();
    frame->addChild(goalsNode);
    completeNode = eng::Node::create();
    frame->addChild(completeNode);

    eng::Sprite* completed = eng::Sprite::createWithSpriteFrameName("lb_missioncompleted.png");
    completed->setPosition(wf / 2.f, hf / 2.f - completed->getContentSize().height / 2.f - 10.f);
    completeNode->addChild(completed);

    setPopCloseType(CLOSE_BY_RESULT);
    // Runs once, so the goals shown are those of the level that was current at creation.
    addGoals();
    return true;
}

void PopupTarget::addGoals() {
    const strMapData map = LevelManager::getInstance()->getMapData();
    const float wf = frameSize.width;
    const float hf = frameSize.height;
    // Only map type 1 has pet goals; the other types show the needed score as a single line.
    if (map.mapType != 1) {
        eng::Label* score = eng::Label::createWithBMFont(
            "font_white.fnt", "SCORE " + std::to_string(map.neededScore));
        score->setPosition(wf / 2.f, hf / 3.f);
        goalsNode->addChild(score, kGoalZ);
        return;
    }
    const int goals = goalSlotsInUse(map);
    const std::array<eng::Vec2, 3> slots = getPosForPets(goals);
    // The slots array has three entries, so this relies on goalSlotsInUse() giving no more than
    // three.
    for (int i = 0; i < goals; ++i) {
        const eng::Vec2 at{slots[static_cast<std::size_t>(i)].x,
                           hf / 3.f + slots[static_cast<std::size_t>(i)].y};
        eng::Label* count =
            eng::Label::createWithBMFont("font_white.fnt", std::to_string(map.neededColor[i]));
        count->setPosition(at.x + 40.f, at.y);
        // The goal's index is the label's tag, so the count of goal i can be looked up later.
        goalsNode->addChild(count, kGoalZ, i);

        const char* look = petlooks::armatureFor(map.petColor[i]);
        // The count is added before the pet, so a goal without a usable animal still shows its
        // number.
        if (look == nullptr) {
            eng::logf(kTag, "goal %d: pet colour %d has no animal; only its count is shown", i,
                      map.petColor[i]);
            continue;
        }
        eng::Armature* pet = eng::Armature::create(look);
        if (pet == nullptr) {
            continue;
        }
        pet->getAnimation()->play("normal", -1, -1);
        pet->setScale(0.5f);
        pet->setPosition(at.x - 100.f, at.y);
        goalsNode->addChild(pet, kGoalZ);
    }
}

void PopupTarget::Show() {
    // Chosen on each showing, so isComplete must be set before Show() is called.
    titleSprite->setVisible(!isComplete);
    goalsNode->setVisible(!isComplete);
    completeNode->setVisible(isComplete);
    GameManager::getInstance()->playEffect("sounds/target_board.mp3");

    stopPopupAnimation(); // shown again while up: it starts over
    closing = false;
    up = true;
    registerTouchListener();
    frame->setVisible(true);
    curtain->setVisible(true);
    setVisible(true);

    const eng::Size win = winSize();
    const float hf = frameSize.height;
    frame->setScale(1.f);
    // With a window 1920 high and a frame 600 high, the board starts at 2520, comes to rest at 960
    // + 200 = 1160 and later leaves to -600.
    frame->setPosition(win.width / 2.f, win.height + hf);
    auto* drop = eng::EaseElasticInOut::create(
        eng::MoveTo::create(kDropSeconds, {win.width / 2.f, win.height / 2.f + hf / 3.f}),
        kElasticPeriod);
    auto* run = eng::Sequence::create(drop, eng::DelayTime::create(kStaySeconds),
                                      eng::CallFunc::create([this] { Hide(); }));
    // The tag lets Hide() find and stop this sequence.
    run->setTag(kPopupOpenTag);
    frame->runAction(run);
}

void PopupTarget::Hide() {
    // Tests up and not showFlag, since Show() here never sets the base flag.
    if (!up || closing) {
        return;
    }
    closing = true;
    // Without this the drop could go on moving the frame against the leaving move.
    frame->stopActionByTag(kPopupOpenTag); // sent away early: it leaves from where it is
    GameManager::getInstance()->playEffect("sounds/target_board_gone.mp3");
    const eng::Size win = winSize();
    auto* leave = eng::EaseElasticInOut::create(
        eng::MoveTo::create(kDropSeconds, {win.width / 2.f, -frameSize.height}), kElasticPeriod);
    auto* run = eng::Sequence::create(leave, eng::CallFunc::create([this] {
                                          // Cleared before finishClosing(), so whatever that
                                          // triggers already finds the board down and may show it
                                          // again.
                                          up = false;
                                          finishClosing();
                                      }));
    run->setTag(kPopupCloseTag);
    frame->runAction(run);
}
