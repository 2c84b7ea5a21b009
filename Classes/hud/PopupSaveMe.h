#pragma once
// Out of moves or time: play on for 1500 coins (9 more moves, or 15 seconds on a
// time level), skip the level for 2000 coins, or close and lose. Its answer reaches
// the playfield as one of four notifications: "saveme_playon", "saveme_skip",
// "saveme_close", or "show_shop" when the coins do not reach the price; then the
// coin shop opens over the popup, nothing is charged and the popup stays up so the
// player can buy coins and press again.
//
// Hidden -> Show ("target_board" sound, base grow) -> a price paid or close -> Hide
// ("target_board_gone" sound, base shrink) -> hidden. Only its buttons close it.
// Each showing answers once: presses while it is closing or hidden do nothing.

#include "popups/BasePopup.h"
#include "popups/PopupPressGuard.h"

#include "engine/ui/Menu.h"

inline constexpr const char* kSaveMePlayOn = "saveme_playon";
inline constexpr const char* kSaveMeSkip = "saveme_skip";
inline constexpr const char* kSaveMeClose = "saveme_close";
inline constexpr const char* kShowShop = "show_shop";

class PopupSaveMe : public BasePopup {
public:
    static constexpr int kPlayOnPrice = 1500;
    static constexpr int kSkipPrice = 2000;

    static PopupSaveMe* create();
    using BasePopup::init;
    bool init() override;

    void Show() override;
    void Hide() override;
    // Callback of the three buttons, by the sender's name.
    void onSelected(eng::Ref* sender);

    eng::Menu* getMenu() const { return menu; }
    std::string typeName() const override { return "PopupSaveMe"; }

protected:
    // Pays `price` and posts `paid`, or posts "show_shop" when the coins are short.
    void buy(int price, const char* action, const char* paid);

    eng::Menu* menu = nullptr;
    PopupPressGuard guard;
};
