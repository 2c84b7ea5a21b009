#include "screens/PopupSelectItem.h"

PopupSelectItem* PopupSelectItem::create() {
    return eng::createAutoreleased<PopupSelectItem>();
}

bool PopupSelectItem::init() {
    return BasePopup::init();
}
