#include "hud/PopupSaveMe.h"

PopupSaveMe* PopupSaveMe::create() {
    return eng::createAutoreleased<PopupSaveMe>();
}

bool PopupSaveMe::init() {
    return BasePopup::init();
}
