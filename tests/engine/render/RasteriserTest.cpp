// The software rasteriser against a straightforward reference written here: every
// pixel centre inside a quad is mapped back to the quad's own coordinates, the
// texture is sampled bilinearly in floating point and blended in floating point.
// Random quads (turned, scaled, skewed, mirrored, tinted, translucent, additive)
// over a noisy background must match it within a small tolerance, pixel by pixel.
#include "engine/render/Rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Size of every frame here; the reference, the row stride and the pixel loops all rely on it.
constexpr int kWidth = 96, kHeight = 72;

// Draws from the caller's generator, so each call moves the sequence on and yields a different
// picture, while a fixed seed repeats the whole run.
Image noise(int w, int h, std::mt19937& rng, bool opaque) {
    Image img(w, h);
    for (uint8_t& b : img.pixels) {
        b = static_cast<uint8_t>(rng());
    }
    for (int i = 0; i < w * h; ++i) {
        uint8_t& a = img.pixels[static_cast<std::size_t>(i) * 4 + 3];
        // An opaque image sets every alpha to 255. Otherwise texels 0, 3 and 6 are opaque, 7 and
        // 14 are clear, and 1 and 2 keep their random alpha.
        a = opaque ? 255 : (i % 3 == 0 ? 255 : i % 7 == 0 ? 0 : a); // opaque, clear, between
    }
    return img;
}

// A picture in the rasteriser's packed format. Copying a frame copies its pixels, which lets the
// tests draw over the same background several times.
struct Frame {
    std::vector<uint32_t> pixels;
    // Gives the pixels, the row stride and a clip of the whole frame, right and bottom edges
    // excluded. It points into this frame's vector, so it must not outlive the frame or a resize.
    raster::Target target() { return {pixels.data(), kWidth, 0, 0, kWidth, kHeight}; }
    Color4B at(int x, int y) const {
        return raster::unpackPixel(pixels[static_cast<std::size_t>(y) * kWidth + x]);
    }
};

Frame background(std::mt19937& rng) {
    // The background is opaque, so a blended result depends on what was drawn and on the colour
    // below, not on a translucent destination.
    Image img = noise(kWidth, kHeight, rng, true);
    Frame f;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const uint8_t* p = &img.pixels[static_cast<std::size_t>(i) * 4];
        f.pixels.push_back(raster::packPixel({p[0], p[1], p[2], p[3]}));
    }
    return f;
}

// A quad: corner P00 and edges E1 (s axis), E2 (t axis) in pixels; texture
// coordinates and colour are affine in (s, t).
struct Quad {
    float px, py, e1x, e1y, e2x, e2y;
    float u0, u1, v0, v1;
    bool turned; // u follows t and v follows s, as in rotated atlas frames
    // Colour at corner (0, 0) and its change along the s and t axes; the far corner has c + dcs +
    // dct.
    float c[4], dcs[4], dct[4];
    BlendMode blend;

    // Gives the vertex at (s, t), where the corners are the four combinations of 0 and 1.
    // drawReference evaluates the same formulas at each pixel, so the two must change together.
    raster::Vertex corner(float s, float t) const {
        raster::Vertex v;
        v.x = px + s * e1x + t * e2x;
        v.y = py + s * e1y + t * e2y;
        // In a turned quad the axes trade places: moving along s changes v, and moving along t
        // changes u.
        const float a = turned ? t : s, b = turned ? s : t;
        v.u = u0 + a * (u1 - u0);
        v.v = v0 + b * (v1 - v0);
        uint8_t ch[4];
        for (int k = 0; k < 4; ++k) {
            // The sum has to stay within 0..255, because the cast would wrap a value outside it.
            // The ranges in randomQuad see to that.
            ch[k] = static_cast<uint8_t>(std::lround(c[k] + s * dcs[k] + t * dct[k]));
        }
        v.color = {ch[0], ch[1], ch[2], ch[3]};
        return v;
    }
};

// Builds a quad from the generator alone. With uniformColour all four corners get the same colour;
// otherwise the colour may vary over the quad.
Quad randomQuad(std::mt19937& rng, bool uniformColour) {
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    Quad q{};
    const float angle = range(0.f, 6.2832f), scale = range(0.3f, 3.f);
    const float skew = range(-0.4f, 0.4f), w = range(6.f, 30.f), h = range(6.f, 30.f);
    const float cs = std::cos(angle), sn = std::sin(angle);
    q.e1x = w * scale * cs;
    q.e1y = w * scale * sn;
    // The second edge is perpendicular to the first plus a share of it. The skew cancels out of
    // the cross product, which is w * h * scale * scale, at least 6 * 6 * 0.09 = 3.24. A quad thus
    // always has area, and drawReference can divide by it.
    q.e2x = h * scale * (-sn + skew * cs);
    q.e2y = h * scale * (cs + skew * sn);
    // Centres may lie up to 10 pixels outside the frame, so some quads are cut by its edges.
    const float cx = range(-10.f, kWidth + 10.f), cy = range(-10.f, kHeight + 10.f);
    q.px = cx - 0.5f * (q.e1x + q.e2x);
    q.py = cy - 0.5f * (q.e1y + q.e2y);
    // u0 stays at or below 0.4 and u1 at or above 0.6, so a quad spans at least a fifth of the
    // texture in each direction, mirrored or not.
    q.u0 = range(0.f, 0.4f);
    q.u1 = range(0.6f, 1.f);
    q.v0 = range(0.f, 0.4f);
    q.v1 = range(0.6f, 1.f);
    if (unit(rng) < 0.3f) {
        std::swap(q.u0, q.u1); // mirrored
    }
    q.turned = unit(rng) < 0.25f;
    const bool white = unit(rng) < 0.3f;
    for (int k = 0; k < 4; ++k) {
        q.c[k] = white ? 255.f : range(80.f, 175.f);
        // Starting from 80..175 with two changes of up to 40, a corner lies between 80 - 80 = 0
        // and 175 + 80 = 255. White quads get no change, as they are at the limit already.
        const float spread = uniformColour || white ? 0.f : 40.f;
        q.dcs[k] = range(-spread, spread);
        q.dct[k] = range(-spread, spread);
    }
    if (!white && unit(rng) < 0.3f) {
        q.c[3] = 255.f; // tinted but opaque
        // Alpha is now at its maximum, so its changes along the axes must go too, or a corner
        // could pass 255.
        q.dcs[3] = q.dct[3] = 0.f;
    }
    q.blend = unit(rng) < 0.25f ? BlendMode::Additive : BlendMode::Alpha;
    return q;
}

// Splits the quad along the diagonal from b to c. Both triangles use the same two vertices for
// that edge, which is what lets their coverage meet without overlap.
void drawQuad(const raster::Target& target, const raster::TexelBuffer& tex, const Quad& q) {
    const raster::Vertex a = q.corner(0, 0), b = q.corner(1, 0), c = q.corner(0, 1),
                         d = q.corner(1, 1);
    raster::drawTriangle(target, &tex, a, b, c, q.blend);
    raster::drawTriangle(target, &tex, c, b, d, q.blend);
}

struct Rgba {
    double r, g, b, a;
};

// Bilinear, premultiplied, clamped to the edge; (x, y) in texels.
Rgba sampleReference(const Image& img, double x, double y) {
    // Texel centres lie at halves: x = 0.5 reads texel 0 alone, and x = 1.0 reads texels 0 and 1
    // equally.
    const double fx = x - 0.5, fy = y - 0.5;
    // Floor, not truncation: x = 0.2 gives fx = -0.3, which must become texel -1 with weight 0.7
    // for its neighbour. The clamp below then turns both into texel 0.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double wx = fx - x0, wy = fy - y0;
    Rgba out{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const Color4B t =
                img.at(std::clamp(x0 + i, 0, img.width - 1), std::clamp(y0 + j, 0, img.height - 1));
            const double w = (i ? wx : 1 - wx) * (j ? wy : 1 - wy);
            // Colours are weighted by their own alpha before they are summed, so the colour stored
            // in a clear texel does not bleed into its neighbours.
            const double a = t.a / 255.0;
            out.r += w * t.r * a;
            out.g += w * t.g * a;
            out.b += w * t.b * a;
            out.a += w * t.a;
        }
    }
    return out;
}

// The reference picture of `q` drawn over `before`; pixels too close to the quad's
// edge to tell inside from outside are marked as not to be compared.
void drawReference(const Image& texImage, const Quad& q, const Frame& before, Frame& out,
                   std::vector<bool>& compare) {
    // Pixels outside the quad keep the background, so drawing beyond the edges shows as a
    // difference too.
    out = before;
    compare.assign(static_cast<std::size_t>(kWidth) * kHeight, true);
    // Twice the area of half the quad; it is the divisor when a pixel is solved for s and t.
    const double det = double(q.e1x) * q.e2y - double(q.e2x) * q.e1y;
    // The quad's area divided by the length of one edge is the distance between that edge and its
    // opposite. For an upright 20 x 10 quad, 200 / 10 gives 20 pixels across, so s = 0.25 lies 5
    // pixels in.
    const double len1 = std::hypot(q.e1x, q.e1y), len2 = std::hypot(q.e2x, q.e2y);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Coverage is decided at the pixel's centre, hence the added half.
            const double dx = x + 0.5 - q.px, dy = y + 0.5 - q.py;
            // Solves d = s * E1 + t * E2 for the two unknowns; the pixel is inside when both lie
            // between 0 and 1.
            const double s = (dx * q.e2y - dy * q.e2x) / det;
            const double t = (q.e1x * dy - q.e1y * dx) / det;
            // Distances to the edges, in pixels.
            const double ds = std::fabs(det) / len2, dt = std::fabs(det) / len1;
            const double margin = 0.02;
            const double edge =
                std::min({s * ds, (1 - s) * ds, t * dt, (1 - t) * dt}); // < 0: outside
            const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
            // Within 0.02 pixels of an edge, rounding alone may put the centre on either side, so
            // neither answer counts as wrong.
            if (std::fabs(edge) < margin) {
                compare[i] = false;
                continue;
            }
            if (edge < 0) {
                continue;
            }
            const double a = q.turned ? t : s, b = q.turned ? s : t;
            const double u = q.u0 + a * (q.u1 - q.u0), v = q.v0 + b * (q.v1 - q.v0);
            Rgba src = sampleReference(texImage, u * texImage.width, v * texImage.height);
            double c[4];
            for (int k = 0; k < 4; ++k) {
                // Tint from the exact colour plane, brought to 0..1. The drawn quad starts from
                // corner colours rounded to whole numbers, which is one source of the small
                // differences allowed.
                c[k] = std::clamp(q.c[k] + s * q.dcs[k] + t * q.dct[k], 0.0, 255.0) / 255.0;
            }
            // The sample is already multiplied by its texel alpha, so the colours take the tint's
            // colour and alpha, while alpha takes the tint's alpha only.
            src = {src.r * c[0] * c[3], src.g * c[1] * c[3], src.b * c[2] * c[3], src.a * c[3]};
            const Color4B d = before.at(x, y);
            Rgba r;
            // Additive light is clamped, so 200 + 100 gives 255, and the destination's alpha stays
            // as it was.
            if (q.blend == BlendMode::Additive) {
                r = {std::min(255.0, d.r + src.r), std::min(255.0, d.g + src.g),
                     std::min(255.0, d.b + src.b), double(d.a)};
            } else {
                // What the source does not cover keeps the destination. With source red and alpha
                // both 128 over red 100, keep is 0.498 and the result is 128 + 49.8, rounded to
                // 178.
                const double keep = 1 - src.a / 255.0;
                r = {src.r + d.r * keep, src.g + d.g * keep, src.b + d.b * keep,
                     src.a + d.a * keep};
            }
            auto to8 = [](double v) { return static_cast<uint8_t>(std::lround(v)); };
            out.pixels[i] = raster::packPixel({to8(r.r), to8(r.g), to8(r.b), to8(r.a)});
        }
    }
}

// Largest difference over the four channels; the bytes are widened to int before the subtraction,
// so it can go below zero.
int difference(Color4B a, Color4B b) {
    return std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

class RasteriserTest : public ::testing::Test {
protected:
    // The switch is global to the rasteriser, so it is put back on for whichever test runs next.
    void TearDown() override { raster::setVectorCode(true); }
};

TEST_F(RasteriserTest, RandomQuadsMatchTheReferenceWithinATolerance) {
    constexpr int kTolerance = 3;
    std::mt19937 rng(20261224);
    int compared = 0;
    for (int n = 0; n < 240; ++n) {
        SCOPED_TRACE("quad " + std::to_string(n));
        // Sides run from 3 to 42 texels, and about one texture in four is fully opaque.
        const Image texImage = noise(3 + static_cast<int>(rng() % 40),
                                     3 + static_cast<int>(rng() % 40), rng, rng() % 4 == 0);
        raster::TexelBuffer tex;
        tex.assign(texImage);
        // Even cases have one colour and odd ones may vary it, so constant and interpolated
        // colours are both covered.
        const Quad q = randomQuad(rng, n % 2 == 0);
        const Frame before = background(rng);
        Frame drawn = before;
        drawQuad(drawn.target(), tex, q);
        Frame expected;
        std::vector<bool> compare;
        drawReference(texImage, q, before, expected, compare);
        int worst = 0, bad = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!compare[static_cast<std::size_t>(y) * kWidth + x]) {
                    continue;
                }
                const int d = difference(drawn.at(x, y), expected.at(x, y));
                worst = std::max(worst, d);
                bad += d > kTolerance;
                ++compared;
            }
        }
        EXPECT_EQ(bad, 0) << "worst difference " << worst;
    }
    // At least half of all pixels must have been compared, 829440 of them; otherwise a reference
    // that skipped nearly everything would pass.
    EXPECT_GT(compared, 240 * kWidth * kHeight / 2);
}

// Cut-out art: noise inside a disc, clear around it (as a pet's body).
Image cutOut(int w, int h, std::mt19937& rng) {
    Image img = noise(w, h, rng, true);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            // Coordinates run from -0.5 to 0.5 across the image, so 0.16 is a radius of 0.4 of
            // each side: 20 texels in an image 50 wide, and an ellipse when the sides differ.
            if (dx * dx + dy * dy > 0.16f) {
                img.set(x, y, {0, 0, 0, 0});
            }
        }
    }
    return img;
}

// `q` made an upright rectangle near the top-left corner, `across` by `down` pixels,
// v from 0 to 1 along its second axis, white unless `tinted`.
void makeUpright(Quad& q, std::mt19937& rng, float across, float down, bool tinted, bool additive) {
    // Replaces position, edges, v range and blend, but leaves u, turned and the colour changes
    // alone. The caller sets u, and must pass a quad of uniform colour, since white plus a change
    // could exceed 255.
    q.e1x = across;
    q.e1y = 0.f;
    q.e2x = 0.f;
    q.e2y = down;
    // The fractions 0.3 and 0.7 keep the top-left corner off whole pixels and off pixel centres.
    q.px = static_cast<float>(rng() % 16) + 0.3f;
    q.py = static_cast<float>(rng() % 16) + 0.7f;
    q.v0 = 0.f;
    q.v1 = 1.f;
    if (!tinted) {
        for (float& k : q.c) {
            k = 255.f;
        }
    }
    q.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
}

// `q` drawn over `before` by the vector code or by the plain code.
Frame drawnBy(bool vectorCode, const raster::TexelBuffer& tex, const Quad& q, const Frame& before) {
    // Works on a copy, so both kinds of code start from the same background. The switch is on
    // again when this returns, whichever kind was asked for.
    Frame out = before;
    raster::setVectorCode(vectorCode);
    drawQuad(out.target(), tex, q);
    raster::setVectorCode(true);
    return out;
}

TEST_F(RasteriserTest, VectorCodeDrawsTheSamePixelsAsThePlainCode) {
    // The switch is left on between tests, so finding it off here means there is nothing to
    // compare.
    if (!raster::vectorCode()) {
        GTEST_SKIP() << "no vector code on this processor";
    }
    std::mt19937 rng(7);
    for (int n = 0; n < 160; ++n) {
        SCOPED_TRACE("quad " + std::to_string(n));
        const int w = 3 + static_cast<int>(rng() % 60), h = 3 + static_cast<int>(rng() % 60);
        const Image texImage = n % 2 ? cutOut(w, h, rng) : noise(w, h, rng, false);
        raster::TexelBuffer tex;
        tex.assign(texImage);
        const Quad q = randomQuad(rng, true);
        const Frame before = background(rng);
        // Exact equality, without a tolerance: which of the two runs must not show in the picture
        // at all.
        EXPECT_EQ(drawnBy(true, tex, q, before).pixels, drawnBy(false, tex, q, before).pixels);
    }
}

TEST_F(RasteriserTest, TurnedCutOutArtDrawsTheSamePixelsInVectorAndPlainCode) {
    if (!raster::vectorCode()) {
        GTEST_SKIP() << "no vector code on this processor";
    }
    // Pets as they roll: opaque bodies framed by clear texels, untinted, shrunk about
    // twice and turned at any angle, so that groups of eight pixels are wholly
    // opaque, wholly clear, mixed, or cut short by the edge of a span.
    std::mt19937 rng(23);
    for (int n = 0; n < 60; ++n) {
        SCOPED_TRACE("quad " + std::to_string(n));
        const int w = 16 + static_cast<int>(rng() % 80), h = 16 + static_cast<int>(rng() % 80);
        raster::TexelBuffer tex;
        tex.assign(cutOut(w, h, rng));
        Quad q = randomQuad(rng, true);
        // The angle advances 0.37 radians a case, nearly three and a half turns in all, while the
        // shrink goes from 1.5 to 2.68 texels per pixel.
        const float angle = static_cast<float>(n) * 0.37f, shrink = 1.5f + 0.02f * n;
        const float cs = std::cos(angle), sn = std::sin(angle);
        q.e1x = static_cast<float>(w) / shrink * cs;
        q.e1y = static_cast<float>(w) / shrink * sn;
        q.e2x = -static_cast<float>(h) / shrink * sn;
        q.e2y = static_cast<float>(h) / shrink * cs;
        // Centred in the frame, so the opaque middle of the art is always in view.
        q.px = kWidth / 2.f - 0.5f * (q.e1x + q.e2x);
        q.py = kHeight / 2.f - 0.5f * (q.e1y + q.e2y);
        for (float& k : q.c) {
            k = 255.f;
        }
        q.blend = BlendMode::Alpha;
        const Frame before = background(rng);
        const Frame vector = drawnBy(true, tex, q, before);
        EXPECT_EQ(vector.pixels, drawnBy(false, tex, q, before).pixels);
        // Guards against both versions agreeing only because neither drew anything.
        EXPECT_NE(vector.pixels, before.pixels);
    }
}

TEST_F(RasteriserTest, UprightArtAtAnyScaleDrawsTheSamePixelsInVectorAndPlainCode) {
    if (!raster::vectorCode()) {
        GTEST_SKIP() << "no vector code on this processor";
    }
    // Upright quads read their texels along rows: enlarged, 1:1, shrunk up to the
    // sixteen-texel reach of eight pixels and past it, mirrored, tinted, additive.
    struct Case {
        const char* name;
        // Divides the texture's size to get the quad's: 40 texels at 1.6 make 25 pixels. Eight
        // pixels at 1.99 span 15.92 texels and stay within sixteen, while at 2.3 they span 18.4
        // and do not.
        float texelsPerPixel;
        bool mirrored, tinted, additive;
    };
    std::mt19937 rng(11);
    for (const Case& c : {Case{"enlarged 3x", 1.f / 3.f, false, false, false},
                          Case{"one to one", 1.f, false, false, false},
                          Case{"shrunk by 1.6", 1.6f, false, true, false},
                          Case{"shrunk by 1.99", 1.99f, false, false, true},
                          Case{"shrunk by 2.3 (gathered)", 2.3f, false, false, false},
                          Case{"mirrored", 0.8f, true, false, false}}) {
        for (int n = 0; n < 12; ++n) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
            const int w = 8 + static_cast<int>(rng() % 50), h = 8 + static_cast<int>(rng() % 50);
            const Image texImage = n % 2 ? cutOut(w, h, rng) : noise(w, h, rng, false);
            raster::TexelBuffer tex;
            tex.assign(texImage);
            Quad q = randomQuad(rng, true);
            q.turned = false;
            makeUpright(q, rng, static_cast<float>(w) / c.texelsPerPixel,
                        static_cast<float>(h) / c.texelsPerPixel, c.tinted, c.additive);
            // The full width of the texture has to be used, or the real scale would differ from
            // texelsPerPixel.
            q.u0 = c.mirrored ? 1.f : 0.f;
            q.u1 = c.mirrored ? 0.f : 1.f;
            const Frame before = background(rng);
            const Frame vector = drawnBy(true, tex, q, before);
            EXPECT_EQ(vector.pixels, drawnBy(false, tex, q, before).pixels);
            EXPECT_NE(vector.pixels, before.pixels); // the quad was drawn
        }
    }
}

TEST_F(RasteriserTest, ArtKeptTurnedInItsAtlasDrawsTheSamePixelsFromItsTurnedCopy) {
    // An upright quad whose art an atlas keeps turned a quarter walks down columns of
    // texels; with the texture's turned copy kept it reads along the copy's rows.
    // Enlarged, 1:1, shrunk, tinted and additive, in vector and in plain code.
    struct Case {
        const char* name;
        float texelsPerPixel;
        bool tinted, additive;
    };
    std::mt19937 rng(31);
    for (const Case& c :
         {Case{"enlarged 3x", 1.f / 3.f, false, false}, Case{"one to one", 1.f, false, false},
          Case{"shrunk by 1.6", 1.6f, true, false}, Case{"shrunk by 1.99", 1.99f, false, true},
          Case{"shrunk by 2.3", 2.3f, false, false}}) {
        for (int n = 0; n < 10; ++n) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
            const int w = 8 + static_cast<int>(rng() % 50), h = 8 + static_cast<int>(rng() % 50);
            const Image texImage = n % 2 ? cutOut(w, h, rng) : noise(w, h, rng, false);
            // Two buffers hold the same image, one with the turned copy and one without, so the
            // copy is the only difference between them.
            raster::TexelBuffer plain, kept;
            plain.assign(texImage);
            kept.assign(texImage);
            kept.keepColumns();
            Quad q = randomQuad(rng, true);
            q.turned = true; // across: v; down a column: u
            // The sides are swapped because the texture's height runs across the screen and its
            // width runs down.
            makeUpright(q, rng, static_cast<float>(h) / c.texelsPerPixel,
                        static_cast<float>(w) / c.texelsPerPixel, c.tinted, c.additive);
            q.u0 = n % 3 ? 0.f : 1.f; // mirrored along the column now and then
            q.u1 = 1.f - q.u0;
            // Makes sure the quad really qualifies for reading from the turned copy; otherwise the
            // comparisons would pass without using it.
            ASSERT_TRUE(raster::walksColumns(kept, q.corner(0, 0), q.corner(1, 0), q.corner(0, 1)));
            const Frame before = background(rng);
            // Plain code without the copy is the reference, and the other combinations must match
            // it exactly. Those in plain code are checked on processors without vector code too.
            const Frame expected = drawnBy(false, plain, q, before);
            EXPECT_NE(expected.pixels, before.pixels); // the quad was drawn
            EXPECT_EQ(drawnBy(false, kept, q, before).pixels, expected.pixels);
            if (raster::vectorCode()) {
                EXPECT_EQ(drawnBy(true, kept, q, before).pixels, expected.pixels);
                EXPECT_EQ(drawnBy(true, plain, q, before).pixels, expected.pixels);
            }
        }
    }
}

TEST_F(RasteriserTest, TwoHalvesOfAQuadCoverEveryPixelOnce) {
    // A translucent white quad over black: a pixel covered twice would be brighter.
    std::mt19937 rng(3);
    // With every texel white and opaque, sampling gives the same value anywhere, so only coverage
    // can change a pixel.
    const Image white(4, 4, {255, 255, 255, 255});
    raster::TexelBuffer tex;
    tex.assign(white);
    for (int n = 0; n < 50; ++n) {
        Quad q = randomQuad(rng, true);
        q.u0 = q.v0 = 0.f;
        q.u1 = q.v1 = 1.f;
        for (int k = 0; k < 3; ++k) {
            q.c[k] = 255.f;
        }
        q.c[3] = 128.f;
        q.blend = BlendMode::Alpha;
        Frame f{std::vector<uint32_t>(kWidth * kHeight, raster::packPixel({0, 0, 0, 255}))};
        drawQuad(f.target(), tex, q);
        for (uint32_t p : f.pixels) {
            const Color4B c = raster::unpackPixel(p);
            // One layer at alpha 128 over black gives 128. A second would add 128 to the 127/255
            // kept of the first, about 192, and fail here.
            ASSERT_TRUE(c.r == 0 || c.r == 128) << int(c.r);
        }
    }
}

TEST_F(RasteriserTest, HostileTrianglesDrawInsideTheClipOrNotAtAll) {
    const Image texImage(8, 8, {10, 200, 30, 255});
    raster::TexelBuffer tex;
    tex.assign(texImage);
    std::vector<uint32_t> pixels(kWidth * kHeight, raster::packPixel({0, 0, 0, 255}));
    // Only [10, 50) × [5, 40) may change.
    raster::Target clip{pixels.data(), kWidth, 10, 5, 50, 40};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Close to the largest float, so the distance between two such vertices overflows to infinity.
    const float huge = 3e38f;
    const Color4B w{255, 255, 255, 255};
    // Every vertex is white; t is the second texture coordinate.
    auto v = [&](float x, float y, float u, float t) { return raster::Vertex{x, y, w, u, t}; };
    struct Case {
        const char* what;
        raster::Vertex a, b, c;
    };
    // The last entry covers the whole clip rectangle, which the check after the loop relies on, so
    // new cases belong before it.
    const Case cases[] = {
        {"a vertex not a number", v(nan, 0, 0, 0), v(90, 0, 1, 0), v(0, 70, 0, 1)},
        {"a vertex at infinity", v(0, 0, 0, 0), v(inf, 0, 1, 0), v(0, 70, 0, 1)},
        {"a vertex beyond any frame", v(-huge, -huge, 0, 0), v(huge, 0, 1, 0), v(0, huge, 0, 1)},
        {"texture coordinates far outside", v(0, 0, -1e30f, 1e30f), v(90, 0, 1e30f, 0),
         v(0, 70, 0, -1e30f)},
        {"texture coordinates not a number", v(0, 0, nan, 0), v(90, 0, 1, 0), v(0, 70, 0, 1)},
        {"no area", v(0, 0, 0, 0), v(90, 70, 1, 0), v(45, 35, 0, 1)},
        {"a sliver", v(0, 0, 0, 0), v(1e6f, 1, 1, 0), v(0, 1.0001f, 0, 1)},
        {"a triangle millions of pixels wide", v(-1e6f, -1e6f, 0, 0), v(3e6f, -1e6f, 1, 0),
         v(-1e6f, 3e6f, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is drawn four times, textured and flat in both blend modes, as these may take
        // different ways through the rasteriser.
        for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
            raster::drawTriangle(clip, &tex, c.a, c.b, c.c, blend);
            raster::drawTriangle(clip, nullptr, c.a, c.b, c.c, blend);
        }
        // The pixels are not reset between cases, so looking after each one names the first case
        // that wrote outside the clip.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (x < 10 || x >= 50 || y < 5 || y >= 40) {
                    ASSERT_EQ(pixels[static_cast<std::size_t>(y) * kWidth + x],
                              raster::packPixel({0, 0, 0, 255}))
                        << x << ", " << y;
                }
            }
        }
    }
    // The huge triangle filled the clip rectangle, flat white last.
    EXPECT_EQ(raster::unpackPixel(pixels[20 * kWidth + 30]), (Color4B{255, 255, 255, 255}));
}

} // namespace

TEST_F(RasteriserTest, PixelsLeftOutUnderOpaqueArtAboveAreThoseItCovers) {
    if (!raster::vectorCode()) {
        GTEST_SKIP() << "no vector code on this processor";
    }
    // Quads under opaque art drawn later (a disc, a framed window), at many angles,
    // scales and sub-pixel places: the pixels the lower quads leave out under the
    // art's tiles are all painted by it, so the frame is the one drawn without the
    // cover.
    std::mt19937 rng(41);
    // Number of cases in which the art covered at least one tile, used at the end to show that the
    // cover was really put to work.
    int marked = 0;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        raster::TexelBuffer below, above;
        below.assign(noise(24 + static_cast<int>(rng() % 40), 24 + static_cast<int>(rng() % 40),
                           rng, false));
        const int w = 32 + static_cast<int>(rng() % 48), h = 32 + static_cast<int>(rng() % 48);
        // A disc, or an opaque window framed by clear texels (the solid part then
        // ends exactly where the art does).
        Image art = cutOut(w, h, rng);
        if (n % 2) {
            art = noise(w, h, rng, true);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Leaves the middle half of each side opaque: texels 10 to 29 when the side is
                    // 40.
                    if (x < w / 4 || x >= 3 * w / 4 || y < h / 4 || y >= 3 * h / 4) {
                        art.set(x, y, {0, 0, 0, 0});
                    }
                }
            }
        }
        above.assign(art);
        std::vector<Quad> quads;
        for (int k = 0; k < 3; ++k) {
            Quad q = randomQuad(rng, true);
            q.turned = false;
            for (float& c : q.c) {
                // The first quad is made white; the other two keep the random colour they came
                // with.
                c = k == 0 ? 255.f : c; // plain white, tinted and translucent below
            }
            quads.push_back(q);
        }
        Quad top = randomQuad(rng, true);
        // The art grows from 0.7 to 2.26 pixels per texel as it turns, so the tiles it covers
        // change from case to case.
        const float angle = 0.37f * static_cast<float>(n), grow = 0.7f + 0.04f * n;
        const float cs = std::cos(angle), sn = std::sin(angle);
        top.e1x = static_cast<float>(w) * grow * cs;
        top.e1y = static_cast<float>(w) * grow * sn;
        top.e2x = -static_cast<float>(h) * grow * sn;
        top.e2y = static_cast<float>(h) * grow * cs;
        // The random fraction of a pixel varies how the art's edges fall against the tiles.
        top.px = kWidth / 2.f - 0.5f * (top.e1x + top.e2x) + static_cast<float>(rng() % 97) / 97.f;
        top.py = kHeight / 2.f - 0.5f * (top.e1y + top.e2y) + static_cast<float>(rng() % 89) / 89.f;
        top.u0 = top.v0 = 0.f;
        top.u1 = top.v1 = 1.f;
        top.turned = n % 4 == 0;
        // White, opaque and alpha blended, so the solid part of the art hides completely what lies
        // below it. Leaving pixels out would not be correct otherwise.
        for (float& c : top.c) {
            c = 255.f;
        }
        top.blend = BlendMode::Alpha;
        const raster::Vertex a = top.corner(0, 0), b = top.corner(1, 0), c = top.corner(0, 1),
                             d = top.corner(1, 1);
        // The same split as in drawQuad, kept as two triangles because each is marked and drawn
        // under its own number.
        const raster::Vertex tri[2][3] = {{a, b, c}, {c, b, d}};
        const Frame before = background(rng);

        Frame plain = before, covered = before;
        raster::Cover cover;
        cover.reset(kWidth, kHeight);
        // Triangles are numbered in drawing order: the three lower quads take 0 to 5 and the art
        // takes 6 and 7.
        const int first = static_cast<int>(quads.size()) * 2;
        // Marking comes before any drawing, since the lower quads can leave pixels out only if the
        // cover above them is already known.
        for (int t = 0; t < 2; ++t) {
            // The rectangle is asked for over the full texture range, the same range the top quad
            // shows. Both kinds of art have an opaque middle, so there must be one.
            const raster::SolidRect* solid = above.solidFor(0.f, 0.f, 1.f, 1.f);
            ASSERT_NE(solid, nullptr);
            cover.mark(covered.target(), above, *solid, tri[t][0], tri[t][1], tri[t][2], first + t);
        }
        marked += cover.any();
        int index = 0;
        for (const Quad& q : quads) {
            const raster::Vertex qa = q.corner(0, 0), qb = q.corner(1, 0), qc = q.corner(0, 1),
                                 qd = q.corner(1, 1);
            raster::drawTriangle(plain.target(), &below, qa, qb, qc, q.blend);
            raster::drawTriangle(plain.target(), &below, qc, qb, qd, q.blend);
            // The number tells the cover where this triangle stands in the order; it must follow
            // the real sequence, two to a quad.
            raster::drawTriangle(covered.target(), &below, qa, qb, qc, q.blend, &cover, index++);
            raster::drawTriangle(covered.target(), &below, qc, qb, qd, q.blend, &cover, index++);
        }
        // The art is drawn with its own numbers, 6 and 7, and must not be left out under its own
        // marks, or the background would show through.
        for (int t = 0; t < 2; ++t) {
            raster::drawTriangle(plain.target(), &above, tri[t][0], tri[t][1], tri[t][2],
                                 BlendMode::Alpha);
            raster::drawTriangle(covered.target(), &above, tri[t][0], tri[t][1], tri[t][2],
                                 BlendMode::Alpha, &cover, first + t);
        }
        // Any pixel left out below but not painted by the art would still show the background
        // here.
        EXPECT_EQ(covered.pixels, plain.pixels);
    }
    EXPECT_GE(marked, 30); // most discs are large enough to cover whole tiles
}
