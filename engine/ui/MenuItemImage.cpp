/*
 * Turns picture names into sprites and hands them to MenuItemSprite::init(), which does the rest
 * of the set-up. The create() overloads read the names as image files and createWithFrameNames()
 * reads them as sprite frames; past that choice of ImageSource they share one path through init().
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/sprite/Sprite.h"

namespace eng {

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
    Sprite* n = Sprite::createPicture(normal, source);
    if (!n) {
        n = Sprite::create();
    }
    // Either of these pictures may be null, unlike the normal one: the item falls back to its
    // normal image for a state without a picture, and its size comes from the normal image too.
    return MenuItemSprite::init(n, Sprite::createPicture(selected, source),
                                Sprite::createPicture(disabled, source), std::move(callback));
}

} // namespace eng
