#include "hud/PopupPause.h"

PopupPause* PopupPause::create() {
    return eng::createAutoreleased<PopupPause>();
}

bool PopupPause::init() {
    return BasePopup::init();
}
