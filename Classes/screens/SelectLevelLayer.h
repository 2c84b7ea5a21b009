#pragma once
// The level map's layer: one tall landscape of ten picture tiles scrolling under a
// fixed top bar (star total over 300, coins, coin shop, back, music, sound effects).
// The level buttons and the gift boxes stand on the landscape at the places given
// by "map.xml"; a penguin hops above the current level.
//
// Arrival: the map is scrolled so the current level is centred (never past the
// landscape's bottom or top). The layer is told its arrival (flow/MapArrival.h): after
// the player has moved on from a result, the penguin walks for a second from the
// previous level's button to the current one, and the level just unlocked opens with
// its effect. A current level of 99 or more is shown on the first button.
//
// Scrolling: a drag moves the landscape with the finger; lifting the finger lets it
// glide on at the last move's speed, slowing by 2 points every frame until it stops.
// A move is applied only while the landscape's offset stays within (2048 - height, 0);
// below the window's own limit (window height - landscape height) it is held there.
//
// A tap on an open level stores it as the temporary level and asks for the booster
// popup ("show_popup_item"), which starts the level.
//
// Gift boxes and rewarded videos: the layer is the advertising listener while the map
// is shown. Every box is visible exactly while a rewarded video is ready and wobbles
// with its own pause. A tap released on a box hides the boxes and plays the video;
// the moment it grants its reward, 200 coins are added (and saved); when it closes,
// a coin shower shows them. Any other shower on the map (a purchase in its coin
// shop) adds 200 coins when it ends ("notifi_showeffectdone" without an object). A
// close without the reward grants nothing. Every video close asks for the next
// video, and leaves the boxes shown exactly when a video is ready. Each video event
// is handed first to the layer's follower (the scene sets it: the booster popup's
// video offer), then announced as a notification (VideoAdRelay), which nothing of
// the map observes.
//
// A "map.xml" that lacks entries: buttons and gifts whose entries are missing are
// skipped (one log line); without the previous level's button the penguin starts on
// the current one; without the current level's button the scroll stays at 0 and the
// penguin is hidden.

#include "base/DesignSize.h"
#include "flow/MapArrival.h"
#include "platform/AdmobListener.h"
#include "screens/EventItemLv.h"
#include "screens/ItemLevel.h"

#include "engine/armature/Armature.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/input/TouchListener.h"
#include "engine/label/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

class SelectLevelLayer : public eng::Layer, public EventItemLv, public AdmobListener {
public:
    static SelectLevelLayer* create(const MapArrival& arrival = {});
    using eng::Layer::init;
    bool init(const MapArrival& arrival);
    SelectLevelLayer();
    ~SelectLevelLayer() override;

    void onSeleted(eng::Ref* sender);
    void createBackground();
    void loadMap();
    ItemLevel* itemForTag(int tag) const;
    eng::Node* giftForTag(int tag) const;
    eng::ImageButton* createGift();
    void onGiftSelected(eng::Ref* sender, eng::TouchEventType type);

    void onUpdateMoney(eng::Ref* sender);
    void onShowEffectDone(eng::Ref* sender);

    void update(float dt) override;
    // A touch that lands on an open level button is heard too (the button claims
    // it): once it moves kButtonDragThreshold from where it began it scrolls the map
    // and the button is not pressed when it lifts; a tap still presses it.
    void watchButtonDrags();
    bool onLevelButton(eng::Vec2 location) const;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    void onItemSelected(int level) override;

    // Who else hears the rewarded videos the map is told of; an empty call is skipped.
    struct VideoFollower {
        std::function<void()> rewarded;
        std::function<void()> closed;
        std::function<void()> loaded;
    };
    void setVideoFollower(VideoFollower follower) { videoFollower = std::move(follower); }

    void onRewarded() override;
    void onRewardedVideoAdClosed() override;
    void onRewardedVideoAdLoaded() override;
    void onAdLoaded(const std::string& identifier) override;

    // ---- for the screen's tests and the state dump ----
    // The "map" section of the state dump (see docs/scripting.md).
    nlohmann::json dumpJson() const;
    // The arrival as played: its unlock only when a button opened with the effect.
    const MapArrival& getArrival() const { return arrival; }
    eng::Node* getMapNode() const { return mapNode.get(); }
    float getMapHeight() const { return mapHeight; }
    eng::Menu* getMenu() const { return menu.get(); }
    const std::vector<eng::RefPtr<ItemLevel>>& getLevelItems() const { return levelItems; }
    const std::vector<eng::RefPtr<eng::ImageButton>>& getGifts() const { return gifts; }
    // The penguin above the current level (its node moves; the armature inside hops).
    eng::Node* getMarker() const { return marker; }
    eng::Vec2 getDragDelta() const { return dragDelta; }
    bool isGliding() const { return gliding; }
    eng::Node* getVideoGift() const { return videoGift; }
    bool isRewarded() const { return rewarded; }

    // Child tags of the layer and of the top-bar menu.
    static constexpr int kTagCoinLabel = 103;
    static constexpr int kTagStarLabel = 104;
    static constexpr int kTagShop = 4;
    static constexpr int kTagBack = 5;
    static constexpr int kTagEffects = 6;
    static constexpr int kTagMusic = 7;

    static constexpr int kTileCount = 10;
    static constexpr int kTileImages = 6;
    static constexpr int kMaxStars = 300;
    // The drag band's lower bound uses the design height, the clamp the window's.
    static constexpr float kDesignHeight = design::kHeight;
    static constexpr float kGlideSlowdown = 2.f;
    // The penguin stands this far above its button, walks for a second and hops
    // 100 points once a second.
    static constexpr float kMarkerRise = 200.f;
    static constexpr float kMarkerWalkSeconds = 1.f;
    static constexpr float kMarkerHopSeconds = 1.f;
    static constexpr float kMarkerHopHeight = 100.f;
    static constexpr float kMarkerScale = 0.75f;
    static constexpr int kRewardCoins = 200;
    // A finger that moves this far from where it touched a level button drags the map.
    static constexpr float kButtonDragThreshold = 24.f;
    static constexpr int kButtonDragWatchZOrder = 100;

    std::string typeName() const override { return "SelectLevelLayer"; }

private:
    // The band and clamp shared by a drag and the glide; true when `y` was inside
    // the band and applied.
    bool scrollTo(float y);
    void setGiftsVisible(bool visible);
    void showCoins();
    void placeMarker();
    static void tell(const std::function<void()>& event) {
        if (event) {
            event();
        }
    }

    eng::RefPtr<eng::Node> mapNode;
    eng::Vec2 touchStart;
    eng::Vec2 dragDelta;
    eng::RefPtr<eng::Menu> menu;
    std::vector<eng::RefPtr<ItemLevel>> levelItems;
    float mapHeight = 0.f;
    bool gliding = false;
    eng::ValueMap mapData;
    std::vector<eng::RefPtr<eng::ImageButton>> gifts;
    eng::Node* videoGift = nullptr; // one of gifts, or null
    bool rewarded = false;
    int paidShowers = 0; // gift showers on show whose coins are already paid

    eng::RefPtr<eng::TouchListener> touchListener;
    eng::RefPtr<eng::Node> buttonDragWatch;
    eng::RefPtr<eng::TouchListener> buttonDragListener;
    eng::Vec2 buttonTouchStart;
    bool buttonDragged = false; // the touch on a level button has become a drag
    MapArrival arrival;
    VideoFollower videoFollower;
    eng::Node* marker = nullptr;     // child of mapNode
    eng::Label* coinLabel = nullptr; // child
    int shownCoins = -1;             // the coin count the label shows
};
