#pragma once
// Sprite menu items made straight from picture names: sprite frames of the loaded
// atlases, or image files.

#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItem.h"

#include <string>

namespace eng {

class MenuItemImage : public MenuItemSprite {
public:
    // Image files; empty names mean "none". A picture that cannot be found is
    // logged; without a normal picture the item is empty (size 0 × 0).
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback = {});
    // Sprite frames of the atlas cache.
    static MenuItemImage* createWithFrameNames(const std::string& normal,
                                               const std::string& selected,
                                               const std::string& disabled = "",
                                               MenuCallback callback = {});

    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              ImageSource source, MenuCallback callback);

    std::string typeName() const override { return "MenuItemImage"; }

    MenuItemImage() = default; // for createAutoreleased; use create()
};

} // namespace eng
