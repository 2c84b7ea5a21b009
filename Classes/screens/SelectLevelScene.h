#pragma once
// The level map (scene id 1): the map layer, the pre-level booster popup and the
// coin shop, in that drawing order.
//
// Creating it shows the banner; coming from a level it restarts the map's music
// (from anywhere else the music is left as it is). It opens for the arrival it is
// told (flow/MapArrival.h): when that asks for the booster popup, the popup opens
// one second after the map is shown. The layer hands the booster popup the map's
// rewarded-video events. While the scene lives it answers the popup manager's
// "show_shop", "hide_shop", "show_popup_item" and "hide_popup_item" by showing or
// hiding its two popups.

#include "flow/MapArrival.h"
#include "popups/PopupCoinShop.h"
#include "screens/PopupSelectItem.h"
#include "screens/SelectLevelLayer.h"

#include "engine/scene/Scene.h"

#include <string>

class SelectLevelScene : public eng::Scene {
public:
    static SelectLevelScene* create(const MapArrival& arrival = {});
    using eng::Scene::init;
    bool init(const MapArrival& arrival);
    SelectLevelScene();
    ~SelectLevelScene() override;

    void showShop(eng::Ref* sender);
    void hideShop(eng::Ref* sender);
    void showSelectItem(eng::Ref* sender);
    void hideSelectItem(eng::Ref* sender);

    SelectLevelLayer* getLevelLayer() const { return levelLayer; }
    PopupSelectItem* getItemPopup() const { return itemPopup; }
    PopupCoinShop* getCoinShop() const { return coinShop; }

    static constexpr float kShowPopupDelaySeconds = 1.f;

    std::string typeName() const override { return "SelectLevelScene"; }

private:
    SelectLevelLayer* levelLayer = nullptr; // children
    PopupSelectItem* itemPopup = nullptr;
    PopupCoinShop* coinShop = nullptr;
};
