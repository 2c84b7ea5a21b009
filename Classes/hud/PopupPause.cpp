/*
 * Runs the pause panel: three buttons that end the pause or the level, and two switches for music
 * and effects. The buttons and switches all report to onSelected(), which picks the action by node
 * name. The stored settings in LevelManager are the truth, and the toggles are set from them at
 * creation and again whenever a tap is refused. The three buttons spend the press guard that
 * Show() renews, while the switches leave it alone so they can be tapped repeatedly.
 */
#include "hud/PopupPause.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/NativeUtils.h"

#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <string>

namespace {

constexpr const char* kTag = "pause";

struct PauseButton {
    const char* caption;
    float y; // in the menu, which sits at the panel's middle
    const char* name;
};

// The names are what onSelected() compares against, so renaming one here without changing it there
// leaves a button that only logs.
constexpr PauseButton kButtons[] = {
    {"CONTINUE", 450.f, "resume"},
    {"RESTART", 100.f, "restart"},
    {"QUIT!", -250.f, "quit"},
};

constexpr float kButtonScale = 1.2f;
constexpr float kCaptionScale = 0.86f;
// These match the order in which addToggle() hands the two images to the toggle: on first, off
// second.
constexpr int kStateOn = 0;
constexpr int kStateOff = 1;

} // namespace

PopupPause* PopupPause::create() {
    return eng::createAutoreleased<PopupPause>();
}

bool PopupPause::init() {
    if (!BasePopup::init("box_shopcoin.png")) {
        return false;
    }
    const float wf = frameSize.width;
    const float hf = frameSize.height;

    eng::Sprite* title = eng::Sprite::createWithSpriteFrameName("lb_pause_title.png");
    title->setPosition(wf / 2.f, hf - 70.f);
    title->setScale(1.2f);
    frame->addChild(title);

    menu = eng::Menu::create();
    menu->setPosition(wf / 2.f, hf / 2.f);
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };
    for (const PauseButton& row : kButtons) {
        auto* button = eng::MenuItemImage::createWithFrameNames("btn_empty_0.png",
                                                                "btn_empty_1.png", "", callback);
        button->setScale(kButtonScale);
        button->setPosition(0.f, row.y);
        const eng::Size b = button->getContentSize();
        eng::Label* caption = eng::Label::createWithBMFont("font_button.fnt", row.caption);
        // The caption is a child of the button and takes its scale too, so it is drawn at 0.86 *
        // 1.2, about 1.03 times the font's size.
        caption->setScale(kCaptionScale);
        caption->setPosition(b.width / 2.f, b.height / 2.f + 24.f);
        button->addChild(caption, 1, "caption");
        menu->addChild(button, 10, row.name);
    }

    effectToggle = addToggle("itemeffect", "btn_music_1.png", "btn_music_0.png", {110.f, -550.f});
    musicToggle = addToggle("itemmusic", "btn_sound_1.png", "btn_sound_0.png", {-110.f, -550.f});
    // Needs both toggles to exist, so it comes after the two addToggle() calls.
    showStoredSwitches();
    frame->addChild(menu);
    return true;
}

// Adds the toggle to the menu, which must therefore be created first. Each state uses one image
// for both its normal and its pressed look.
eng::MenuItemToggle* PopupPause::addToggle(const char* name, const char* onImage,
                                           const char* offImage, eng::Vec2 at) {
    auto* onState = eng::MenuItemImage::createWithFrameNames(onImage, onImage);
    auto* offState = eng::MenuItemImage::createWithFrameNames(offImage, offImage);
    auto* toggle = eng::MenuItemToggle::createWithCallback(
        [this](eng::Ref* sender) { onSelected(sender); }, onState, offState);
    toggle->setPosition(at);
    menu->addChild(toggle, 10, name);
    return toggle;
}

void PopupPause::showStoredSwitches() {
    LevelManager* levels = LevelManager::getInstance();
    effectToggle->setSelectedIndex(levels->getIsEffect() ? kStateOn : kStateOff);
    musicToggle->setSelectedIndex(levels->getIsMusic() ? kStateOn : kStateOff);
}

// Renews the guard only; the toggles keep the state they were last given.
void PopupPause::Show() {
    guard.beginShowing(*this);
    BasePopup::Show();
}

bool PopupPause::onTouchBegan(eng::Touch*) {
    return true;
}

void PopupPause::onSelected(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item == nullptr || !guard.accepts(*this)) {
        // The toggle has already flipped itself when this callback runs, so a refused tap must be
        // undone on screen by reading the stored values back.
        showStoredSwitches(); // a tap on a closing popup changes no switch
        return;
    }
    const std::string name = item->getName();
    LevelManager* levels = LevelManager::getInstance();
    GameManager* game = GameManager::getInstance();
    if (name == "resume") {
        // Spent before the listener is told, so no further press counts while the level resumes
        // and the panel shrinks.
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Pause_Resume", 0);
        // The listener is optional; without one the popup still closes.
        if (eventPause) {
            eventPause->onResume();
        }
        Hide();
    } else if (name == "restart") {
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Pause_Restart", 0);
        GameManager::getInstance()->leaveLevel(LevelOutcome::Abandoned, AfterLevel::ReplayLevel);
    } else if (name == "quit") {
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Pause_Menu", 0);
        GameManager::getInstance()->leaveLevel(LevelOutcome::Abandoned, AfterLevel::ShowMap);
    } else if (name == "itemeffect") {
        // The index read here is the state after the tap, so it is the new setting and not the old
        // one.
        levels->setIsEffect(effectToggle->getSelectedIndex() == kStateOn);
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Pause_Sound", 0);
    } else if (name == "itemmusic") {
        if (musicToggle->getSelectedIndex() == kStateOn) {
            levels->setIsMusic(true);
            // The argument works against the name: false resumes the track and true, used below,
            // pauses it. A false result means there was nothing to resume, so the default track is
            // started.
            if (!game->setBackgroundPlaying(false)) {
                game->playBackground(kDefaultTrack);
            }
        } else {
            levels->setIsMusic(false);
            game->setBackgroundPlaying(true);
        }
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Pause_Music", 0);
    } else {
        eng::logf(kTag, "no button named \"%s\"", name.c_str());
    }
}
