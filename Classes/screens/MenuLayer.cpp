/*
 * Builds the main menu and answers taps on its buttons. init creates the pictures and five
 * buttons, and all the buttons share one callback that leads to onSelected. The tag set on a
 * button is the link between the parts: buttonPosition turns it into a place, and onSelected turns
 * it into a reaction. Play swaps its endless pulse for a short bounce whose last step opens the
 * map, while the two toggles hand the change to soundswitches.
 */
#include "screens/MenuLayer.h"

#include "base/DesignSize.h"
#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/NativeUtils.h"
#include "screens/SoundSwitches.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <vector>

namespace {

constexpr float kPulseSeconds = 1.f;
constexpr float kPulseScale = 0.95f;
constexpr float kFacebookScale = 0.68f;
constexpr float kTitleHeight = 0.8f;

// Reports a tap under the fixed category "Action_Ux"; the play button and both toggles use it.
void track(const char* action) {
    NativeUtils::googleTracking("", "", "Action_Ux", action, 0);
}

} // namespace

MenuLayer* MenuLayer::create() {
    return eng::createAutoreleased<MenuLayer>();
}

eng::Vec2 MenuLayer::buttonPosition(int tag, eng::Size win) {
    // The row is measured from the right edge, so it keeps its distance from that edge at any
    // width. In a window 1200 wide, effects stands at x = 1100, music at 900, rate at 700 and
    // Facebook at 500.
    const float effectsX = win.width - kRowRightInset;
    switch (tag) {
    case kTagPlay:
        return {win.width * 0.5f, win.height * 0.5f};
    case kTagEffects:
        return {effectsX, kRowY};
    case kTagMusic:
        return {effectsX - kRowSpacing, kRowY};
    case kTagRate:
        return {effectsX - 2.f * kRowSpacing, kRowY};
    case kTagFacebook:
        return {effectsX - 3.f * kRowSpacing, kRowY};
    default:
        return {0.f, 0.f};
    }
}

bool MenuLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };

    // The background fills the window's height, standing on its bottom edge.
    eng::Sprite* background = eng::Sprite::create("bg_menu.jpg");
    // With the anchor at the bottom centre, scaling stretches the picture upwards and to both
    // sides, and its lower edge stays at y = 0.
    background->setAnchorPoint({0.5f, 0.f});
    background->setPosition(win.width * 0.5f, 0.f);
    background->setScale(win.height / design::kHeight);
    addChild(background);

    eng::Sprite* title = eng::Sprite::create("title_game.png");
    title->setPosition(win.width * 0.5f, win.height * kTitleHeight);
    addChild(title);

    eng::MenuItemImage* play =
        eng::MenuItemImage::createWithFrameNames("btn_play_0.png", "btn_play_0.png", "", callback);
    play->setScale(1.f);
    play->setTag(kTagPlay);
    play->setName("play");
    // One cycle takes two seconds: one to shrink to 0.95 and one to return to 1. It runs until
    // onSelected stops it.
    play->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, kPulseScale),
                              eng::ScaleTo::create(kPulseSeconds, 1.f))));

    LevelManager* levels = LevelManager::getInstance();
    eng::MenuItemToggle* effects = soundswitches::createToggle("btn_music_1.png", "btn_music_0.png",
                                                               levels->getIsEffect(), callback);
    effects->setTag(kTagEffects);
    effects->setName("itemeffect");
    eng::MenuItemToggle* music = soundswitches::createToggle("btn_sound_1.png", "btn_sound_0.png",
                                                             levels->getIsMusic(), callback);
    music->setTag(kTagMusic);
    music->setName("itemmusic");

    eng::MenuItemImage* rate =
        eng::MenuItemImage::createWithFrameNames("btn_rate_0.png", "btn_rate_0.png", "", callback);
    rate->setTag(kTagRate);
    rate->setName("rate");

    eng::MenuItemImage* facebook =
        eng::MenuItemImage::createWithFrameNames("btn_fb_0.png", "btn_fb_1.png", "", callback);
    facebook->setAnchorPoint({0.5f, 0.5f});
    facebook->setScale(kFacebookScale);
    facebook->setTag(kTagFacebook);
    facebook->setName("facebook");

    const std::vector<eng::MenuItem*> items{play, effects, music, rate, facebook};
    for (eng::MenuItem* item : items) {
        // The tags must be set before this loop, because the position is looked up by tag; an
        // unknown tag would put the button at (0, 0).
        item->setPosition(buttonPosition(item->getTag(), win));
    }
    menu = eng::Menu::createWithArray(items);
    // With the menu at the origin, the positions from buttonPosition count as window coordinates.
    menu->setPosition(0.f, 0.f);
    addChild(menu);

    // A later visit to the map starts without the arrival animation or the popup.
    levels->isLevelAdvanced = false;
    levels->isNewLevelUnlocked = false;
    levels->setIsShowPopItem(false);
    return true;
}

void MenuLayer::onSelected(eng::Ref* sender) {
    eng::MenuItem* item = soundswitches::pressed(sender);
    if (item == nullptr) {
        return;
    }
    switch (item->getTag()) {
    case kTagPlay: {
        track("ActionName_Main_Play");
        // This ends the pulse, which would otherwise fight the bounce over the scale. It also
        // drops the bounce of an earlier tap together with its pending scene change.
        item->stopAllActions();
        std::vector<eng::FiniteTimeAction*> steps;
        for (float scale : kPressScales) {
            steps.push_back(eng::ScaleTo::create(kPressStepSeconds, scale));
        }
        // The scene change is the last step of the sequence, so it runs only after all four scale
        // steps are done.
        steps.push_back(
            eng::CallFunc::create([] { GameManager::getInstance()->runScene(SceneId::Map); }));
        eng::Action* press = eng::Sequence::create(steps);
        press->setTag(kPressActionTag);
        item->runAction(press);
        break;
    }
    case kTagEffects:
        soundswitches::effectsToggled(item);
        track("ActionName_Setting_Sound");
        break;
    case kTagMusic:
        soundswitches::musicToggled(item);
        track("ActionName_Setting_Music");
        break;
    default: // rate and Facebook only sound the press
        break;
    }
}
