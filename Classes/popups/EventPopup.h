#pragma once
// Told by a popup when it has finished opening and when it has finished closing.

namespace eng {
class Node;
}

class EventPopup {
public:
    virtual ~EventPopup() = default;
    // The popup is hidden again (invisible, isShow false).
    virtual void onPopupClose(eng::Node* popup) = 0;
    // The popup's opening animation has finished.
    virtual void onPopupOpen(eng::Node* popup) = 0;
};
