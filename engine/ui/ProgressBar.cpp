/*
 * Builds the triangles for the visible part of a sprite's picture and animates the percentage that
 * decides how much is visible. draw() has buildLocalMesh() tint the sprite's quad and pass it to
 * buildBar() or buildRadial(), then moves the vertices to world space and submits them. The mesh
 * is rebuilt on each draw, so the percentage, midpoint and change rate setters only store clamped
 * values. The actions at the end work through setPercentage().
 */
#include "engine/ui/ProgressBar.h"

#include "engine/ui/ProgressGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace eng {

namespace {

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

// Multiplies two channels as fractions of 255; the 127 rounds to nearest. With a = 255 and b = 128
// this is (32640 + 127) / 255 = 128, so white leaves the other colour unchanged.
uint8_t mul(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((static_cast<int>(a) * static_cast<int>(b) + 127) / 255);
}

// Maps unit coordinates of the sprite's quad to a vertex of it.
struct QuadMap {
    // Corner order: q[1] lies along s from q[0], q[2] along t, and q[3] is opposite q[0].
    // Positions assume an upright box, but the uvs blend all four corners, so a picture stored
    // turned in its texture still maps correctly.
    const Vertex* q;
    Color4B color;
    Vertex at(float s, float t) const {
        Vec2 pos{q[0].position.x + (q[1].position.x - q[0].position.x) * s,
                 q[0].position.y + (q[2].position.y - q[0].position.y) * t};
        Vec2 uv = lerp(lerp(q[0].uv, q[1].uv, s), lerp(q[2].uv, q[3].uv, s), t);
        return {pos, color, uv};
    }
};

} // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    if (!sprite) {
        return nullptr;
    }
    return createAutoreleased<ProgressBar>(sprite);
}

bool ProgressBar::init(Sprite* sprite) {
    if (!Node::init() || !sprite) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied here only; a sprite resized later needs another setSprite() for the bar
    // to follow.
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressBar::setMidpoint(Vec2 midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

void ProgressBar::setBarChangeRate(Vec2 rate) {
    changeRate_ = {std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f)};
}

void ProgressBar::setPercentage(float percent) {
    percentage_ = progressgeom::clampPercentage(percent);
}

void ProgressBar::buildLocalMesh(std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    Vertex quad[4];
    // At 0 percent nothing shows, even with a change rate of 0, which would otherwise keep the
    // whole axis visible.
    if (!sprite_ || !sprite_->localQuad(quad) || percentage_ <= 0.f) {
        return;
    }
    const Color3B c = getDisplayedColor();
    const uint8_t o = getDisplayedOpacity();
    for (Vertex& v : quad) {
        v.color = {mul(v.color.r, c.r), mul(v.color.g, c.g), mul(v.color.b, c.b),
                   mul(v.color.a, o)};
    }
    if (type_ == ProgressType::Bar) {
        buildBar(quad, vertices, indices);
    } else {
        buildRadial(quad, vertices, indices);
    }
}

void ProgressBar::buildBar(const Vertex quad[4], std::vector<Vertex>& vertices,
                           std::vector<int>& indices) const {
    Rect unit = progressgeom::barUnitRect(midpoint_, changeRate_, percentage_);
    Size size = getContentSize();
    float qx0 = quad[0].position.x, qx1 = quad[1].position.x;
    float qy0 = quad[0].position.y, qy1 = quad[2].position.y;
    // Keeps the divisions in s and t below from dividing by zero.
    if (qx1 <= qx0 || qy1 <= qy0) {
        return;
    }
    // The visible part of the bar's box, clipped to where the (maybe trimmed) picture is.
    float x0 = std::max(unit.minX() * size.width, qx0);
    float x1 = std::min(unit.maxX() * size.width, qx1);
    float y0 = std::max(unit.minY() * size.height, qy0);
    float y1 = std::min(unit.maxY() * size.height, qy1);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    QuadMap map{quad, quad[0].color};
    // Back to fractions of the quad, so the uvs are cut where the positions are. A bar 100 wide,
    // half filled from the left, with its quad from 10 to 90, has x1 = 50 and s = (50 - 10) / 80 =
    // 0.5.
    auto s = [&](float x) { return (x - qx0) / (qx1 - qx0); };
    auto t = [&](float y) { return (y - qy0) / (qy1 - qy0); };
    vertices.push_back(map.at(s(x0), t(y0)));
    vertices.push_back(map.at(s(x1), t(y0)));
    vertices.push_back(map.at(s(x0), t(y1)));
    vertices.push_back(map.at(s(x1), t(y1)));
    indices.insert(indices.end(), {0, 1, 2, 2, 1, 3});
}

// Builds a triangle fan: the midpoint, the boundary point straight above it, the corners the sweep
// has passed, and the sweep's end. Angles are measured in the unit square, not in pixels, so from
// a centred midpoint 12.5% reaches the top right corner whatever the picture's proportions.
void ProgressBar::buildRadial(const Vertex quad[4], std::vector<Vertex>& vertices,
                              std::vector<int>& indices) const {
    constexpr float kTau = 2.f * std::numbers::pi_v<float>;
    const Vec2 m = midpoint_;
    const float sweep = percentage_ / 100.f * kTau;
    // Clockwise from twelve o'clock: angle a points along (sin a, cos a).
    auto boundary = [&](float a) {
        Vec2 d{std::sin(a), std::cos(a)};
        // Becomes the distance along d to the nearest side of the unit square. A component near
        // zero is skipped to avoid dividing by it; d has length 1, so the other one still sets t.
        float t = std::numeric_limits<float>::max();
        if (d.x > 1e-6f) {
            t = std::min(t, (1.f - m.x) / d.x);
        } else if (d.x < -1e-6f) {
            t = std::min(t, -m.x / d.x);
        }
        if (d.y > 1e-6f) {
            t = std::min(t, (1.f - m.y) / d.y);
        } else if (d.y < -1e-6f) {
            t = std::min(t, -m.y / d.y);
        }
        return m + d * t;
    };
    auto angleOf = [&](Vec2 p) {
        // x comes first so that the angle runs clockwise from the y axis. Corner (0, 1) seen from
        // the centre gives -45 degrees, which becomes 315.
        float a = std::atan2(p.x - m.x, p.y - m.y);
        return a < 0.f ? a + kTau : a;
    };
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        if (c == m) {
            continue;
        }
        float a = angleOf(c);
        // Corners exactly at the start or end of the sweep are left out, because boundary()
        // supplies those points.
        if (a > 0.f && a < sweep) {
            corners.emplace_back(a, c);
        }
    }
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    QuadMap map{quad, quad[0].color};
    vertices.push_back(map.at(m.x, m.y));
    Vec2 start = boundary(0.f);
    vertices.push_back(map.at(start.x, start.y));
    for (const auto& c : corners) {
        vertices.push_back(map.at(c.second.x, c.second.y));
    }
    // At 100% this lands on the start point again and closes the fan.
    Vec2 end = boundary(std::min(sweep, kTau));
    vertices.push_back(map.at(end.x, end.y));
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.insert(indices.end(), {0, i, i + 1});
    }
}

void ProgressBar::draw(Renderer& renderer, const Affine& nodeToWorld) {
    // vertices_ still holds the last draw's world positions, so it must be refilled in local space
    // before the transform below.
    buildLocalMesh(vertices_, indices_);
    if (indices_.empty()) {
        return;
    }
    for (Vertex& v : vertices_) {
        v.position = nodeToWorld.apply(v.position);
    }
    renderer.drawTriangles(sprite_->getTexture(), vertices_, indices_, sprite_->getBlendMode());
}

// ---- actions ----

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return createAutoreleased<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    from_ = progressgeom::clampPercentage(from);
    to_ = progressgeom::clampPercentage(to);
    return initWithDuration(duration);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    bar_ = dynamic_cast<ProgressBar*>(target);
    // Read at start, not at creation, so a ProgressTo that runs later begins from the bar's
    // percentage at that moment.
    if (bar_ && fromCurrent_) {
        from_ = bar_->getPercentage();
    }
}

void ProgressFromTo::update(float t) {
    if (bar_) {
        // From 20 to 80, t = 0.25 gives 35. A t outside 0..1 cannot take the bar out of range,
        // since setPercentage() clamps.
        bar_->setPercentage(from_ + (to_ - from_) * t);
    }
}

ProgressTo* ProgressTo::create(float duration, float to) {
    return createAutoreleased<ProgressTo>(duration, to);
}

bool ProgressTo::init(float duration, float to) {
    // Makes startWithTarget() replace the 0 passed below.
    fromCurrent_ = true;
    return ProgressFromTo::init(duration, 0.f, to);
}

} // namespace eng
