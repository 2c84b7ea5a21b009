#pragma once
// A popup's buttons act at most once per showing. A press counts only while the
// popup is up (shown and not closing); a press that ends the showing (it hides the
// popup, charges coins, leaves the scene) spends the showing, and later presses do
// nothing until the popup is shown anew. So a double tap on a price button charges
// once and tells the playfield once, and a second tap on "next" does not save and
// switch scenes twice.
//
// The owner calls beginShowing() from its Show before the base Show: a popup that
// is hidden or closing starts a fresh showing; one already up keeps its state.

#include "popups/BasePopup.h"

class PopupPressGuard {
public:
    void beginShowing(const BasePopup& popup) {
        if (!popup.isShow() || popup.isClosing()) {
            spent = false;
        }
    }
    // True when a press on `popup`'s buttons may act now.
    bool accepts(const BasePopup& popup) const {
        return popup.isShow() && !popup.isClosing() && !spent;
    }
    // The press acted and ends the showing.
    void spend() { spent = true; }
    bool isSpent() const { return spent; }

private:
    bool spent = false;
};
