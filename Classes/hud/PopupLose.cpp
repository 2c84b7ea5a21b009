#include "hud/PopupLose.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/AdmobHelper.h"
#include "platform/NativeUtils.h"

#include "engine/base/Log.h"
#include "engine/services/UserDefault.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <string>

namespace {

constexpr const char* kTag = "lose";

} // namespace

PopupLose* PopupLose::create() {
    return eng::createAutoreleased<PopupLose>();
}

bool PopupLose::init() {
    if (!BasePopup::init("box_lose.png")) {
        return false;
    }
    const float wf = frameSize.width;
    const float hf = frameSize.height;

    eng::Sprite* penguin = eng::Sprite::createWithSpriteFrameName("penguin_sad.png");
    penguin->setPosition(wf / 2.f, hf - 80.f);
    frame->addChild(penguin, 2);
    eng::Sprite* fail = eng::Sprite::createWithSpriteFrameName("lb_fail.png");
    fail->setPosition(wf / 2.f, hf / 2.f + 100.f);
    frame->addChild(fail);

    menu = eng::Menu::create();
    // With the menu at the frame's origin, the button positions below are plain frame coordinates,
    // 170 to either side of the middle.
    menu->setPosition(0.f, 0.f);
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };
    auto* replay = eng::MenuItemImage::createWithFrameNames("btn_replay_0.png", "btn_replay_1.png",
                                                            "", callback);
    replay->setPosition(wf / 2.f + 170.f, 400.f);
    menu->addChild(replay, 10, "replayitem");
    auto* toMenu =
        eng::MenuItemImage::createWithFrameNames("btn_menu_0.png", "btn_menu_1.png", "", callback);
    toMenu->setPosition(wf / 2.f - 170.f, 400.f);
    menu->addChild(toMenu, 10, "menuitem");
    frame->addChild(menu);

    setPopCloseType(CLOSE_BY_RESULT);
    return true;
}

void PopupLose::Show() {
    // Without a new showing the guard would still be spent from the last one and the buttons would
    // stay dead.
    guard.beginShowing(*this);
    BasePopup::Show();
}

void PopupLose::todoAfterShow() {
    AdmobHelper::getInstance()->showBanner(true);
    const int index = LevelManager::getInstance()->getCurrMapId();
    // The map id becomes part of the action name, so id 7 is reported as
    // "ActionName_GameLayer_FailLevel_7".
    NativeUtils::googleTracking("", "", "Action_Gp",
                                "ActionName_GameLayer_FailLevel_" + std::to_string(index), 0);
}

void PopupLose::onSelected(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    // The cast gives null for a null sender as well as for one that is not a node, so both end
    // here.
    if (item == nullptr || !guard.accepts(*this)) {
        return;
    }
    const std::string name = item->getName();
    if (name == "replayitem") {
        // Spent before leaving, so a second press while the scene changes is not accepted.
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Lose_Replay", 0);
        GameManager::getInstance()->leaveLevel(LevelOutcome::Lost, AfterLevel::ReplayLevel);
    } else if (name == "menuitem") {
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Lose_Menu", 0);
        GameManager::getInstance()->leaveLevel(LevelOutcome::Lost, AfterLevel::ShowMap);
    } else {
        // An unknown name leaves the guard unspent, so the real buttons still work afterwards.
        eng::logf(kTag, "no button named \"%s\"", name.c_str());
    }
}
