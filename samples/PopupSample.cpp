// The "popup" sample: over the funnel full of pets, a popup opens (the panel grows in
// over half a second on the darkened screen; its close and play buttons hide it) and
// the hint bubble slides in from the left over one second. The status line shows
// what the popup's listener heard. With the popup closed, a tap opens it again and
// moves the bubble on to the next hint.

#include "PetPile.h"
#include "Sample.h"

#include "hud/PopTutorial.h"
#include "popups/BasePopup.h"

#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/label/Label.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

#include <string>

namespace samples {

namespace {

// The status line: writes what a popup tells its listener. A node of the scene, so
// it lives exactly as long as the popup it listens to.
class StatusLine : public eng::Node, public EventPopup {
public:
    bool init() override {
        if (!eng::Node::init()) {
            return false;
        }
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        line = makeLabel("font_white.fnt", "opening", {visible.width / 2, visible.height - 200});
        line->setScale(0.8f);
        addChild(line);
        return true;
    }
    void say(const std::string& text) { line->setString(text); }
    void onPopupOpen(eng::Node*) override { say("onPopupOpen"); }
    void onPopupClose(eng::Node*) override { say("onPopupClose - tap to open"); }

private:
    eng::Label* line = nullptr;
};

BasePopup* makePanelPopup() {
    BasePopup* popup = BasePopup::create("box_shopcoin.png");
    popup->setPopCloseType(CLOSE_BY_BUTTON);
    eng::Sprite* frame = popup->getFrame();
    const eng::Size size = popup->getFrameSize();
    // The content sits in the lower part of the panel, clear of the hint bubble.

    eng::Sprite* title = eng::Sprite::createWithSpriteFrameName("lb_pause_title.png");
    title->setPosition(size.width / 2, size.height * 0.55f);
    frame->addChild(title);

    eng::Label* text = makeLabel("font_white.fnt", "Touches outside the\nbuttons do nothing",
                                 {size.width / 2, size.height * 0.37f});
    text->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    frame->addChild(text);

    auto hide = [popup](eng::Ref*) { popup->Hide(); };
    eng::MenuItem* close =
        eng::MenuItemImage::createWithFrameNames("btn_close_0.png", "btn_close_1.png", "", hide);
    close->setPosition(size.width - 110, size.height - 110);
    eng::MenuItem* play =
        eng::MenuItemImage::createWithFrameNames("btn_play_0.png", "btn_play_1.png", "", hide);
    play->setPosition(size.width / 2, 260);
    eng::Menu* menu = eng::Menu::create(close, play);
    menu->setPosition(0, 0);
    frame->addChild(menu);
    return popup;
}

eng::Scene* makePopupScene() {
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    eng::Layer* layer = addFunnel(scene);
    dropEveryPet(layer);
    addTitle(scene, "Popup");

    auto* status = eng::createAutoreleased<StatusLine>();
    scene->addChild(status, 1000);

    BasePopup* popup = makePanelPopup();
    popup->setPopListener(status);
    scene->addChild(popup, 100);

    PopTutorial* tutorial = PopTutorial::create();
    tutorial->setTutType(TUT_LINK_THREE);
    scene->addChild(tutorial, 200);

    // Under everything: a tap with the popup closed opens it again, with the next hint.
    eng::TouchListener* tap = eng::TouchListener::create();
    tap->onTouchBegan = [popup, tutorial, status](eng::Touch*) {
        if (popup->isShow()) {
            return false;
        }
        status->say("opening");
        popup->Show();
        tutorial->setTutType(static_cast<eTutorial>((tutorial->getTutType() + 1) % TUT_NONE));
        return true;
    };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(tap, layer);

    popup->Show();
    tutorial->Show();
    return scene;
}

} // namespace

SAMPLE("popup", makePopupScene,
       "a popup grows in over the pets, the hint bubble slides in (render 90 frames)");

} // namespace samples
