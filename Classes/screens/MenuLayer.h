#pragma once
// The main menu's content: the background filling the window's height, the
// game's title, the pulsing play button and the row of round buttons (sound
// effects, music, rate, Facebook). Every button calls onSelected, which first
// plays the press sound.
//
// Play: the button stops pulsing, bounces (0.8, 1.3, 0.9, 1.0 in 0.1 s steps) and
// 0.4 s after the tap the level map is shown. A second tap within those 0.4 s
// restarts the bounce, so only the last tap's bounce changes the screen.
// The two toggles show state 0 while their switch is on and write the switch at
// once (it is kept in the key-value store); music off pauses the track, music on
// resumes it or, when there is no track, starts the menu's music.
//
// Creating the layer clears isLevelAdvanced, isNewLevelUnlocked and the "open the
// booster popup" request, so the next visit to the map starts quietly.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"

#include <array>
#include <string>

class MenuLayer : public eng::Layer {
public:
    static MenuLayer* create();
    using eng::Layer::init;
    bool init() override;

    void onSelected(eng::Ref* sender);

    eng::Menu* getMenu() const { return menu; }

    static constexpr int kTagPlay = 100;
    static constexpr int kTagRate = 103;
    static constexpr int kTagEffects = 104;
    static constexpr int kTagMusic = 105;
    static constexpr int kTagFacebook = 106;

    // The row of round buttons at y = 500, from the right edge leftwards.
    static constexpr float kRowY = 500.f;
    static constexpr float kRowRightInset = 100.f;
    static constexpr float kRowSpacing = 200.f;
    // Where the button of `tag` stands in a window `win` (the row and the play button).
    static eng::Vec2 buttonPosition(int tag, eng::Size win);

    // The play button's bounce, and the delay from the tap to the map.
    static constexpr std::array<float, 4> kPressScales{0.8f, 1.3f, 0.9f, 1.f};
    static constexpr float kPressStepSeconds = 0.1f;
    static constexpr int kPressActionTag = 0x9100;

    std::string typeName() const override { return "MenuLayer"; }

private:
    eng::Menu* menu = nullptr; // child
};
