/*
 * Draws a line from the tip of the held chain to the finger. The touch callbacks only record where
 * the finger is and whether it is down; refresh() turns that and the playfield's current tip into
 * a drawing. It runs from the scheduled update and again just before the node is drawn, so touches
 * and chain changes made in between still count.
 */
#include "gameplay/ChainPointer.h"

#include "gameplay/GameplayLayer.h"
#include "hud/HudLayer.h"

#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/draw/DrawNode.h"
#include "engine/input/TouchDispatcher.h"

namespace {
constexpr float kLineRadius = 7.f;
constexpr float kEdgeRadius = 11.f; // a dark edge under the line, so it reads on pale pets
constexpr float kFingerRadius = 22.f;
const eng::Color4F kLineColour{1.f, 1.f, 0.85f, 0.9f};
const eng::Color4F kEdgeColour{0.1f, 0.05f, 0.f, 0.35f};
const eng::Color4F kFingerColour{1.f, 1.f, 0.85f, 0.5f};
} // namespace

ChainPointer* ChainPointer::create(GameplayLayer* layer, HudLayer* hud) {
    return eng::createAutoreleased<ChainPointer>(layer, hud);
}

bool ChainPointer::init(GameplayLayer* owner, HudLayer* ownerHud) {
    if (!eng::Node::init()) {
        return false;
    }
    layer = owner;
    hud = ownerHud;
    line = eng::DrawNode::create();
    addChild(line);
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t) {
        finger = convertToNodeSpace(t->getLocation());
        fingerDown = true;
        return true;
    };
    listener->onTouchMoved = [this](eng::Touch* t) {
        finger = convertToNodeSpace(t->getLocation());
    };
    listener->onTouchEnded = [this](eng::Touch*) { fingerDown = false; };
    listener->onTouchCancelled = [this](eng::Touch*) { fingerDown = false; };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(listener, this);
    scheduleUpdate();
    return true;
}

void ChainPointer::update(float) {
    refresh();
}

void ChainPointer::visit(eng::Renderer& renderer, const eng::Affine& parentToWorld) {
    refresh(); // the tip and the finger as this frame's touches left them
    eng::Node::visit(renderer, parentToWorld);
}

void ChainPointer::refresh() {
    const Pet* tip = layer != nullptr ? layer->getChainTip() : nullptr;
    // The tip must still be in the playfield's list before its position is read below. A dragged
    // booster also keeps its target as the tip, which is why the HUD is asked as well.
    const bool show = fingerDown && tip != nullptr && hud != nullptr && !hud->isItemUsing() &&
                      layer->isInPets(tip);
    // With nothing drawn and nothing to draw, the clear is skipped; the first refresh after the
    // line ends still passes here, because showing is true, and wipes it.
    if (!show && !showing) {
        return;
    }
    line->clear();
    showing = show;
    if (!show) {
        return;
    }
    const eng::Vec2 from = tip->getPosition();
    // The wider dark segment goes first, so that it shows only as a border of 4 on each side of
    // the line.
    line->drawSegment(from, finger, kEdgeRadius, kEdgeColour);
    line->drawSegment(from, finger, kLineRadius, kLineColour);
    line->drawDot(finger, kFingerRadius, kFingerColour);
}
