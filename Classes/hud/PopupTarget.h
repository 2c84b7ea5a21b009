#pragma once
// The level's goals, dropping in from above the screen: at the start of a level in
// goal mode (the title and either "SCORE n" or up to three pets with their counts),
// and again in completed mode ("mission completed") when the goals are met.
//
// Show: the "target_board" sound, the panel placed above the screen, then it falls
// to just above the middle in 1.4 s (elastic in-out, period 0.4), stays 1.5 s and
// leaves on its own: Hide plays "target_board_gone" and drops it below the screen
// in 1.4 s; then it is hidden, the listener hears onPopupClose and its touch listener
// goes. While it is up (about 4.3 s) every touch outside its buttons is swallowed.
// It has no grow or shrink, no onPopupOpen or todoAfterShow, and leaves isShow false;
// isUp() tells whether it is on screen. Show while it is up starts it over in the
// mode now set; Hide when it is not up, or already leaving, does nothing.
//
// The goal texts are fixed when it is created (the HUD creates it with the level).

#include "popups/BasePopup.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <array>

class PopupTarget : public BasePopup {
public:
    static constexpr float kDropSeconds = 1.4f;
    static constexpr float kStaySeconds = 1.5f;
    static constexpr float kElasticPeriod = 0.4f;

    static PopupTarget* create();
    using BasePopup::init;
    bool init() override;
    bool getIsComplete() const { return isComplete; }
    void setIsComplete(bool complete) { isComplete = complete; }

    void Show() override;
    void Hide() override;
    // True from Show until it has left the screen.
    bool isUp() const { return up; }

    // Frame-relative goal slots for `n` goals, x from the window width W: 1: W/2;
    // 2: W/3, 2W/3; 3: W/4, W/2, 3W/4; unused slots (-500, -500); any other n: all (0, 0).
    static std::array<eng::Vec2, 3> getPosForPets(int n);

    eng::Sprite* getTitleSprite() const { return titleSprite; }
    eng::Node* getCompleteNode() const { return completeNode; }
    eng::Node* getGoalsNode() const { return goalsNode; }
    std::string typeName() const override { return "PopupTarget"; }

protected:
    bool isOpenAgain() const override { return up; }
    void addGoals();

    eng::Sprite* titleSprite = nullptr;
    eng::Node* completeNode = nullptr;
    eng::Node* goalsNode = nullptr;
    bool isComplete = false;
    bool up = false;
};
