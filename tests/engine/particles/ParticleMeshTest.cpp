/*
 * Checks the quads built for particles and the tinting of their colours. Each appendQuad call adds
 * four vertices and six indices to the shared lists.
 */
#include "engine/particles/ParticleMesh.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(ParticleMesh, QuadCornersFollowSizeRotationAndTransform) {
    std::vector<Vertex> v;
    std::vector<int> idx;
    Affine move = Affine::identity();
    move.tx = 100.f;
    // Size 4 reaches 2 to each side of the centre (10, 0); the corner (8, -2) then moves by 100 to
    // (108, -2).
    particlemesh::appendQuad(v, idx, move, {{10.f, 0.f}, 4.f, 0.f, {1, 2, 3, 4}});
    particlemesh::appendQuad(v, idx, Affine::identity(), {{0.f, 0.f}, 2.f, 90.f, {}});
    ASSERT_EQ(v.size(), 8u);
    ASSERT_EQ(idx.size(), 12u);
    expectNear(v[0].position, {108.f, -2.f});
    expectNear(v[2].position, {112.f, 2.f});
    EXPECT_EQ(v[0].uv, (Vec2{0.f, 1.f}));
    EXPECT_EQ(v[2].uv, (Vec2{1.f, 0.f}));
    EXPECT_EQ(v[1].color, (Color4B{1, 2, 3, 4}));
    // A quarter turn clockwise takes the bottom-left corner to the top-left.
    expectNear(v[4].position, {-1.f, 1.f});
    EXPECT_EQ(idx[6], 4);
    EXPECT_EQ(idx[11], 7);
}

TEST(ParticleMesh, TintMultipliesColourAndOpacity) {
    // Green is 0.5 times 255, or 127.5, rounded to 128; alpha is 0.5 times 128, or 64. Below, 2
    // and -1 are clamped to 1 and 0.
    EXPECT_EQ(particlemesh::tint({1.f, 0.5f, 0.f, 0.5f}, {255, 255, 100}, 128),
              (Color4B{255, 128, 0, 64}));
    EXPECT_EQ(particlemesh::tint({2.f, -1.f, 1.f, 1.f}, Color3B::white(), 255),
              (Color4B{255, 0, 255, 255}));
}

} // namespace
