#pragma once
// The hint bubble of the first levels: a speech bubble with a dog that slides in
// from the left edge of the screen and explains one rule. It does not darken the
// screen and registers no touch listener, so the player can act on the hint at once.

#include "popups/BasePopup.h"

#include "engine/label/Label.h"

#include <cstdint>

// The kinds of hint.
enum eTutorial : std::int32_t {
    TUT_LINK_THREE = 0,
    TUT_COINS_AND_BIG_PET = 1,
    TUT_BIG_PET_BONUS = 2,
    TUT_TAP_BOMB = 3,
    TUT_SHUFFLE = 4,
    // Not a hint: what the HUD holds before it has shown one.
    TUT_NONE = 5,
};

class PopTutorial : public BasePopup {
public:
    static PopTutorial* create();
    using BasePopup::init;
    bool init() override;

    // The text of a hint kind ("" for a value that is not a hint).
    static const char* textFor(eTutorial kind);

    void setTutType(eTutorial kind);
    eTutorial getTutType() const { return tutType; }

    // Slides the bubble in over 1 s; onPopupOpen and todoAfterShow follow.
    void Show() override;
    // Slides it out over 1 s; then hidden and onPopupClose.
    void Hide() override;

    eng::Label* getTutLabel() const { return tutLabel; }
    eng::Sprite* getBubble() const { return bubble; }
    eng::Sprite* getDog() const { return dog; }

    std::string typeName() const override { return "PopTutorial"; }

protected:
    eng::Label* tutLabel = nullptr; // a child of the frame
    eTutorial tutType = TUT_LINK_THREE;
    eng::Sprite* bubble = nullptr;
    eng::Sprite* dog = nullptr;
};
