#pragma once
// Whether a touch outside a popup's panel closes it.

#include <cstdint>

enum ePopupCloseType : std::int32_t {
    // A touch that begins outside the panel hides the popup.
    CLOSE_BY_OUTSIDE_TOUCH = 0,
    // Touches outside the panel are swallowed and do nothing; a button closes it.
    CLOSE_BY_BUTTON = 1,
    // Same as CLOSE_BY_BUTTON: a result popup closes through its own buttons.
    CLOSE_BY_RESULT = 2,
};
