#include "hud/PopupLose.h"

PopupLose* PopupLose::create() {
    return eng::createAutoreleased<PopupLose>();
}

bool PopupLose::init() {
    return BasePopup::init();
}
