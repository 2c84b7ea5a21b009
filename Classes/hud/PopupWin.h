#pragma once
// The level is won: the congratulating pet on the panel's top edge, three star
// slots, the score and the best score stored before this result, and the menu,
// replay and next buttons. The HUD builds it ahead, early in the level, and begins
// it at the win, just before showing it: its timings run from begin(), which reads
// the stars and the scores. The stars are awarded at 1, 2 and 3 s (the left
// one always, the middle one for two stars, the right one for three), each with a
// white flash of the whole screen, sparks and the "star_award" sound; the texts fade
// in from 1 s; the buttons grow in at 1.0, 1.2 and 1.4 s.
//
// Show: "CompleteLevel" analytics, the banner ad, the "level_pass" sound, the win
// recorded and saved (stars, best score, the next level playable; once per popup),
// the base grow. Every button goes back to the level map: next (interstitial ad) and
// replay (none) open the pre-level booster popup there for the next or the same
// level; menu (interstitial ad) just goes. Only its buttons close it, and each
// showing answers once.

#include "popups/BasePopup.h"
#include "popups/PopupPressGuard.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"

class PopupWin : public BasePopup {
public:
    enum ButtonTag { kTagMenu = 1, kTagReplay = 2, kTagNext = 3 };
    // The star sprites of the three slots carry these tags in the frame.
    static constexpr int kTagEmptyStar = 10; // + slot
    static constexpr int kTagFullStar = 20;  // + slot, awarded slots only
    static constexpr int kTagFlash = 30;     // the white flash layers, on the popup

    // Built and begun at once.
    static PopupWin* create();
    // Built only (nothing read, nothing running): begin() makes it the win's popup.
    static PopupWin* createAhead();
    using BasePopup::init;
    bool init() override;
    // The win: the awarded stars with their flashes, the scores, and the stars',
    // buttons' and texts' timings from now. Once per popup.
    void begin();

    void Show() override;
    // Callback of the three buttons, by the sender's tag.
    void onSelected(eng::Ref* sender);
    // A star has landed: its sound and its sparks.
    void onParticle(eng::Node* star);

    eng::Menu* getMenu() const { return menu; }
    // Stars awarded by this popup (1 to 3).
    int getAwardedStars() const { return awardedStars; }
    std::string typeName() const override { return "PopupWin"; }

protected:
    void buildStars();
    void buildButtons();
    void buildTexts();

    eng::Menu* menu = nullptr;
    // Each slot's awarded star and its white flash, until begin() adds them.
    eng::RefPtr<eng::Sprite> fullStars[3];
    eng::RefPtr<eng::LayerColor> flashes[3];
    bool begun = false;
    int awardedStars = 0;
    bool resultRecorded = false;
    PopupPressGuard guard;
};
