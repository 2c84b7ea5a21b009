/*
 * Offers a way on when moves or time run out, takes the coins and reports the player's choice.
 * init() builds the two price buttons from a table, plus a close button, all of which lead to
 * onSelected(). That sends the paid choices through buy(), which checks the balance, charges it
 * and passes the result to answer(). answer() posts the notification first and then calls the
 * owner's listener. The press guard is renewed by Show() and spent by a purchase or by close, but
 * not when the coins fall short.
 */
#include "hud/PopupSaveMe.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/NativeUtils.h"

#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItemImage.h"

#include <string>

namespace {

constexpr const char* kTag = "saveme";

struct PriceButton {
    const char* name;
    float y; // in the frame; x is the frame's middle
    const char* caption;
    int price;
};

// The prices drawn on the buttons and the prices charged in onSelected() come from the same
// constants, so they cannot drift apart.
constexpr PriceButton kPriceButtons[] = {
    {"skiplevel", 400.f, "SKIP LEVEL", PopupSaveMe::kSkipPrice},
    {"playon", 700.f, "PLAY ON", PopupSaveMe::kPlayOnPrice},
};

constexpr float kButtonSqueeze = 0.84f;
constexpr float kTextScale = 0.86f;

// Flattens a button image to 84% of its height and leaves the width alone. A null sprite is passed
// on as null.
eng::Sprite* squeezed(const char* frameName) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frameName);
    if (s) {
        s->setScaleY(kButtonSqueeze);
    }
    return s;
}

} // namespace

PopupSaveMe* PopupSaveMe::create() {
    return eng::createAutoreleased<PopupSaveMe>();
}

bool PopupSaveMe::init() {
    if (!BasePopup::init("box_outofmove.png")) {
        return false;
    }
    const float wf = frameSize.width;
    const float hf = frameSize.height;

    eng::Label* title = eng::Label::createWithBMFont("font_yellow.fnt", "OUT OF MOVES!");
    title->setScale(0.7f);
    title->setPosition(wf / 2.f, hf / 2.f + 350.f);
    frame->addChild(title);

    menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    auto callback = [this](eng::Ref* sender) { onSelected(sender); };
    // Seconds on a time level (timeType 0), moves on a move level.
    const bool timeLevel = LevelManager::getInstance()->getMapData().timeType == 0;
    for (const PriceButton& row : kPriceButtons) {
        auto* button = eng::MenuItemSprite::create(squeezed("btn_shop_coin_0.png"),
                                                   squeezed("btn_shop_coin_1.png"), callback);
        button->setPosition(wf / 2.f, row.y);
        // Caption, price and icon are children of the button, so they are placed from its size and
        // not from the frame's.
        const eng::Size b = button->getContentSize();

        eng::Label* caption = eng::Label::createWithBMFont("font_button.fnt", row.caption);
        caption->setScale(kTextScale);
        caption->setPosition(b.width / 2.f - 70.f, b.height / 2.f + 50.f);
        button->addChild(caption, 1, "caption");

        eng::Label* price =
            eng::Label::createWithBMFont("font_button.fnt", std::to_string(row.price));
        price->setScale(kTextScale);
        price->setPosition(b.width / 2.f - 70.f, b.height / 2.f - 50.f);
        button->addChild(price, 1, "price");

        const std::string name = row.name;
        const char* iconName = name == "skiplevel"
                                   ? "key_skiplevel.png"
                                   : (timeLevel ? "extra_time.png" : "extra_move.png");
        eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(iconName);
        // Puts the icon's right edge on the button's right edge: on a button 600 wide, an icon 100
        // wide is centred at 550.
        icon->setPosition(b.width - icon->getContentSize().width / 2.f, b.height / 2.f - 20.f);
        button->addChild(icon, 1, "icon");

        menu->addChild(button, 10, name);
    }

    auto* close = eng::MenuItemImage::createWithFrameNames("btn_close_0.png", "btn_close_1.png", "",
                                                           callback);
    close->setPosition(wf - 150.f, hf - 150.f);
    menu->addChild(close, 10, "close");
    frame->addChild(menu);

    setPopCloseType(CLOSE_BY_RESULT);
    return true;
}

void PopupSaveMe::Show() {
    GameManager::getInstance()->playEffect("sounds/target_board.mp3");
    // The last level of the table has no level to skip to: no skip is offered there.
    if (eng::Node* skip = menu->getChildByName("skiplevel")) {
        LevelManager* levels = LevelManager::getInstance();
        // Map ids count from 0. With 10 levels, id 8 gives 9 < 10 and the skip is shown, while id
        // 9 gives 10 < 10 and it is hidden. Set on each showing, so it follows the current level.
        skip->setVisible(levels->getCurrMapId() + 1 < levels->getMapCount());
    }
    guard.beginShowing(*this);
    BasePopup::Show();
}

void PopupSaveMe::Hide() {
    // This also absorbs the Hide() at the end of buy() when the listener has already closed the
    // popup.
    if (!showFlag || closing) {
        return; // nothing to close: no second "gone" sound
    }
    GameManager::getInstance()->playEffect("sounds/target_board_gone.mp3");
    BasePopup::Hide();
}

const char* saveMeAnswerName(SaveMeAnswer answer) {
    switch (answer) {
    case SaveMeAnswer::PlayOn:
        return "saveme_playon";
    case SaveMeAnswer::Skip:
        return "saveme_skip";
    case SaveMeAnswer::Close:
        return "saveme_close";
    case SaveMeAnswer::ShowShop:
        return "show_shop";
    }
    // Reached only by a value outside the enum. There is no default case, so a compiler can warn
    // when a new answer is left out of the switch.
    return "";
}

void PopupSaveMe::answer(SaveMeAnswer given) {
    // Announced by its name for the state dump and scripts; acted on by the owner.
    eng::NotificationCenter::getInstance()->postNotification(saveMeAnswerName(given));
    if (answerListener) {
        answerListener(given);
    }
}

void PopupSaveMe::buy(int price, const char* action, SaveMeAnswer paid) {
    LevelManager* levels = LevelManager::getInstance();
    // Exactly the price is enough: 1500 coins buy PLAY ON, 1499 lead to the shop. This branch
    // returns before the guard is spent, so the same button can be pressed again once there are
    // more coins.
    if (levels->getSaveData().currCoin < price) {
        answer(SaveMeAnswer::ShowShop);
        return;
    }
    guard.spend();
    NativeUtils::googleTracking("", "", "Action_Ux", action, 0);
    // Charged before the answer goes out, so a listener that reads the balance sees what is left.
    levels->addCoin(-price);
    // The owner hears a paid answer while the popup is still up; for close, onSelected() does it
    // the other way round and hides first.
    answer(paid);
    Hide();
}

void PopupSaveMe::onSelected(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item == nullptr || !guard.accepts(*this)) {
        return;
    }
    // Holds a reference until this method returns, since buy() and the close branch still use
    // members after or around the listener call.
    eng::RefPtr<PopupSaveMe> keep(this); // the answer may take the popup down
    const std::string& name = item->getName();
    if (name == "skiplevel") {
        // A press can also arrive by name and not by touch, so the hidden button is refused here
        // as well.
        if (!item->isVisible()) {
            return; // not offered on the last level
        }
        buy(kSkipPrice, "ActionName_SaveMe_SkipLevel", SaveMeAnswer::Skip);
    } else if (name == "playon") {
        buy(kPlayOnPrice, "ActionName_SaveMe_Save", SaveMeAnswer::PlayOn);
    } else if (name == "close") {
        guard.spend();
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_SaveMe_Cancel", 0);
        Hide();
        answer(SaveMeAnswer::Close);
    } else {
        eng::logf(kTag, "no button named \"%s\"", name.c_str());
    }
}
