#include "hud/PopupTarget.h"

PopupTarget* PopupTarget::create() {
    return eng::createAutoreleased<PopupTarget>();
}

bool PopupTarget::init() {
    return BasePopup::init();
}
