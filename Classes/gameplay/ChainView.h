#pragma once
// What the chain looks like on the HUD. Positions count from the tip (the tip is 0):
//   a focus ring on every pet of the chain (HUD tag kTagFocusRing + i), the tip's
//   ring playing "normal", the others "selected";
//   a link from each pet still on the field to the pet linked before it
//   (kTagLink + i), stretched over the distance between them plus 30;
//   a coin marker on every pet from the third one linked (kTagCoinMarker + i).
// Drawing makes only what is missing and moves what is there; a pet that has left the
// field keeps its ring where it was and draws no link. The tags and drawing orders are
// the HUD's own (hud/HudLayout.h); nothing else of the playfield touches these
// children.

#include "gameplay/GameplayRules.h"

#include <functional>

class HudLayer;

namespace eng {
class Node;
} // namespace eng

class ChainView {
public:
    // `hud` is the playfield's HUD pointer, read at each call (it may be null).
    explicit ChainView(HudLayer* const& hud) : hud(hud) {}

    // Draws `chain`; `onField(p)` tells whether pet p is still on the field.
    void draw(const PetChain& chain, const std::function<bool(const Pet*)>& onField) const;

    // The ring and coin marker at position i, or null.
    eng::Node* ring(int i) const;
    eng::Node* coin(int i) const;
    void removeRing(int i) const;
    void removeLink(int i) const;
    void removeCoin(int i) const;
    // The ring, the link and the coin marker of position i.
    void removeAt(int i) const;
    // The tip of a chain of n pets leaves: the ring at the far end, the last link and
    // the last coin marker go (the next drawing makes again what is still needed).
    void backUp(int n) const;

private:
    void removeTag(int tag) const;

    HudLayer* const& hud;
};
