/*
 * Runs the level-won popup in two phases: init() builds the nodes, with those to be revealed at
 * zero scale or opacity, and begin() reads the level's result and starts the timed actions that
 * bring them in. Show() then reports the win, records it and hands over to the base popup, and a
 * button press ends in onSelected(), which leaves the level. begin() has to come before Show(),
 * because the best score it prints must be read before recordWin() runs. Tags and names given
 * while building are how begin() finds the buttons and texts again.
 */
#include "hud/PopupWin.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/AdmobHelper.h"
#include "platform/NativeUtils.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <string>
#include <utility>

namespace {

constexpr const char* kTag = "win";

// Star slots: x = a · Wf + b, y = Hf + c.
struct StarSlot {
    float xOfWidth;
    float x;
    float yBelowTop;
    float rotation;
    int minStars; // awarded when getCurrStar() reaches it (slot 0: always)
    float delay;
};

// In a frame 900 wide the slots land at x = -300 + 620 = 320, 600 and 300 + 580 = 880. The middle
// star sits 50 higher than the outer two.
constexpr StarSlot kStarSlots[] = {
    {-1.f / 3.f, 620.f, -350.f, -20.f, 0, 1.f},
    {0.f, 600.f, -300.f, 0.f, 2, 2.f},
    {1.f / 3.f, 580.f, -350.f, 20.f, 3, 3.f},
};

struct WinButton {
    const char* normal;
    const char* pressed;
    float dx; // from the frame's middle, at y 300
    int tag;
    float delay;
};

constexpr WinButton kButtons[] = {
    {"btn_menu_0.png", "btn_menu_1.png", -360.f, PopupWin::kTagMenu, 1.0f},
    {"btn_replay_0.png", "btn_replay_1.png", 0.f, PopupWin::kTagReplay, 1.2f},
    {"btn_next_0.png", "btn_next_1.png", 360.f, PopupWin::kTagNext, 1.4f},
};

constexpr float kStarGrowSeconds = 0.075f;
constexpr float kFlashInSeconds = 0.15f;
constexpr float kFlashOutSeconds = 0.1f;
constexpr float kButtonGrowSeconds = 1.f;
constexpr float kButtonElasticPeriod = 0.3f;
constexpr float kTextDelay = 1.f;
constexpr float kTextFadeSeconds = 0.5f;

} // namespace

PopupWin* PopupWin::create() {
    PopupWin* popup = createAhead();
    if (popup) {
        popup->begin();
    }
    return popup;
}

PopupWin* PopupWin::createAhead() {
    return eng::createAutoreleased<PopupWin>();
}

// The base init goes first because frame and frameSize, used throughout the building steps, come
// from the base class. The menu must exist before buildButtons() adds to it.
bool PopupWin::init() {
    if (!BasePopup::init("box_win.png")) {
        return false;
    }
    menu = eng::Menu::create();
    // With the menu at the frame's origin, button positions inside it can be given in frame
    // coordinates.
    menu->setPosition(0.f, 0.f);
    frame->addChild(menu, 100);

    eng::Sprite* pet = eng::Sprite::createWithSpriteFrameName("pet_congrats.png");
    pet->setPosition(frameSize.width / 2.f - 20.f, frameSize.height + 32.f);
    frame->addChild(pet, 2);

    buildStars();
    buildButtons();
    buildTexts();
    setPopCloseType(CLOSE_BY_RESULT);
    return true;
}

void PopupWin::buildStars() {
    const float wf = frameSize.width;
    const float hf = frameSize.height;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    for (int slot = 0; slot < 3; ++slot) {
        const StarSlot& s = kStarSlots[slot];
        const eng::Vec2 at{s.xOfWidth * wf + s.x, hf + s.yBelowTop};
        eng::Sprite* empty = eng::Sprite::createWithSpriteFrameName("icon_star_lose.png");
        empty->setPosition(at);
        empty->setRotation(s.rotation);
        frame->addChild(empty, 2, kTagEmptyStar + slot);

        // The awarded star and its flash join the popup at the win.
        eng::Sprite* full = eng::Sprite::createWithSpriteFrameName("icon_star_win.png");
        full->setPosition(at + eng::Vec2{-5.f, 7.f});
        full->setRotation(s.rotation);
        full->setScale(0.f);
        // The star and its flash have no parent yet, so these references keep them alive until
        // begin() takes them over.
        fullStars[slot] = full;
        // Sized to the window rather than the frame, since it is to cover the whole screen.
        eng::LayerColor* flash =
            eng::LayerColor::create(eng::Color4B{255, 255, 255, 255}, win.width, win.height);
        flash->setOpacity(0);
        flashes[slot] = flash;
    }
}

void PopupWin::buildButtons() {
    // One callback serves the three buttons; the sender's tag, set below from the table, tells
    // onSelected() which was pressed.
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };
    for (const WinButton& b : kButtons) {
        auto* button = eng::MenuItemImage::createWithFrameNames(b.normal, b.pressed, "", callback);
        button->setPosition(frameSize.width / 2.f + b.dx, 300.f);
        button->setScale(0.f);
        menu->addChild(button, 1, b.tag);
    }
}

void PopupWin::buildTexts() {
    const float wf = frameSize.width;
    const float hf = frameSize.height;
    // Places a text in the frame at zero opacity. begin() looks it up by this name, and a name
    // that differs there would leave the text invisible without any error.
    auto hidden = [this](eng::Node* text, eng::Vec2 at, const char* name) {
        text->setPosition(at);
        text->setOpacity(0);
        frame->addChild(text, 5, name);
    };
    hidden(eng::Sprite::createWithSpriteFrameName("lb_winscore.png"), {wf / 2.f, hf / 2.f + 200.f},
           "scoretitle");
    hidden(eng::Label::createWithBMFont("font_button.fnt", ""), {wf / 2.f, hf / 2.f + 100.f},
           "score");
    hidden(eng::Sprite::createWithSpriteFrameName("lb_winbest.png"), {wf / 2.f, hf / 2.f - 100.f},
           "besttitle");
    hidden(eng::Label::createWithBMFont("font_button.fnt", ""), {wf / 2.f, hf / 2.f - 200.f},
           "best");
}

// Starts everything that depends on the result. The flag matters because the first run moves the
// star and flash references out, so a second run would have none left to add.
void PopupWin::begin() {
    if (begun) {
        return;
    }
    begun = true;
    // The stars: the left one always, the others by the level's star count.
    const int stars = LevelManager::getInstance()->getCurrStar();
    awardedStars = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const StarSlot& s = kStarSlots[slot];
        // Moved out before the test below, so a slot that is not awarded also gives up its star
        // and flash at the end of its turn.
        eng::RefPtr<eng::Sprite> full = std::move(fullStars[slot]);
        eng::RefPtr<eng::LayerColor> flash = std::move(flashes[slot]);
        // With 2 stars, slots 0 and 1 pass and slot 2 is skipped, giving awardedStars = 2. With 0
        // stars slot 0 still passes, so the count never ends below 1.
        if (slot > 0 && stars < s.minStars) {
            continue;
        }
        ++awardedStars;
        frame->addChild(full.get(), 3, kTagFullStar + slot);
        // The star waits at scale 0. Its sound and sparks follow the growth, so for the left slot
        // they come at 1 + 0.075 = 1.075 s.
        full->runAction(eng::Sequence::create(
            eng::DelayTime::create(s.delay), eng::ScaleTo::create(kStarGrowSeconds, 1.f),
            eng::CallFuncN::create([this](eng::Node* star) { onParticle(star); })));
        // The flash shares the star's delay, so both start together, and it removes itself from
        // the popup once faded out.
        addChild(flash.get(), 3000, kTagFlash);
        flash->runAction(eng::Sequence::create(
            eng::DelayTime::create(s.delay), eng::FadeIn::create(kFlashInSeconds),
            eng::FadeOut::create(kFlashOutSeconds), eng::RemoveSelf::create()));
    }
    // The buttons grow in one after another.
    for (const WinButton& b : kButtons) {
        // A button grows for 1 s after its delay, so the last one settles 1.4 + 1 = 2.4 s after
        // begin().
        if (eng::Node* button = menu->getChildByTag(b.tag)) {
            button->runAction(eng::Sequence::create(
                eng::DelayTime::create(b.delay),
                eng::EaseElasticOut::create(eng::ScaleTo::create(kButtonGrowSeconds, 1.f),
                                            kButtonElasticPeriod)));
        }
    }
    // The score and the best score stored before this result is recorded fade in.
    LevelManager* levels = LevelManager::getInstance();
    const std::pair<const char*, int> numbers[] = {{"score", levels->getCurrentData().score},
                                                   {"best", levels->getHighScore()}};
    for (const auto& [name, value] : numbers) {
        // The cast gives null both for a name not found and for a node that is not a label; either
        // is skipped.
        if (auto* label = dynamic_cast<eng::Label*>(frame->getChildByName(name))) {
            label->setString(std::to_string(value));
        }
    }
    // The titles and numbers fade in together, from 1 s to 1.5 s.
    for (const char* name : {"scoretitle", "score", "besttitle", "best"}) {
        if (eng::Node* text = frame->getChildByName(name)) {
            text->runAction(eng::Sequence::create(eng::DelayTime::create(kTextDelay),
                                                  eng::FadeIn::create(kTextFadeSeconds)));
        }
    }
}

// Runs from the star's action sequence once it has grown. The sound comes before the particle file
// is loaded, so a missing file costs only the sparks.
void PopupWin::onParticle(eng::Node* star) {
    GameManager::getInstance()->playEffect("sounds/star_award.mp3");
    eng::ParticleSystem* sparks = eng::ParticleSystem::create("example1.plist");
    if (sparks == nullptr) {
        return; // the engine has logged the missing file; the star still shows
    }
    sparks->setStartSize(200.f);
    sparks->setEndSize(150.f);
    // The star and the sparks are both children of the frame, so the position carries over
    // unchanged.
    sparks->setPosition(star->getPosition());
    sparks->setAutoRemoveOnFinish(true);
    frame->addChild(sparks, 999);
}

void PopupWin::Show() {
    // The map id becomes part of the event name: 12 gives "ActionName_GameLayer_CompleteLevel_12".
    const int index = LevelManager::getInstance()->getCurrMapId();
    NativeUtils::googleTracking("", "", "Action_Gp",
                                "ActionName_GameLayer_CompleteLevel_" + std::to_string(index), 0);
    AdmobHelper::getInstance()->showBanner(true);
    GameManager::getInstance()->playEffect("sounds/level_pass.mp3");
    // Opens this showing to one answer, which onSelected() checks for and spends.
    guard.beginShowing(*this);
    // The win is kept before the player sees it: closing the game on this popup loses
    // nothing. The best score shown is the one stored before, read at creation.
    if (!resultRecorded) {
        // Set ahead of the call, so a Show() reached from within recordWin() would not record the
        // win again.
        resultRecorded = true;
        LevelManager::getInstance()->recordWin();
    }
    BasePopup::Show();
}

// Ignores a sender that is not a node and any press the guard refuses. Each known button spends
// the guard before leaving the level, so a second press during the change finds the answer already
// given. All three leave with the outcome Won and differ in what follows.
void PopupWin::onSelected(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item == nullptr || !guard.accepts(*this)) {
        return;
    }
    switch (item->getTag()) {
    case kTagNext:
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_GameOver_Next", 0);
        GameManager::getInstance()->leaveLevel(LevelOutcome::Won, AfterLevel::NextLevel);
        AdmobHelper::getInstance()->showInterstitial();
        break;
    case kTagReplay:
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_GameOver_Restart", 0);
        GameManager::getInstance()->leaveLevel(LevelOutcome::Won, AfterLevel::ReplayLevel);
        break;
    case kTagMenu:
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_GameOver_Menu", 0);
        GameManager::getInstance()->leaveLevel(LevelOutcome::Won, AfterLevel::ShowMap);
        AdmobHelper::getInstance()->showInterstitial();
        break;
    // The guard is not spent here, so an unknown tag leaves the real buttons working.
    default:
        eng::logf(kTag, "no button with tag %d", item->getTag());
        break;
    }
}
