/*
 * Shows one short hint as a speech bubble beside a dog and slides the pair in and out
 * horizontally. init() builds the sprites and an empty label on the frame, setTutType() fills in
 * the text, and Show() and Hide() move the frame, so the children travel with it. The showFlag and
 * closing flags decide whether a call does anything. setTutType() writes to the label, so init()
 * must have succeeded first.
 */
#include "hud/PopTutorial.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"

namespace {

constexpr float kSlideSeconds = 1.f;

// Indexed by the eTutorial value, so the order here must match the enum: entry 3 is the text for
// TUT_TAP_BOMB.
constexpr const char* kTexts[] = {
    "Link the 3 pets to eliminate them",
    "Link over 3 pets will produce coins and over 8 pets will produce the bigger pet",
    "Eliminate the big pet will produce the bonus",
    "Tap this to trigger the bomb",
    "Click here to shuffle all pets",
};

} // namespace

PopTutorial* PopTutorial::create() {
    return eng::createAutoreleased<PopTutorial>();
}

const char* PopTutorial::textFor(eTutorial kind) {
    int i = static_cast<int>(kind);
    // The table has 5 entries, so TUT_NONE (5) fails the upper test and gives an empty text
    // instead of reading past the end.
    if (i < 0 || i >= static_cast<int>(std::size(kTexts))) {
        return "";
    }
    return kTexts[i];
}

bool PopTutorial::init() {
    if (!BasePopup::init()) {
        return false;
    }
    curtain->setOpacity(0); // the hint does not darken the screen
    const float w = eng::Director::getInstance()->getWinSize().width;

    bubble = eng::Sprite::createWithSpriteFrameName("quote_box.png");
    bubble->setAnchorPoint({0.f, 0.5f});
    bubble->setFlippedX(true);
    bubble->setScale(2.f, 1.5f);
    bubble->setPosition(-w / 2.f, 400.f);
    frame->addChild(bubble, 2);

    dog = eng::Sprite::createWithSpriteFrameName("pet_dog_0.png");
    dog->setAnchorPoint({0.f, 0.5f});
    dog->setRotation(30.f);
    dog->setScale(1.5f);
    dog->setPosition(-w / 2.f - 50.f, 30.f);
    frame->addChild(dog, 2);

    const eng::Size bubbleSize = bubble->getContentSize();
    tutLabel = eng::Label::createWithBMFont("font_button.fnt", "", eng::TextHAlignment::Center);
    tutLabel->setScale(0.7f);
    tutLabel->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    tutLabel->setDimensions(2.f * bubbleSize.width - 100.f, 1.5f * bubbleSize.height);
    // The bubble is anchored at its left edge and drawn at twice its width, so its middle lies one
    // unscaled width to the right.
    tutLabel->setPosition(bubble->getPositionX() + bubbleSize.width, bubble->getPositionY());
    frame->addChild(tutLabel, 3);

    setPopCloseType(CLOSE_BY_OUTSIDE_TOUCH);
    return true;
}

void PopTutorial::setTutType(eTutorial kind) {
    tutType = kind;
    tutLabel->setString(textFor(kind));
}

void PopTutorial::Show() {
    // A hint that is sliding out passes this test, so Show() can bring it back before it has gone.
    if (showFlag && !closing) {
        return; // already in or on its way in
    }
    stopPopupAnimation();
    closing = false;
    showFlag = true;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Only x is reset, so each showing slides in from x 0 even if the last one was cut short
    // elsewhere.
    frame->setPositionX(0.f);
    frame->setVisible(true);
    setVisible(true);
    curtain->setVisible(true);

    auto* slide = eng::EaseExponentialOut::create(
        eng::MoveTo::create(kSlideSeconds, {win.width / 2.f, win.height / 2.f}));
    auto* open = eng::Sequence::create(slide, eng::CallFunc::create([this] { finishOpening(); }));
    open->setTag(kPopupOpenTag);
    frame->runAction(open);
}

void PopTutorial::Hide() {
    if (!showFlag || closing) {
        return; // nothing up: nobody is told again
    }
    // A slide-in still running finishes too; the slide-out, started later, moves the frame.
    closing = true;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto* slide = eng::EaseExponentialIn::create(
        eng::MoveTo::create(kSlideSeconds, {-win.width / 2.f, win.height / 2.f}));
    auto* close = eng::Sequence::create(slide, eng::CallFunc::create([this] { finishClosing(); }));
    close->setTag(kPopupCloseTag);
    frame->runAction(close);
}
