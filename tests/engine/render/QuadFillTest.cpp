// Upright quads on the software renderer are filled directly instead of going
// through SDL's triangle rasteriser. Every case here is drawn both ways and the
// two pictures compared pixel by pixel, over a noisy background and with a noisy
// texture, so a texel or a pixel out of place shows.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr int kWidth = 96, kHeight = 72;
// Largest difference allowed in a channel of a pixel; a difference of exactly 8 still passes.
constexpr int kTolerance = 8;

// Design units are pixels, y up.
Affine flipY(int height) {
    // Maps y to height - y: in the 72-row frame, design y 20 lands at 52.
    return Affine{1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height)};
}

Image noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (uint8_t& b : img.pixels) {
        b = static_cast<uint8_t>(rng());
    }
    for (int i = 0; i < w * h; ++i) {
        uint8_t& a = img.pixels[static_cast<std::size_t>(i) * 4 + 3];
        // The test for 3 comes first, so texel 21 is opaque although 7 divides it too; 7 and 14
        // are clear, and 1 and 2 keep their random alpha.
        a = i % 3 == 0 ? 255 : i % 7 == 0 ? 0 : a; // opaque, clear and in between
    }
    return img;
}

// Four corners (bottom-left, bottom-right, top-left, top-right in design space)
// drawn as the two triangles sprites use.
struct Corners {
    Vec2 at[4];
    Vec2 uv[4];
};

Corners upright(float x0, float y0, float x1, float y1) {
    // v is 1 at the bottom corners because design y runs up while image rows run down; this keeps
    // the texture the right way up.
    return {{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
}

Corners turned(Corners c, float degrees) {
    // Corners 0 and 3 lie on a diagonal, so their midpoint is the centre the quad turns about.
    // Texture coordinates stay with their corners.
    const Vec2 mid = (c.at[0] + c.at[3]) * 0.5f;
    const float r = degrees * 3.14159265f / 180.f, cs = std::cos(r), sn = std::sin(r);
    for (Vec2& p : c.at) {
        const Vec2 d = p - mid;
        p = mid + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    return c;
}

// Collects quads into one vertex and index list, so that several can go to the renderer in a
// single call.
struct Scene {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    void add(const Corners& c, Color4B color) {
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            vertices.push_back({c.at[i], color, c.uv[i]});
        }
        // The two triangles share the diagonal from corner 1 to corner 2. Indices are offset by
        // the vertices already there, so a second quad gets 4, 5, 6 and 6, 5, 7.
        for (int k : {0, 1, 2, 2, 1, 3}) {
            indices.push_back(base + k);
        }
    }
};

struct Case {
    const char* name;
    std::function<void(SdlRenderer&, Texture*)> draw;
    int filled; // quads the direct path is expected to take
};

class QuadFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        lifecycle::resetAll();
        texture_ = Texture::createWithImage(noise(13, 9, 7));
        background_ = Texture::createWithImage(noise(kWidth, kHeight, 11));
        ASSERT_TRUE(texture_);
        ASSERT_TRUE(background_);
    }
    // The fixture's own references go first, then whatever the pool still holds, and only then is
    // the shared engine state reset.
    void TearDown() override {
        texture_.reset();
        background_.reset();
        AutoreleasePool::current().drain();
        lifecycle::resetAll();
    }

    // Draws the background and then the case, with the quad fill on or off.
    Image render(SdlRenderer& r, const Case& c, bool fill) {
        // Set for every frame, because one renderer draws both versions of a case and then goes on
        // to the next case.
        r.setQuadFill(fill);
        r.beginFrame({40, 60, 80, 255}, flipY(kHeight));
        Scene bg;
        bg.add(upright(0, 0, kWidth, kHeight), {255, 255, 255, 255});
        // An upright quad too: filled whenever the fill is on.
        r.drawTriangles(background_.get(), bg.vertices, bg.indices, BlendMode::Alpha);
        c.draw(r, texture_.get());
        r.endFrame();
        return r.lastFrame();
    }

    // Takes the triangle path's picture as the reference. The count of filled quads is checked
    // after each frame, so a case cannot pass by taking the same path twice; it also has to start
    // again with each frame, as the renderer is reused.
    void expectSamePicture(SdlRenderer& r, const Case& c) {
        SCOPED_TRACE(c.name);
        Image viaTriangles = render(r, c, false);
        EXPECT_EQ(r.filledQuads(), 0);
        Image filled = render(r, c, true);
        EXPECT_EQ(r.filledQuads(), c.filled + 1); // the background too
        // Equal sizes are asserted first because the loops below read both images with the same
        // coordinates.
        ASSERT_EQ(filled.width, viaTriangles.width);
        ASSERT_EQ(filled.height, viaTriangles.height);
        int worst = 0, bad = 0;
        for (int y = 0; y < filled.height; ++y) {
            for (int x = 0; x < filled.width; ++x) {
                Color4B a = filled.at(x, y), b = viaTriangles.at(x, y);
                // The largest difference over the four channels, so a pixel counts as bad once,
                // however many of its channels are off.
                int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                  std::abs(a.a - b.a)});
                worst = std::max(worst, d);
                bad += d > kTolerance;
            }
        }
        EXPECT_EQ(bad, 0) << "worst difference " << worst;
    }

    RefPtr<Texture> texture_;
    RefPtr<Texture> background_;
};

// Draws a single quad in its own call; a null texture gives flat colour.
void drawOne(SdlRenderer& r, Texture* tex, const Corners& c, Color4B color,
             BlendMode blend = BlendMode::Alpha) {
    Scene s;
    s.add(c, color);
    r.drawTriangles(tex, s.vertices, s.indices, blend);
}

// Flips the texture coordinates and leaves the corners where they are, so the quad stays upright
// and can still be filled directly.
Corners mirrored(Corners c, bool x, bool y) {
    for (Vec2& uv : c.uv) {
        uv.x = x ? 1.f - uv.x : uv.x;
        uv.y = y ? 1.f - uv.y : uv.y;
    }
    return c;
}

// An atlas frame stored turned 90° clockwise: the image's top edge runs down the
// right side of its area (texels 2..11 × 1..7 of the 13 × 9 texture).
Corners atlasTurned(float x0, float y0, float x1, float y1) {
    auto uv = [](float px, float py) { return Vec2{px / 13.f, py / 9.f}; };
    Corners c = upright(x0, y0, x1, y1);
    // Going up the left side raises u from 2/13 to 11/13 with v fixed, and going right raises v
    // from 1/9 to 7/9 with u fixed. Each screen axis therefore follows the other texture axis.
    c.uv[0] = uv(2, 1);
    c.uv[1] = uv(2, 1 + 6);
    c.uv[2] = uv(2 + 9, 1);
    c.uv[3] = uv(2 + 9, 1 + 6);
    return c;
}

const Color4B kWhite{255, 255, 255, 255};

TEST_F(QuadFillTest, DrawsTheSamePictureAsTheTrianglePath) {
    const std::vector<Case> cases = {
        {"unscaled at whole pixels",
         [](SdlRenderer& r, Texture* t) { drawOne(r, t, upright(10, 20, 23, 29), kWhite); }, 1},
        {"scaled unevenly at fractions of a pixel, tinted and half transparent",
         [](SdlRenderer& r, Texture* t) {
             // The 13 x 9 texture is stretched to 33.8 x 29.7 pixels, so neither the edges nor the
             // texel steps fall on whole pixels.
             drawOne(r, t, upright(5.3f, 7.8f, 5.3f + 13 * 2.6f, 7.8f + 9 * 3.3f),
                     {200, 90, 255, 128});
         },
         1},
        {"shrunk",
         [](SdlRenderer& r, Texture* t) {
             drawOne(r, t, upright(40.5f, 30.25f, 46.f, 34.f), {255, 255, 255, 200});
         },
         1},
        {"mirrored in x",
         [](SdlRenderer& r, Texture* t) {
             drawOne(r, t, mirrored(upright(8, 8, 34, 26), true, false), kWhite);
         },
         1},
        {"mirrored in y and tinted",
         [](SdlRenderer& r, Texture* t) {
             drawOne(r, t, mirrored(upright(8.5f, 8, 47, 39.5f), false, true), {90, 255, 30, 255});
         },
         1},
        {"an atlas frame turned in its texture",
         [](SdlRenderer& r, Texture* t) {
             drawOne(r, t, atlasTurned(12, 6, 12 + 7 * 3, 6 + 9 * 3), kWhite);
         },
         1},
        {"additive, hanging over every edge",
         [](SdlRenderer& r, Texture* t) {
             // Spans x from -20.7 to 105.4 in a frame 96 wide. The part that is cut off must still
             // advance the texture, or the visible texels would shift.
             drawOne(r, t, upright(-20.7f, -15.2f, kWidth + 9.4f, kHeight + 3.1f),
                     {255, 180, 120, 160}, BlendMode::Additive);
         },
         1},
        {"flat colour, alpha and additive",
         [](SdlRenderer& r, Texture*) {
             drawOne(r, nullptr, upright(3.5f, 40, 60, 70.5f), {200, 30, 90, 140});
             drawOne(r, nullptr, upright(30, 2, 90.2f, 50), {60, 70, 200, 255},
                     BlendMode::Additive);
         },
         2},
        {"glyph-like run with a turned quad in between, overlapping",
         [](SdlRenderer& r, Texture* t) {
             // All three quads go in one call. The middle one needs the triangle path, which
             // leaves two to fill, and since the quads overlap, any change in their painting order
             // would show in the picture.
             Scene s;
             s.add(upright(4, 4, 30, 22), kWhite);
             s.add(turned(upright(20, 10, 46, 28), 30.f), {255, 255, 255, 190});
             s.add(mirrored(upright(36.5f, 14, 62, 40), true, true), {255, 120, 255, 230});
             r.drawTriangles(t, s.vertices, s.indices, BlendMode::Alpha);
         },
         2},
    };
    auto r = SdlRenderer::createOffscreen(kWidth, kHeight);
    ASSERT_TRUE(r);
    for (const Case& c : cases) {
        expectSamePicture(*r, c);
    }
}

TEST_F(QuadFillTest, LeavesTurnedAndUnevenlyColouredQuadsToTheTrianglePath) {
    auto r = SdlRenderer::createOffscreen(kWidth, kHeight);
    ASSERT_TRUE(r);
    r->beginFrame({0, 0, 0, 255}, flipY(kHeight));
    drawOne(*r, texture_.get(), turned(upright(10, 10, 40, 30), 30.f), kWhite);
    Scene shaded;
    shaded.add(upright(50, 10, 80, 30), kWhite);
    // Only the top-right corner turns red. The quad stays upright, so its uneven colour is the one
    // thing that rules out the direct fill.
    shaded.vertices[3].color = {255, 0, 0, 255};
    r->drawTriangles(texture_.get(), shaded.vertices, shaded.indices, BlendMode::Alpha);
    r->endFrame();
    // Two quads make four triangles, and as they share texture and blend mode they go out in one
    // draw call.
    EXPECT_EQ(r->filledQuads(), 0);
    EXPECT_EQ(r->triangles(), 4);
    EXPECT_EQ(r->drawCalls(), 1);
}

// A window on SDL's dummy video driver gets a software renderer drawing into the
// window's own surface (a pixel format without alpha).
TEST_F(QuadFillTest, FillsIntoASoftwareWindowToo) {
    // The hint has to be set before the video subsystem starts, since that is when SDL chooses its
    // driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("quad fill", 0, 0, kWidth, kHeight, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block ends the renderer's life before the window it draws into is destroyed.
        auto r = SdlRenderer::createForWindow(window);
        ASSERT_TRUE(r);
        // The comparison reads both pictures back through lastFrame, so the frames shown in the
        // window have to be kept.
        r->setCaptureFrames(true);
        expectSamePicture(*r, {"window",
                               [](SdlRenderer& r, Texture* t) {
                                   drawOne(r, t, upright(5.5f, 9, 60, 50.5f), {255, 200, 100, 170});
                                   drawOne(r, nullptr, upright(30, 30, 80, 70), {0, 200, 90, 255},
                                           BlendMode::Additive);
                               },
                               2});
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
