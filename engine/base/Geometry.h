/*
 * Does the float arithmetic for placing things in 2D, on values with no shared state. Vec2 carries
 * the coordinates, Rect pairs a corner with a Size, and Affine moves points from one coordinate
 * space to another. Products of transforms read right to left, inverted() leads back, and
 * applyToRect() turns a moved rectangle into an upright box again.
 */
#pragma once
// Plain value types of the 2D engine: points, sizes, rectangles and affine transforms.
// All coordinates are floats in design units unless a function says otherwise.

#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::hypot(x, y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise of this vector with y pointing up: (1,0) with (0,1)
    // gives 1.
    float cross(Vec2 o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const {
        float l = length();
        // A zero vector has no direction and stays zero instead of dividing by 0; (3,4) gives
        // (0.6,0.8).
        return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr Vec2 zero() { return {0.f, 0.f}; }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

// Sizes are taken as given: with width -5, maxX() lies left of minX() and containsPoint() is false
// for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    float midY() const { return origin.y + size.height * 0.5f; }

    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersects(const Rect& o) const {
        // Touching edges count: x ranges 0 to 10 and 10 to 15 meet at 10.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    // An empty rectangle still counts as a place: joining {0,0,0,0} with {10,10,5,5} gives
    // {0,0,15,15}.
    Rect unionWith(const Rect& o) const {
        float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Affine identity() { return {}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // this ∘ o: apply o first, then this.
    Affine operator*(const Affine& o) const {
        // The offset of o passes through this transform's a to d before tx and ty are added:
        // scaling by 2 after moving by 3 gives tx 6, the other order 3.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    Affine inverted() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse; the caller gets identity, the same
        // as for an identity input.
        if (det == 0.f) {
            return identity();
        }
        float inv = 1.f / det;
        Affine r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        r.tx = (c * ty - d * tx) * inv;
        r.ty = (b * tx - a * ty) * inv;
        return r;
    }

    // All four corners are needed because a rotation can make any of them the extreme: a quarter
    // turn takes {0,0,4,2} to {-2,0,2,4}.
    Rect applyToRect(const Rect& r) const {
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                     apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace eng
