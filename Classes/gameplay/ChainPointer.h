#pragma once
// While the player holds a chain, a line runs from the chain's tip to the finger, so
// it is plain which pet the next one links to and that the finger is still heard.
// It listens to the finger without claiming anything from the playfield (it never
// swallows a touch) and draws nothing while a booster is dragged or no chain is held.

#include "engine/scene/Node.h"

class GameplayLayer;
class HudLayer;

namespace eng {
class DrawNode;
} // namespace eng

class ChainPointer : public eng::Node {
public:
    // Not retained: the playfield and its HUD outlive this child of the playfield.
    static ChainPointer* create(GameplayLayer* layer, HudLayer* hud);
    using eng::Node::init;
    bool init(GameplayLayer* layer, HudLayer* hud);

    void update(float dt) override;
    void visit(eng::Renderer& renderer, const eng::Affine& parentToWorld) override;
    // The line is on show (from the tip to the finger).
    bool isShowing() const { return showing; }

    std::string typeName() const override { return "ChainPointer"; }

private:
    void refresh();

    GameplayLayer* layer = nullptr;
    HudLayer* hud = nullptr;
    eng::DrawNode* line = nullptr;
    eng::Vec2 finger;
    bool fingerDown = false;
    bool showing = false;
};
