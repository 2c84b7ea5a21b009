#pragma once
// The heads-up display over the playfield of a level: the top and bottom bars, the
// level number, the goal counters, the moves or seconds left, the coins, the power
// gauge with its lamps, the booster bar, the pause and shuffle buttons, and every
// in-game popup. The gameplay layer creates it, adds it above the playfield and
// registers itself as its EventHud listener. Every frame the HUD re-reads the level
// in play from LevelManager and redraws its labels; it also counts the seconds down.

#include "hud/EventHud.h"
#include "hud/EventPause.h"
#include "hud/EventPopup.h"
#include "hud/PopTutorial.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <array>

class HudLayer : public eng::Layer, public EventPause, public EventPopup {
public:
    static HudLayer* create();
    using eng::Layer::init;
    bool init() override;

    virtual EventHud* getListener() const { return listener; }
    virtual void setListener(EventHud* hudListener) { listener = hudListener; }
    virtual eTutorial getCurrTutType() const { return currTutType; }
    void onResume() override;
    void onPause() override;
    virtual bool getIsShowTut() const { return isShowTut; }
    virtual bool getIsShowGameOver() const { return isShowGameOver; }
    virtual bool getIsShowGameWin() const { return isShowGameWin; }
    virtual bool getIsShowTargetComplete() const { return isShowTargetComplete; }

    // The level begins: the countdown runs and the buttons accept presses.
    void start();
    // The player bought a rescue.
    void onContinue();
    void onGameOver(int unused);
    void onGameWin(int unused);

    void update(float dt) override;
    void refreshDisplay(float dt);
    void showLamp();
    void hideLamp();

    // The fill end of the power bar; effects of destroyed chains fly there.
    eng::Vec2 getProcessPos() const;
    // The goal slots for `n` goals (three points; unused slots off-screen).
    static std::array<eng::Vec2, 3> getPosForPets(int n);
    // The home position of a draggable booster (tag 50 or 51).
    static eng::Vec2 getPosByTag(int tag);

    // True while a booster is dragged; the playfield ignores touches meanwhile.
    bool isItemUsing() const { return draggedItem != nullptr; }

    // Popup entry points, called by the gameplay layer.
    void showTarget();
    void showTargetComplete();
    void showTutorial(eTutorial kind);
    void hideTut();
    bool showSaveMePopup();
    void showGameoverPopup();
    bool showGameWinPoup();
    void showShopPopup();

    void onPopupClose(eng::Node* popup) override;
    void onPopupOpen(eng::Node* popup) override;

    std::string typeName() const override { return "HudLayer"; }

protected:
    EventHud* listener = nullptr;
    eTutorial currTutType = TUT_NONE;
    eng::Node* draggedItem = nullptr;
    bool stopped = true;
    bool isShowTut = false;
    bool isShowGameOver = false;
    bool isShowGameWin = false;
    bool isShowTargetComplete = false;
};
