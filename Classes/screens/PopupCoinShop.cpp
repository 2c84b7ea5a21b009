/*
 * Sets the coin shop up entirely through BasePopup's own init.
 */
#include "screens/PopupCoinShop.h"

PopupCoinShop* PopupCoinShop::create() {
    return eng::createAutoreleased<PopupCoinShop>();
}

bool PopupCoinShop::init() {
    return BasePopup::init();
}
