#pragma once
// The celebration after coins were earned: the screen darkens and ten coins fly into
// the coin counter. 2.5 s after it is shown it posts "notifi_showeffectdone" and
// hides; one second after it starts hiding it removes itself from its parent.
//
// The notification is posted exactly once per popup: a touch outside the (hidden)
// panel that closes it early posts it at that moment, since whoever showed it pays
// out the coins when it hears the notification.

#include "popups/BasePopup.h"

#include <cstdint>

enum eEffectType : std::int32_t {
    EFFECT_COIN_SHOWER = 0,
};

inline constexpr const char* kEffectDoneNotification = "notifi_showeffectdone";

class PopupEffect : public BasePopup {
public:
    static PopupEffect* create();
    using BasePopup::init;
    bool init() override;

    using BasePopup::Show;
    // Kind 0 is the coin shower; any other kind shows nothing and finishes at once.
    // One celebration per popup: later calls do nothing.
    virtual void Show(eEffectType kind);
    void Hide() override;

    // How many coins are still flying (children of the popup).
    int flyingCoins() const;
    bool isEffectDone() const { return effectDone; }

    std::string typeName() const override { return "PopupEffect"; }

    static constexpr int kCoinTag = 0xC01;

protected:
    // Posts the notification, once.
    void finishEffect();

    bool used = false;
    bool effectDone = false;
};
