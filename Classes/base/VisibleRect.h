#pragma once
// Points of the visible rectangle of the view, read from the director on every call.

#include "engine/base/Geometry.h"

class VisibleRect {
public:
    // Middle of the top edge.
    static eng::Vec2 top();
    // Middle of the rectangle.
    static eng::Vec2 center();
};
