#include "engine/ui/MenuItemImage.h"

#include "engine/sprite/Sprite.h"

namespace eng {

namespace {

// The picture, or nullptr for an empty name or one that names nothing (the sprite
// has logged the name), so a missing pressed picture falls back to the normal one.
Sprite* picture(const std::string& name, ImageSource source) {
    if (name.empty()) {
        return nullptr;
    }
    Sprite* s = source == ImageSource::Frame ? Sprite::createWithSpriteFrameName(name)
                                             : Sprite::create(name);
    if (s && !s->getSpriteFrame()) {
        return nullptr;
    }
    return s;
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    return createAutoreleased<MenuItemImage>(normal, selected, disabled, ImageSource::File,
                                             std::move(callback));
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normal,
                                                   const std::string& selected,
                                                   const std::string& disabled,
                                                   MenuCallback callback) {
    return createAutoreleased<MenuItemImage>(normal, selected, disabled, ImageSource::Frame,
                                             std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected,
                         const std::string& disabled, ImageSource source, MenuCallback callback) {
    // A missing normal picture leaves an empty (invisible, untouchable) button
    // rather than no button; the sprite has logged the name.
    Sprite* n = picture(normal, source);
    if (!n) {
        n = Sprite::create();
    }
    return MenuItemSprite::init(n, picture(selected, source), picture(disabled, source),
                                std::move(callback));
}

} // namespace eng
