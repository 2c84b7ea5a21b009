/*
 * Builds one level button of the map as locked, open or about to unlock, from what LevelManager
 * reports when init runs. Button and stars hang under contentNode and are hidden together, while
 * the number and the lock sprite are its siblings and are switched separately. A tap passes
 * through the menu item to onSelected, which hands the level index to the listener. When
 * unlocking, the lock sprite's actions end in onEffectMaxLvDone, which opens the button.
 */
#include "screens/ItemLevel.h"

#include "data/LevelManager.h"

#include "engine/actions/Actions.h"
#include "engine/ui/MenuItem.h"

#include <array>
#include <string>

namespace {

// Star slots below the button centre, star number 0 to 2.
constexpr std::array<eng::Vec2, 3> kStarPositions{{{-70.f, -90.f}, {0.f, -80.f}, {70.f, -90.f}}};
constexpr float kNumberScale = 0.8f;
constexpr float kNumberY = 15.f;
constexpr float kElasticPeriod = 0.3f;

} // namespace

ItemLevel* ItemLevel::create(EventItemLv* listener, int index, bool unlocking) {
    return eng::createAutoreleased<ItemLevel>(listener, index, unlocking);
}

bool ItemLevel::init(EventItemLv* itemListener, int index, bool unlockOnArrival) {
    if (!eng::Node::init()) {
        return false;
    }
    listener = itemListener;
    level = index;

    contentNode = eng::Node::create();
    addChild(contentNode, 0);

    eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName("btn_lvmap_on.png");
    // A second sprite of the same frame, because a node can have only one parent.
    eng::Sprite* pressed = eng::Sprite::createWithSpriteFrameName("btn_lvmap_on.png");
    eng::MenuItemSprite* button = eng::MenuItemSprite::create(
        normal, pressed, [this](eng::Ref* sender) { onSelected(sender); });
    button->setPosition(0.f, 0.f);
    menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->setAnchorPoint({0.f, 0.f});
    menu->addChild(button, 1);
    contentNode->addChild(menu.get());

    // The index is zero-based and the display is not: index 0 shows "1", is named "level1" and has
    // tag 0.
    numberLabel = eng::Label::createWithBMFont("font_white.fnt", std::to_string(index + 1));
    numberLabel->setScale(kNumberScale);
    numberLabel->setPositionY(kNumberY);
    addChild(numberLabel.get(), 1);

    LevelManager* levels = LevelManager::getInstance();
    const bool playable = levels->getMapLevelPlayable(index);
    const int stars = levels->getStar(index);
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* off = eng::Sprite::createWithSpriteFrameName("icon_star_lv_off.png");
        off->setPosition(getPosForStar(i));
        contentNode->addChild(off, 2);
        // Lit stars lie over the unlit ones, filled from the left: with 2 stars, slots 0 and 1 are
        // lit and slot 2 stays dark.
        if (i < stars) {
            eng::Sprite* on = eng::Sprite::createWithSpriteFrameName("icon_star_lv_on.png");
            on->setPosition(getPosForStar(i));
            contentNode->addChild(on, 3);
        }
    }

    // Tested first, so a level that is not playable stays locked even when unlockOnArrival is set.
    if (!playable) {
        contentNode->setVisible(false);
        setIsEnable(false);
        lockSprite = eng::Sprite::createWithSpriteFrameName("btn_lvmap_off.png");
        addChild(lockSprite, 1);
        numberLabel->setVisible(false);
    } else if (unlockOnArrival) {
        // Just unlocked: closed for a second, then the button pops open.
        contentNode->setVisible(false);
        setIsEnable(false);
        numberLabel->setVisible(false);
        unlocking = true;
        lockSprite = eng::Sprite::createWithSpriteFrameName("btn_lvmap_off.png");
        addChild(lockSprite, 1);
        // The fade of zero length makes the lock vanish in one step after the delay; the callback
        // comes last so that the button appears only then.
        lockSprite->runAction(eng::Sequence::create(
            eng::DelayTime::create(kUnlockDelaySeconds), eng::FadeOut::create(0.f),
            eng::CallFunc::create([this] { onEffectMaxLvDone(); })));
    }

    // The node takes its size from the button image, since children do not enlarge their parent.
    setSize(normal->getContentSize());
    setTag(index);
    setName("level" + std::to_string(index + 1)); // for scripts: press level1
    return true;
}

// Changes the number, tag, name and reported index together; stars and lock stay as init built
// them for the first index.
void ItemLevel::setLevel(int index) {
    level = index;
    setTag(index);
    setName("level" + std::to_string(index + 1));
    numberLabel->setString(std::to_string(index + 1));
}

void ItemLevel::setIsEnable(bool enabled) {
    menu->setEnabled(enabled);
}

eng::Vec2 ItemLevel::getPosForStar(int i) {
    // An index outside 0 to 2 gives the button's centre.
    if (i < 0 || i >= static_cast<int>(kStarPositions.size())) {
        return {0.f, 0.f};
    }
    return kStarPositions[static_cast<std::size_t>(i)];
}

void ItemLevel::onEffectMaxLvDone() {
    unlocking = false;
    contentNode->setVisible(true);
    setIsEnable(true);
    numberLabel->setVisible(true);
    // Both end at scale 1.0 (the number too, although it started at 0.8).
    for (eng::Node* node : {contentNode, static_cast<eng::Node*>(numberLabel.get())}) {
        // Starts from nothing; the elastic easing swings past full size before it settles.
        node->setScale(0.f);
        node->runAction(
            eng::EaseElasticOut::create(eng::ScaleTo::create(kPopSeconds, 1.f), kElasticPeriod));
    }
}

void ItemLevel::onSelected(eng::Ref*) {
    // Ignores a tap while the button is hidden, in addition to the disabled menu, and allows for a
    // null listener.
    if (contentNode->isVisible() && listener != nullptr) {
        listener->onItemSelected(level);
    }
}
