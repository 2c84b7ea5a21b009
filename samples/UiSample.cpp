// The user-interface pieces together: a label in each bitmap font, a button menu
// (image buttons and a label button), a two-state toggle, a progress bar that
// fills left to right, an image button with press zoom, and particle systems
// (the spark file and the built-in galaxy). Taps update the status line.
#include "Sample.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/draw/DrawNode.h"
#include "engine/label/Label.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ProgressBar.h"

#include <string>

namespace {

using namespace eng;

Scene* makeUiScene() {
    Scene* scene = Scene::create();
    const Size visible = Director::getInstance()->getVisibleSize();
    const float cx = visible.width / 2;
    scene->addChild(LayerColor::create({36, 52, 84, 255}), -10);
    samples::addTitle(scene, "User interface");

    // Panels behind each group.
    DrawNode* panels = DrawNode::create();
    scene->addChild(panels, -5);
    auto panel = [&](float y0, float y1) {
        panels->drawPolygon(
            {{60, y0}, {visible.width - 60, y0}, {visible.width - 60, y1}, {60, y1}},
            {1, 1, 1, 0.08f}, 4, {1, 1, 1, 0.25f});
    };

    // A label in each font.
    const float top = visible.height;
    float y = top - 260;
    panel(y - 330, y + 70);
    const char* fonts[] = {"font_white.fnt", "font_yellow.fnt", "font_button.fnt"};
    for (const char* font : fonts) {
        scene->addChild(
            samples::makeLabel(font, std::string(font) + ": Level 12  x3  1,250", {cx, y}));
        y -= 130;
    }

    // A status line the buttons write to.
    Label* status = samples::makeLabel("font_white.fnt", "tap a button", {cx, top - 680});
    scene->addChild(status);

    // A menu: two image buttons and a label button, then a sound toggle.
    panel(top - 1270, top - 730);
    auto say = [status](const std::string& what) { status->setString(what); };
    MenuItem* play = MenuItemImage::createWithFrameNames("btn_play_0.png", "btn_play_1.png", "",
                                                         [say](Ref*) { say("play pressed"); });
    MenuItem* replay = MenuItemImage::createWithFrameNames(
        "btn_replay_0.png", "btn_replay_1.png", "", [say](Ref*) { say("replay pressed"); });
    Label* moreText = Label::createWithBMFont("font_button.fnt", "MORE");
    MenuItem* more = MenuItemLabel::create(moreText, [say](Ref*) { say("more pressed"); });
    Menu* menu = Menu::create(play, replay, more);
    menu->alignItemsHorizontallyWithPadding(60);
    menu->setPosition(cx, top - 900);
    scene->addChild(menu);

    // The music switch: _1 is its "on" picture, _0 its "off" one.
    MenuItem* musicOn = MenuItemImage::createWithFrameNames("btn_sound_1.png", "btn_sound_1.png");
    MenuItem* musicOff = MenuItemImage::createWithFrameNames("btn_sound_0.png", "btn_sound_0.png");
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [say](Ref* sender) {
            auto* t = static_cast<MenuItemToggle*>(sender);
            say(t->getSelectedIndex() == 0 ? "music on" : "music off");
        },
        musicOn, musicOff);
    Menu* toggles = Menu::create(toggle);
    toggles->setPosition(cx - 300, top - 1170);
    scene->addChild(toggles);
    scene->addChild(
        samples::makeLabel("font_white.fnt", "music", {cx - 210, top - 1170}, {0.f, 0.5f}));

    // An image button that grows while pressed.
    ImageButton* button =
        ImageButton::create("btn_next_0.png", "btn_next_1.png", "", ImageSource::Frame);
    button->setPressedActionEnabled(true);
    button->setZoomScale(0.15f);
    button->setPosition(cx + 300, top - 1170);
    button->addTouchEventListener([say](Ref*, TouchEventType type) {
        if (type == TouchEventType::Ended) {
            say("image button released");
        }
    });
    scene->addChild(button);

    // A progress bar filling left to right, again and again.
    panel(top - 1510, top - 1290);
    Sprite* back = Sprite::createWithSpriteFrameName("bar_target_score_0.png");
    back->setPosition(cx, top - 1425);
    scene->addChild(back);
    ProgressBar* bar =
        ProgressBar::create(Sprite::createWithSpriteFrameName("bar_target_score_1.png"));
    bar->setType(ProgressType::Bar);
    bar->setMidpoint({0.f, 0.5f});
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPosition(cx, top - 1425);
    bar->setPercentage(35);
    scene->addChild(bar);
    bar->runAction(RepeatForever::create(
        Sequence::create(ProgressFromTo::create(3.f, 0.f, 100.f), DelayTime::create(0.5f))));
    scene->addChild(samples::makeLabel("font_white.fnt", "progress", {cx, top - 1335}));

    // Particles: the spark file and the galaxy preset.
    // The spark file is a 0.1 s burst; here it keeps emitting so it is always on show.
    panel(80, 520);
    scene->addChild(samples::makeLabel("font_white.fnt", "particles", {cx, 470}));
    if (ParticleSystem* sparks = ParticleSystem::create("example1.plist")) {
        sparks->setPosition(cx - 360, 260);
        sparks->setDuration(-1.f);
        scene->addChild(sparks);
    }
    ParticleGalaxy* galaxy = ParticleGalaxy::create();
    galaxy->setPosition(cx + 360, 290);
    galaxy->setScale(1.6f);
    scene->addChild(galaxy);
    return scene;
}

} // namespace

SAMPLE("ui", makeUiScene, "labels in each font, a menu, a toggle, a progress bar, particles");
