#include "hud/PopupWin.h"

PopupWin* PopupWin::create() {
    return eng::createAutoreleased<PopupWin>();
}

bool PopupWin::init() {
    return BasePopup::init();
}
