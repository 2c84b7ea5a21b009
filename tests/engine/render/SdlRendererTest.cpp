/*
 * Draws quads through an offscreen SdlRenderer and checks the pixels, counters and log lines that
 * come back. A drawing test creates a renderer, calls beginFrame with a clear colour and the flipY
 * transform, hands a Quad's vertices and indices to drawTriangles, calls endFrame and then reads
 * lastFrame. Quads are placed with y up while Image rows count down from the top, so a quad low in
 * design space is looked for at a high row. Some tests use hand-worked colours; others compare
 * with a second frame drawn another way, after a forced clear or on one thread. The last tests
 * turn to PNG files and the texture cache.
 */
#include "engine/render/SdlRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

using namespace eng;

namespace {

// Design units are pixels here, with y up: design (0, 0) is the bottom-left pixel corner.
Affine flipY(int height) {
    // Maps (x, y) to (x, height - y): with height 30, design y 0 lands on the bottom edge at 30
    // and design y 30 on the top edge at 0.
    return Affine{1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height)};
}

// A quad covering [x0, x1] × [y0, y1] in design units.
struct Quad {
    // The order is bottom-left, bottom-right, top-left, top-right. Texture v is 1 at the bottom
    // and 0 at the top, because image row 0 is the top row; the picture therefore stands upright
    // under flipY.
    std::array<Vertex, 4> v;
    // Two triangles that share the diagonal between corners 1 and 2, so together they cover the
    // quad once.
    std::array<int, 6> i{0, 1, 2, 2, 1, 3};
    Quad(float x0, float y0, float x1, float y1, Color4B c) {
        v[0] = {{x0, y0}, c, {0.f, 1.f}};
        v[1] = {{x1, y0}, c, {1.f, 1.f}};
        v[2] = {{x0, y1}, c, {0.f, 0.f}};
        v[3] = {{x1, y1}, c, {1.f, 0.f}};
    }
};

// Compares channel by channel with EXPECT, so one wrong channel doesn't hide the others or stop
// the test. A tolerance of 0 asks for an exact match.
void expectNear(Color4B got, Color4B want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
    EXPECT_NEAR(got.a, want.a, tol) << what;
}

// Starts and ends each test with a lifecycle reset, so that a test doesn't depend on which ones
// ran before it.
class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override { lifecycle::resetAll(); }
    void TearDown() override {
        // The pool is drained first, so that objects still waiting in it are released before the
        // reset and not after it.
        AutoreleasePool::current().drain();
        lifecycle::resetAll();
    }
};

TEST_F(SdlRendererTest, ClearsAndDrawsFlatQuadsWithYUp) {
    auto r = SdlRenderer::createOffscreen(40, 30);
    ASSERT_TRUE(r);
    r->beginFrame({10, 20, 30, 255}, flipY(30));
    Quad q(0, 0, 10, 10, {255, 0, 0, 255}); // bottom-left corner in design space
    r->drawTriangles(nullptr, q.v, q.i, BlendMode::Alpha);
    r->endFrame();
    Image img = r->lastFrame();
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 30);
    // Design y 0 to 10 in a frame 30 high becomes rows 20 to 29, so row 25 is inside the quad and
    // row 5 is far above it. A missing flip would swap the two results.
    expectNear(img.at(5, 25), {255, 0, 0, 255}, 0, "inside the quad, near the bottom row");
    expectNear(img.at(5, 5), {10, 20, 30, 255}, 0, "top-left stays clear");
    expectNear(img.at(15, 25), {10, 20, 30, 255}, 0, "right of the quad");
    EXPECT_EQ(r->drawCalls(), 1);
    EXPECT_EQ(r->triangles(), 2);
}

TEST_F(SdlRendererTest, AlphaAndAdditiveBlending) {
    auto r = SdlRenderer::createOffscreen(20, 10);
    ASSERT_TRUE(r);
    r->beginFrame({100, 100, 100, 255}, flipY(10));
    // The two quads stand side by side, x 0 to 10 and 10 to 20, so each blends with the grey clear
    // colour and not with the other.
    Quad half(0, 0, 10, 10, {200, 0, 0, 128});
    r->drawTriangles(nullptr, half.v, half.i, BlendMode::Alpha);
    Quad add(10, 0, 20, 10, {100, 50, 0, 255});
    r->drawTriangles(nullptr, add.v, add.i, BlendMode::Additive);
    r->endFrame();
    Image img = r->lastFrame();
    // over: 200 * 128/255 + 100 * 127/255 ≈ 150; 0 + 100 * 127/255 ≈ 50
    expectNear(img.at(5, 5), {150, 50, 50, 255}, 2, "half-transparent red over grey");
    // add: 100 + 100 clamps to 200; 100 + 50 = 150; 100 + 0
    expectNear(img.at(15, 5), {200, 150, 100, 255}, 1, "additive");
    EXPECT_EQ(r->drawCalls(), 2); // the blend mode changed between the draws
}

TEST_F(SdlRendererTest, TexturedQuadIsModulatedByVertexColour) {
    // Four 2×2 quadrants (SDL's software rasteriser mis-samples 2×2 textures, so 4×4).
    Image pix(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The last quadrant is white with alpha 0: if its colour leaked into the blend, the
            // black behind it would turn lighter.
            Color4B c = y < 2 ? (x < 2 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255})
                              : (x < 2 ? Color4B{0, 0, 255, 255} : Color4B{255, 255, 255, 0});
            pix.set(x, y, c);
        }
    }
    RefPtr<Texture> tex = Texture::createWithImage(pix);
    ASSERT_TRUE(tex);
    auto r = SdlRenderer::createOffscreen(20, 20);
    ASSERT_TRUE(r);
    r->beginFrame({0, 0, 0, 255}, flipY(20));
    // Each texel covers 5 × 5 pixels and the quadrants meet at pixel 10. The checks at 4 and 15
    // fall in the outer texels 0 and 3, well away from that seam.
    Quad q(0, 0, 20, 20, {255, 255, 255, 255});
    r->drawTriangles(tex.get(), q.v, q.i, BlendMode::Alpha);
    r->endFrame();
    Image img = r->lastFrame();
    expectNear(img.at(4, 4), {255, 0, 0, 255}, 0, "top-left quadrant");
    expectNear(img.at(15, 4), {0, 255, 0, 255}, 0, "top-right quadrant");
    expectNear(img.at(4, 15), {0, 0, 255, 255}, 0, "bottom-left quadrant");
    expectNear(img.at(15, 15), {0, 0, 0, 255}, 0, "transparent quadrant shows the clear colour");

    r->beginFrame({0, 0, 0, 255}, flipY(20));
    // The tint multiplies the texel: green 255 × 128/255 gives 128, while red and blue stay 0
    // whatever the tint is.
    Quad tinted(0, 0, 20, 20, {255, 128, 255, 255});
    r->drawTriangles(tex.get(), tinted.v, tinted.i, BlendMode::Alpha);
    r->endFrame();
    expectNear(r->lastFrame().at(15, 4), {0, 128, 0, 255}, 1, "green quadrant at half green tint");

    // Mirrored texture coordinates (a flipped sprite) draw mirrored.
    r->beginFrame({0, 0, 0, 255}, flipY(20));
    Quad flipped(0, 0, 20, 20, {255, 255, 255, 255});
    // Only u is mirrored, 0 becoming 1 and 1 becoming 0. The positions and the winding stay as
    // they were, so the picture turns over but the quad does not.
    for (Vertex& v : flipped.v) {
        v.uv.x = 1.f - v.uv.x;
    }
    r->drawTriangles(tex.get(), flipped.v, flipped.i, BlendMode::Alpha);
    r->endFrame();
    expectNear(r->lastFrame().at(4, 4), {0, 255, 0, 255}, 0, "flipped: green on the left");
    expectNear(r->lastFrame().at(15, 4), {255, 0, 0, 255}, 0, "flipped: red on the right");
}

TEST_F(SdlRendererTest, AnOpaqueFirstDrawOverTheWholeFrameLeavesWhatTheClearWouldHave) {
    // Where the first draw replaces every pixel the clear is not needed; either way
    // the frame is what the clear and the draws make, never what an old frame left.
    std::mt19937 rng(5);
    Image opaque(8, 8), holey(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Color4B c{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                            static_cast<uint8_t>(rng()), 255};
            opaque.set(x, y, c);
            // A single transparent texel is enough to let the background through. Drawn over 40 ×
            // 30 it covers about columns 15 to 19 and rows 19 to 22, where the cleared black must
            // show.
            holey.set(x, y, x == 3 && y == 5 ? Color4B{0, 0, 0, 0} : c);
        }
    }
    RefPtr<Texture> opaqueTex = Texture::createWithImage(opaque);
    RefPtr<Texture> holeyTex = Texture::createWithImage(holey);
    ASSERT_TRUE(opaqueTex && holeyTex);
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        Color4B colour;
        // Not owned: the RefPtrs above keep the textures alive while the cases run.
        Texture* texture;
    };
    const Color4B white{255, 255, 255, 255}, red{200, 10, 10, 255};
    // The cases lie on both sides of the line between replacing every pixel and leaving some. A
    // quad one pixel short leaves column 39 or row 0 uncovered; a translucent colour or a clear
    // texel covers the frame but still needs what lies below.
    for (const Case& c : {Case{"colour, the frame exactly", 0, 0, 40, 30, red, nullptr},
                          Case{"colour, past every side", -5, -3, 47, 33, red, nullptr},
                          Case{"colour, a pixel short on the right", 0, 0, 39, 30, red, nullptr},
                          Case{"colour, a pixel short at the top", 0, 0, 40, 29, red, nullptr},
                          Case{"colour, translucent", 0, 0, 40, 30, {200, 10, 10, 128}, nullptr},
                          Case{"opaque art", -1, -1, 41, 31, white, opaqueTex.get()},
                          Case{"opaque art, tinted", 0, 0, 40, 30, red, opaqueTex.get()},
                          Case{"art with a clear texel", 0, 0, 40, 30, white, holeyTex.get()}}) {
        SCOPED_TRACE(c.name);
        // Builds a new renderer for each call and gives it a magenta frame first, so that pixels
        // left over from an old frame would stand out against the black clear.
        auto frame = [&](bool clearFirst) {
            auto r = SdlRenderer::createOffscreen(40, 30);
            r->beginFrame({255, 0, 255, 255}, flipY(30)); // an old frame, all magenta
            r->endFrame();
            r->beginFrame({0, 0, 0, 255}, flipY(30));
            if (clearFirst) {
                // Something that draws nothing, first: the clear stays.
                Quad nothing(0, 0, 1, 1, {0, 0, 0, 0});
                // With alpha 0 this quad changes no pixel, but it takes the place of the first
                // draw. The large quad then comes second, which makes this frame the reference for
                // the other one.
                r->drawTriangles(nullptr, nothing.v, nothing.i, BlendMode::Alpha);
            }
            Quad q(c.x0, c.y0, c.x1, c.y1, c.colour);
            r->drawTriangles(c.texture, q.v, q.i, BlendMode::Alpha);
            r->endFrame();
            return r->lastFrame();
        };
        const Image drawn = frame(false);
        EXPECT_EQ(drawn.pixels, frame(true).pixels);
        // Pixel (39, 0) is the top-right corner, which both one-pixel-short cases leave uncovered.
        // The check catches magenta there even if both frames were wrong in the same way.
        EXPECT_NE(drawn.at(39, 0), (Color4B{255, 0, 255, 255}));
    }
}

// SDL's software rasteriser multiplies a texel coordinate by the triangle's area in
// 32 bits; a large turned quad with a large texture went past that and was drawn
// from the wrong texels, some outside the texture (which can crash).
TEST_F(SdlRendererTest, LargeTurnedTexturedQuadsDrawTheirOwnTexels) {
    // Red left half, green right half.
    Image pix(1024, 1024, {255, 0, 0, 255});
    for (int y = 0; y < 1024; ++y) {
        for (int x = 512; x < 1024; ++x) {
            pix.set(x, y, {0, 255, 0, 255});
        }
    }
    RefPtr<Texture> tex = Texture::createWithImage(pix);
    ASSERT_TRUE(tex);
    auto r = SdlRenderer::createOffscreen(768, 1024);
    ASSERT_TRUE(r);
    r->beginFrame({0, 0, 0, 255}, flipY(1024));
    // The quad is 1168 × 1224 units and shares its centre, (384, 512), with the frame. That is
    // large enough to cover the whole frame even after the turn.
    const float x0 = -200, y0 = -100, x1 = 968, y1 = 1124;
    Quad q(x0, y0, x1, y1, {255, 255, 255, 255});
    const Vec2 mid{384, 512};
    const float turn = 0.3f, cs = std::cos(turn), sn = std::sin(turn);
    for (Vertex& v : q.v) {
        // Turns each corner about the centre, counter-clockwise in y-up space. The texture
        // coordinates are left alone, so the picture turns with the quad.
        const Vec2 d = v.position - mid;
        v.position = mid + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    r->drawTriangles(tex.get(), q.v, q.i, BlendMode::Alpha);
    r->endFrame();
    Image img = r->lastFrame();
    int checked = 0, wrong = 0;
    for (int y = 0; y < img.height; y += 8) {
        for (int x = 0; x < img.width; x += 8) {
            // Back into the quad's own frame: u across, v up.
            const Vec2 d = Vec2{x + 0.5f, 1024 - (y + 0.5f)} - mid;
            // The inverse of the turn above: the same cosine with the sign of the sine swapped. It
            // gives the place in the unturned quad that this pixel centre came from.
            const Vec2 p = mid + Vec2{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
            const float u = (p.x - x0) / (x1 - x0), v = (p.y - y0) / (y1 - y0);
            // Leaves out a margin of 2% at the edges and around the red and green seam at u = 0.5,
            // about 23 units across the width, where rounding could fairly pick either side.
            if (v < 0.02f || v > 0.98f || u < 0.02f || u > 0.98f || std::fabs(u - 0.5f) < 0.02f) {
                continue;
            }
            ++checked;
            const Color4B want = u < 0.5f ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
            wrong += img.at(x, y) != want;
        }
    }
    // Sampling every 8th pixel gives 96 × 128 = 12288 points. This bound makes sure the margins
    // didn't skip so many that zero wrong pixels would mean little.
    EXPECT_GT(checked, 5000);
    EXPECT_EQ(wrong, 0);
}

// Software frames are drawn by several threads in bands of rows; the picture must
// not depend on how many.
TEST_F(SdlRendererTest, TheFrameIsTheSameWhateverTheNumberOfThreads) {
    // The fixed seed gives the same textures and quads on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::vector<RefPtr<Texture>> textures;
    for (int i = 0; i < 3; ++i) {
        Image img(16 + 8 * i, 24, {0, 0, 0, 0});
        for (uint8_t& b : img.pixels) {
            // Alpha is random too, so the textures hold texels of many opacities and the result
            // depends on what was drawn below.
            b = static_cast<uint8_t>(rng());
        }
        textures.push_back(Texture::createWithImage(img));
    }
    std::vector<Quad> quads;
    // Positions run from -40 to 440 on a 400 × 300 frame, so some quads cross its edges or miss
    // it, and tall ones can reach over several bands of rows.
    std::uniform_real_distribution<float> at(-40.f, 440.f), size(4.f, 120.f), turn(0.f, 6.3f);
    for (int i = 0; i < 300; ++i) {
        const float x = at(rng), y = at(rng), w = size(rng), h = size(rng);
        // Setting bit 64 keeps the alpha at 64 or more, so no quad is invisible: a random 3
        // becomes 67.
        Quad q(x, y, x + w, y + h,
               {static_cast<uint8_t>(rng()), 200, 255, static_cast<uint8_t>(rng() | 64)});
        const float r = turn(rng), cs = std::cos(r), sn = std::sin(r);
        for (Vertex& v : q.v) {
            // The turn is about the corner (x, y), not the centre, which spreads the quads a
            // little further.
            const Vec2 d = v.position - Vec2{x, y};
            v.position = Vec2{x, y} + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
        }
        quads.push_back(q);
    }
    // Each call draws the same list in the same order on a new renderer, so the thread count is
    // the only thing that differs. Order matters because the quads overlap and blend.
    auto draw = [&](int threads) {
        auto r = SdlRenderer::createOffscreen(400, 300);
        r->setRasterThreads(threads);
        r->beginFrame({20, 30, 40, 255}, flipY(300));
        for (std::size_t i = 0; i < quads.size(); ++i) {
            // The remainders mix the kinds of draw: quad 15 has no texture (15 % 4 is 3) and is
            // additive (15 % 5 is 0), while quad 16 takes texture 1 with alpha blending.
            const Texture* tex = i % 4 == 3 ? nullptr : textures[i % 3].get();
            r->drawTriangles(tex, quads[i].v, quads[i].i,
                             i % 5 == 0 ? BlendMode::Additive : BlendMode::Alpha);
        }
        r->endFrame();
        return r->lastFrame();
    };
    const Image one = draw(1);
    for (int threads : {2, 3, 4}) {
        EXPECT_TRUE(draw(threads).pixels == one.pixels) << threads << " threads";
    }
}

TEST_F(SdlRendererTest, NothingIsDrawnOutsideTheClipRectangle) {
    auto r = SdlRenderer::createOffscreen(40, 30);
    ASSERT_TRUE(r);
    r->beginFrame({0, 0, 0, 255}, flipY(30));
    // The rectangle leaves 10 columns at each side and 5 rows at the top and bottom, so it covers
    // the same pixels whether y is counted up or down.
    r->setClipRect({10.f, 5.f, 20.f, 20.f}); // the view between letterbox bars
    Quad q(-100, -100, 100, 100, {255, 0, 0, 255});
    r->drawTriangles(nullptr, q.v, q.i, BlendMode::Alpha);
    r->endFrame();
    Image img = r->lastFrame();
    // Counts pixels that have the colour wanted at their place, black ones outside the clip
    // included, which is why the total must be the whole frame.
    int red = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 25;
            const Color4B want = inside ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 0, 255};
            red += img.at(x, y) == want;
        }
    }
    EXPECT_EQ(red, 40 * 30);
}

TEST_F(SdlRendererTest, SkipsTrianglesWithIndicesOutOfRange) {
    // Emptied first, so the message looked for at the end can only come from this test.
    logcapture::clear();
    auto r = SdlRenderer::createOffscreen(10, 10);
    ASSERT_TRUE(r);
    r->beginFrame({0, 0, 0, 255}, flipY(10));
    Quad q(0, 0, 10, 10, {255, 255, 255, 255});
    // Three triangles: the first has index 7 with only four vertices, the second has -1, and the
    // third is valid. Counting one triangle shows that a bad one is dropped whole and the rest of
    // the list still drawn.
    const int bad[] = {0, 1, 7, -1, 0, 1, 0, 1, 2};
    r->drawTriangles(nullptr, q.v, bad, BlendMode::Alpha);
    r->endFrame();
    EXPECT_EQ(r->triangles(), 1);
    EXPECT_TRUE(logcapture::contains("out of range"));
}

TEST_F(SdlRendererTest, TextureHandlesFollowTheTextureLifetime) {
    auto r = SdlRenderer::createOffscreen(8, 8);
    ASSERT_TRUE(r);
    {
        RefPtr<Texture> tex = Texture::createWithImage(Image(4, 4, {0, 255, 0, 255}));
        // Empties the pool so that it no longer holds the texture. The RefPtr then lets it go at
        // the end of this block, while the renderer is still in use.
        AutoreleasePool::current().drain();
        r->beginFrame({0, 0, 0, 255}, flipY(8));
        Quad q(0, 0, 8, 8, {255, 255, 255, 255});
        r->drawTriangles(tex.get(), q.v, q.i, BlendMode::Alpha);
        r->endFrame();
        EXPECT_EQ(r->lastFrame().at(3, 3), (Color4B{0, 255, 0, 255}));
        // New pixels are uploaded at the next draw.
        tex->replaceImage(Image(4, 4, {0, 0, 255, 255}));
        // The Texture pointer is the same as in the first frame, so the renderer can't tell from
        // the pointer alone that the pixels are new.
        r->beginFrame({0, 0, 0, 255}, flipY(8));
        r->drawTriangles(tex.get(), q.v, q.i, BlendMode::Alpha);
        r->endFrame();
        EXPECT_EQ(r->lastFrame().at(3, 3), (Color4B{0, 0, 255, 255}));
    }
    // The texture is gone; the renderer keeps working (and ASan sees no stale handle use).
    r->beginFrame({9, 9, 9, 255}, flipY(8));
    // A frame without draws still has to produce the clear colour after the texture has gone.
    r->endFrame();
    EXPECT_EQ(r->lastFrame().at(0, 0), (Color4B{9, 9, 9, 255}));
}

TEST_F(SdlRendererTest, SavesTheLastFrameAsPng) {
    testsupport::TempDir dir;
    auto r = SdlRenderer::createOffscreen(16, 8);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->saveLastFrame(dir.str() + "/none.png")); // nothing drawn yet
    r->beginFrame({1, 2, 3, 255}, flipY(8));
    r->endFrame();
    std::string path = dir.str() + "/frame.png";
    ASSERT_TRUE(r->saveLastFrame(path));
    std::optional<Image> back = Image::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 16);
    EXPECT_EQ(back->height, 8);
    // The last pixel of the last row shows that the whole frame was written, and the three
    // different channel values would reveal a swapped order.
    EXPECT_EQ(back->at(15, 7), (Color4B{1, 2, 3, 255}));
}

// Reads in binary mode so that no byte is translated. A file that can't be opened gives an empty
// string, so callers check first that the save worked.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SdlRendererTest, SavedPngsReadBackExactlyAndAreTheSameBytesEveryTime) {
    struct Case {
        const char* name;
        int width, height;
    };
    testsupport::TempDir dir;
    std::mt19937 noise(7);
    // The shapes go from a single pixel to a wide row, with odd widths and heights, so that
    // mistakes in row length or at the first row and column have a place to show.
    for (const Case& c : {Case{"one pixel", 1, 1}, Case{"a column", 1, 9}, Case{"odd sides", 37, 5},
                          Case{"a screen's width", 768, 3}}) {
        // Every byte random, alpha included, so each filter step wraps somewhere.
        Image image(c.width, c.height);
        for (uint8_t& b : image.pixels) {
            b = static_cast<uint8_t>(noise());
        }
        const std::string first = dir.str() + "/first.png", second = dir.str() + "/second.png";
        ASSERT_TRUE(image.savePNG(first)) << c.name;
        ASSERT_TRUE(image.savePNG(second)) << c.name;
        std::optional<Image> back = Image::load(first);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->width, c.width) << c.name;
        EXPECT_EQ(back->height, c.height) << c.name;
        EXPECT_EQ(back->pixels, image.pixels) << c.name;
        EXPECT_EQ(fileBytes(first), fileBytes(second)) << c.name;
    }
    // An image without pixels can't be saved, and the call reports that by returning false.
    EXPECT_FALSE(Image().savePNG(dir.str() + "/empty.png"));
}

TEST_F(SdlRendererTest, TextureCacheLoadsOncePerPathAndLogsMissingFiles) {
    testsupport::TempDir dir;
    // Width and height differ, so the size checks below would notice if they were swapped.
    ASSERT_TRUE(Image(3, 5, {1, 2, 3, 255}).savePNG(dir.str() + "/a.png"));
    // Lets the bare names used below, such as a.png, be found in the temporary directory.
    TextureCache::setFallbackRoot(dir.str());
    TextureCache* cache = TextureCache::getInstance();
    Texture* a = cache->addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 3);
    EXPECT_EQ(a->getPixelsHigh(), 5);
    // The same file asked for by its full path gives the same Texture pointer, so the short and
    // the full name share one entry.
    EXPECT_EQ(cache->addImage(dir.str() + "/a.png"), a);
    EXPECT_EQ(cache->getTextureForKey("a.png"), a);

    logcapture::clear();
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_TRUE(logcapture::contains("missing.png"));
    // This file exists but doesn't decode, unlike the missing one. The log isn't cleared in
    // between, but the names differ, so the earlier message can't satisfy this check.
    dir.write("broken.png", "not an image");
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_TRUE(logcapture::contains("broken.png"));
}

} // namespace
