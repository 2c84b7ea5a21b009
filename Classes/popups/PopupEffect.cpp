/*
 * Plays a single coin shower and announces its end by notification. Show launches the coins and a
 * timer on the popup; the timer or an early close leads to Hide and finishEffect, and Hide also
 * schedules the popup's removal. The flags used and effectDone make the show and the announcement
 * happen once.
 */
#include "popups/PopupEffect.h"

#include "base/VisibleRect.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/services/NotificationCenter.h"

namespace {

constexpr int kCoins = 10;
// A coin needs its delay of up to 1 s plus 0.5, 1 and 0.05 s, so the last may still be fading at
// 2.55 s, while the popup is already closing.
constexpr float kShowerSeconds = 2.5f;
constexpr float kRemoveAfterHideSeconds = 1.f;
constexpr int kRemoveActionTag = 0xEFF;

} // namespace

PopupEffect* PopupEffect::create() {
    return eng::createAutoreleased<PopupEffect>();
}

bool PopupEffect::init() {
    return BasePopup::init("box_shopcoin.png");
}

void PopupEffect::Show(eEffectType kind) {
    if (used) {
        return;
    }
    used = true;
    BasePopup::Show();
    frame->setVisible(false); // only the darkened screen and the coins are seen

    if (kind != EFFECT_COIN_SHOWER) {
        finishEffect();
        Hide();
        return;
    }

    const eng::Vec2 start = VisibleRect::center();
    const eng::Vec2 counter{134.f, VisibleRect::top().y - 90.f};
    for (int i = 0; i < kCoins; ++i) {
        eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("icon_coin.png");
        coin->setScale(0.7f);
        coin->setPosition(start);
        coin->setTag(kCoinTag);
        addChild(coin, 10);
        const float delay = eng::random::uniformReal(0.f, 1.f);
        const float dx = static_cast<float>(eng::random::uniformInt(0, 100));
        const float dy = static_cast<float>(eng::random::uniformInt(0, 100));
        // The first move is relative, up to 100 to the right and up; the second is absolute, so
        // the coins meet at the counter wherever they scattered.
        coin->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay),
            eng::EaseExponentialOut::create(eng::MoveBy::create(0.5f, {dx, dy})),
            eng::EaseExponentialIn::create(eng::MoveTo::create(1.f, counter)),
            eng::FadeOut::create(0.05f), eng::RemoveSelf::create()));
    }
    // Still fires after an early close. Hidden at 2 s, the popup lives until 3 s; at 2.5 s both
    // calls return at their guards.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kShowerSeconds), eng::CallFunc::create([this] {
                                  finishEffect();
                                  Hide();
                              })));
}

void PopupEffect::Hide() {
    if (!showFlag || closing) {
        return;
    }
    // Observers of the notification may release the popup while this method is still using it.
    eng::RefPtr<PopupEffect> keep(this);
    finishEffect(); // closed early by a touch: the celebration still counts
    BasePopup::Hide();
    auto* remove = eng::Sequence::create(eng::DelayTime::create(kRemoveAfterHideSeconds),
                                         eng::RemoveSelf::create());
    remove->setTag(kRemoveActionTag);
    runAction(remove);
}

void PopupEffect::finishEffect() {
    if (effectDone) {
        return;
    }
    // Set before posting, so an observer that calls Hide cannot cause a second post.
    effectDone = true;
    eng::NotificationCenter::getInstance()->postNotification(kEffectDoneNotification);
}

int PopupEffect::flyingCoins() const {
    int n = 0;
    for (eng::Node* child : getChildren()) {
        if (child->getTag() == kCoinTag) {
            ++n;
        }
    }
    return n;
}
