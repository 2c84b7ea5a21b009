#pragma once
// Out of moves or time: play on for 1500 coins (9 more moves, or 15 seconds on a
// time level), skip the level for 2000 coins, or close and lose. Its answer goes to
// its owner (the HUD) through the answer listener: play on, skip, close, or "show the
// shop" when the coins do not reach the price; then the coin shop opens over the
// popup, nothing is charged and the popup stays up so the player can buy coins and
// press again. Each answer is also announced as the notification of its name
// ("saveme_playon", "saveme_skip", "saveme_close", "show_shop") for the state dump;
// nothing acts on those.
//
// Hidden -> Show ("target_board" sound, base grow) -> a price paid or close -> Hide
// ("target_board_gone" sound, base shrink) -> hidden. Only its buttons close it.
// Each showing answers once: presses while it is closing or hidden do nothing.

#include "popups/BasePopup.h"
#include "popups/PopupPressGuard.h"

#include "engine/ui/Menu.h"

#include <functional>

// The player's answer, by the name the log and the tests know it by.
enum class SaveMeAnswer {
    PlayOn,   // "saveme_playon": paid; the level goes on
    Skip,     // "saveme_skip": paid; the next level
    Close,    // "saveme_close": the level is lost
    ShowShop, // "show_shop": too few coins; nothing charged
};
const char* saveMeAnswerName(SaveMeAnswer answer);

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

    // Who hears the answers (the HUD); none: the answers go unheard.
    void setAnswerListener(std::function<void(SaveMeAnswer)> listener) {
        answerListener = std::move(listener);
    }

    eng::Menu* getMenu() const { return menu; }
    std::string typeName() const override { return "PopupSaveMe"; }

protected:
    // Pays `price` and answers `paid`, or answers ShowShop when the coins are short.
    void buy(int price, const char* action, SaveMeAnswer paid);
    void answer(SaveMeAnswer answer);

    std::function<void(SaveMeAnswer)> answerListener;

    eng::Menu* menu = nullptr;
    PopupPressGuard guard;
};
