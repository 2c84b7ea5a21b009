/*
 * Builds the quit question from a panel, a title and two buttons, and turns a press into an
 * answer. Both buttons share one callback, which tells them apart by node name. The press guard is
 * armed at each showing and spent by the first accepted press, so Show() has to run before a
 * button can count.
 */
#include "app/PopupQuit.h"

#include "app/BackKey.h"
#include "flow/GameManager.h"

#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/ui/MenuItemImage.h"

namespace {

constexpr const char* kTag = "quit";
constexpr const char* kPressSound = "sounds/bn_pressed.mp3";

struct QuitButton {
    const char* caption;
    float x; // in the menu, which sits at the panel's middle
    const char* name;
};

// The offsets mirror each other, which centres the pair on the panel. The third value is the node
// name that onSelected() compares, so the two must change together.
constexpr QuitButton kButtons[] = {
    {"YES", -260.f, "yes"},
    {"NO", 260.f, "no"},
};

} // namespace

PopupQuit* PopupQuit::create() {
    return eng::createAutoreleased<PopupQuit>();
}

bool PopupQuit::init() {
    // A low panel of its own: a question and two buttons fill it.
    if (!BasePopup::init("box_quit.png")) {
        return false;
    }
    // Positions are fractions of the panel's size, so the base init must have built the frame
    // first. On a panel 500 high the title sits at 310 and the row of buttons at 180.
    const float wf = frameSize.width;
    const float hf = frameSize.height;

    eng::Label* title = eng::Label::createWithBMFont("font_yellow.fnt", "QUIT THE GAME?");
    title->setPosition(wf / 2.f, hf * 0.62f);
    frame->addChild(title, 1, "title");

    menu = eng::Menu::create();
    menu->setPosition(wf / 2.f, hf * 0.36f);
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };
    for (const QuitButton& row : kButtons) {
        auto* button = eng::MenuItemImage::createWithFrameNames("btn_empty_0.png",
                                                                "btn_empty_1.png", "", callback);
        button->setPosition(row.x, 0.f);
        const eng::Size b = button->getContentSize();
        eng::Label* caption = eng::Label::createWithBMFont("font_button.fnt", row.caption);
        caption->setPosition(b.width / 2.f, b.height / 2.f + 24.f);
        button->addChild(caption, 1, "caption");
        menu->addChild(button, 10, row.name);
    }
    frame->addChild(menu);
    return true;
}

void PopupQuit::Show() {
    // Armed before the base class shows the panel, so the guard already knows of this showing when
    // the first press comes.
    guard.beginShowing(*this);
    BasePopup::Show();
}

void PopupQuit::onSelected(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item == nullptr || !guard.accepts(*this)) {
        return;
    }
    // Spent before the answer is acted on, so a second press during the same showing is refused by
    // the check above.
    guard.spend();
    GameManager::getInstance()->playEffect(kPressSound);
    const std::string& name = item->getName();
    if (name == "yes") {
        backkey::requestQuit();
    } else if (name == "no") {
        Hide();
    } else {
        eng::logf(kTag, "no button named \"%s\"", name.c_str());
    }
}
