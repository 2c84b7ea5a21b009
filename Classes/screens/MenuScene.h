#pragma once
// The main menu (scene id 0): the first screen after start-up and the one the
// map's back button returns to.
//
// Creating it shows the banner and sets the music by where the player comes from:
// after a level the menu's track starts from the beginning; from the map with the
// track playing it runs on; otherwise it is started (which does nothing while
// music is off). Then it builds the MenuLayer and starts the level last played,
// so the map opens on it.

#include "screens/MenuLayer.h"

#include "engine/scene/Scene.h"

#include <string>

class MenuScene : public eng::Scene {
public:
    static MenuScene* create();
    using eng::Scene::init;
    bool init() override;

    MenuLayer* getMenuLayer() const { return menuLayer; }

    std::string typeName() const override { return "MenuScene"; }

private:
    MenuLayer* menuLayer = nullptr; // child
};
