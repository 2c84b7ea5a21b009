#pragma once
// A progress bar: shows part of a sprite's picture according to a percentage.
//
// Bar type: the visible part grows out of the midpoint along the axes whose change
// rate is 1 (see ProgressGeometry.h). Midpoint (0, y) with change rate (1, 0) fills
// left to right. Radial type: a clockwise sweep from twelve o'clock around the
// midpoint. The picture's texture coordinates are clipped to the visible part, so
// the bar never stretches its art.
//
// The bar's size is the sprite's size; it draws with the sprite's colour and
// opacity times its own displayed ones. Percentages are clamped to 0..100.

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <vector>

namespace eng {

enum class ProgressType { Bar, Radial };

class ProgressBar : public Node {
public:
    // nullptr for a null sprite.
    static ProgressBar* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void setType(ProgressType type) { type_ = type; }
    ProgressType getType() const { return type_; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return changeRate_; }

    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }

    // The triangles of the visible part in local space (what draw() sends, before
    // the node transform). Empty when nothing shows.
    void buildLocalMesh(std::vector<Vertex>& vertices, std::vector<int>& indices) const;

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;
    std::string typeName() const override { return "ProgressBar"; }

    ProgressBar() = default; // for createAutoreleased; use create()

private:
    void buildBar(const Vertex quad[4], std::vector<Vertex>& vertices,
                  std::vector<int>& indices) const;
    void buildRadial(const Vertex quad[4], std::vector<Vertex>& vertices,
                     std::vector<int>& indices) const;

    RefPtr<Sprite> sprite_;
    ProgressType type_ = ProgressType::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1.f, 1.f};
    float percentage_ = 0.f;
    std::vector<Vertex> vertices_; // reused between frames
    std::vector<int> indices_;
};

// Runs a progress bar's percentage from where it is (or from `from`) to `to`.
// On any other target it does nothing.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    bool init(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    ProgressFromTo() = default; // for createAutoreleased; use create()

protected:
    float from_ = 0.f;
    float to_ = 100.f;
    bool fromCurrent_ = false;
    ProgressBar* bar_ = nullptr;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float to);
    bool init(float duration, float to);
    ProgressTo() = default; // for createAutoreleased; use create()
};

} // namespace eng
