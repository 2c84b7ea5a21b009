/*
 * Draws simple shapes through a DrawNode into a small offscreen frame and checks single pixels
 * inside and just outside them. The same node is then faded and emptied and its scene rendered
 * again, so the later checks build on the shapes drawn first. Shapes without area are checked by
 * triangle count alone, with no frame rendered.
 */
#include "engine/draw/DrawNode.h"
#include "OffscreenRender.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

using namespace eng;
using rendertest::expectColor;

namespace {

class DrawNodeTest : public testsupport::EngineTest {};

TEST_F(DrawNodeTest, DrawsDotsSegmentsAndPolygonsInTheNodeSpace) {
    rendertest::Offscreen out(64, 64);
    Scene* scene = Scene::create();
    DrawNode* d = DrawNode::create();
    // Shapes are placed with y up and pixels are read with y down, so the dot at (10, 54) lands at
    // x 10 + 4 = 14 and row 64 - 54 = 10.
    d->setPosition(4, 0);
    d->drawDot({10, 54}, 6, {1, 0, 0, 1});                      // pixel centre (14, 10)
    d->drawSegment({0, 32}, {40, 32}, 3, {0, 1, 0, 1});         // row 32, x 1..47
    d->drawPolygon({{30, 2}, {50, 2}, {50, 12}}, {0, 0, 1, 1}); // a triangle, lower right
    d->drawCircle({40, 50}, 8, 2, {1, 1, 1, 1});
    scene->addChild(d);
    Image img = out.render(scene);
    expectColor(img, 14, 10, {255, 0, 0, 255}, 0, "dot centre");
    expectColor(img, 14, 18, {0, 0, 0, 255}, 0, "below the dot");
    expectColor(img, 2, 31, {0, 255, 0, 255}, 0, "segment's round start");
    expectColor(img, 30, 31, {0, 255, 0, 255}, 0, "segment middle");
    expectColor(img, 30, 27, {0, 0, 0, 255}, 0, "above the segment");
    expectColor(img, 52, 56, {0, 0, 255, 255}, 0, "inside the triangle");
    expectColor(img, 38, 52, {0, 0, 0, 255}, 0, "above the triangle's slope");
    expectColor(img, 44, 6, {255, 255, 255, 255}, 0, "on the circle outline");
    expectColor(img, 44, 14, {0, 0, 0, 255}, 0, "inside the circle outline");

    // Red 255 at 128/255 over black leaves 128, give or take rounding.
    d->setOpacity(128);
    img = out.render(scene);
    expectColor(img, 14, 10, {128, 0, 0, 255}, 1, "dot at half opacity");
    d->clear();
    EXPECT_EQ(d->triangleCount(), 0u);
    img = out.render(scene);
    expectColor(img, 14, 10, {0, 0, 0, 255}, 0, "cleared");
}

TEST_F(DrawNodeTest, DegenerateShapesAddNothing) {
    DrawNode* d = DrawNode::create();
    d->drawDot({0, 0}, 0, {1, 1, 1, 1});
    d->drawDot({0, 0}, -3, {1, 1, 1, 1});
    d->drawPolygon({{0, 0}, {1, 1}}, {1, 1, 1, 1});
    d->drawCircle({0, 0}, 5, 0, {1, 1, 1, 1});
    EXPECT_EQ(d->triangleCount(), 0u);
}

} // namespace
