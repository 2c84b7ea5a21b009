#include "engine/render/Rasteriser.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace eng::raster {

namespace {

// ---------------------------------------------------------------- pixel arithmetic
//
// A pixel is worked on "expanded": each 8-bit channel in its own 16-bit lane of a
// 64-bit word (R, B, G, A from the low end), so one multiply scales all four
// channels and sums of products up to 255 × 256 never carry into the next lane.

constexpr uint64_t kLanes = 0x00ff00ff00ff00ffull;
constexpr uint64_t kColourLanes = 0x0000ffffffffffffull; // R, B, G without A
constexpr uint64_t kLaneLowBits = 0x0001000100010001ull;
constexpr uint64_t kLaneHalf = 0x0080008000800080ull; // rounds a >> 8 in every lane

inline uint64_t expand(uint32_t p) {
    return (p & 0x00ff00ffu) | (static_cast<uint64_t>(p & 0xff00ff00u) << 24);
}
inline uint32_t pack(uint64_t s) {
    return static_cast<uint32_t>(s & 0x00ff00ffu) | (static_cast<uint32_t>(s >> 24) & 0xff00ff00u);
}
inline uint32_t alphaOf(uint64_t s) {
    return static_cast<uint32_t>(s >> 48);
}
// 0..255 to a multiplier 0..256 (255 → 256, so a full channel multiplies exactly).
inline uint32_t to256(uint32_t x) {
    return x + (x >> 7);
}
inline uint64_t lanes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (static_cast<uint64_t>(b) << 16) | (static_cast<uint64_t>(g) << 32) |
           (static_cast<uint64_t>(a) << 48);
}
// Each lane times its own multiplier (0..256), >> 8.
inline uint64_t modulate(uint64_t s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    const uint64_t r = ((s & 0xffff) * mr + 128) >> 8;
    const uint64_t b = (((s >> 16) & 0xffff) * mb + 128) >> 8;
    const uint64_t g = (((s >> 32) & 0xffff) * mg + 128) >> 8;
    const uint64_t a = ((s >> 48) * ma + 128) >> 8;
    return r | (b << 16) | (g << 32) | (a << 48);
}

// Premultiplied, expanded source `s` onto the pixel `d`.
inline void blendOver(uint32_t& d, uint64_t s) {
    const uint32_t sa = alphaOf(s);
    if (sa == 255) {
        d = pack(s);
        return;
    }
    if (sa == 0) {
        return;
    }
    const uint64_t keep = 256 - to256(sa);
    d = pack(s + (((expand(d) * keep + kLaneHalf) >> 8) & kLanes));
}
inline void blendAdd(uint32_t& d, uint64_t s) {
    if (alphaOf(s) == 0) {
        return; // premultiplied: no alpha, no colour
    }
    uint64_t sum = expand(d) + (s & kColourLanes);
    const uint64_t over = (sum >> 8) & kLaneLowBits;
    sum = (sum | (over * 0xff)) & kLanes;
    d = pack(sum);
}
template <BlendMode B> inline void blend(uint32_t& d, uint64_t s) {
    if constexpr (B == BlendMode::Additive) {
        blendAdd(d, s);
    } else {
        blendOver(d, s);
    }
}

// The four texels around (u, v) (16.16 texel coordinates, texel centres on whole
// numbers), weighted bilinearly; 0 when all four are clear.
inline uint64_t sample(const uint32_t* base, int stride, int64_t u, int64_t v) {
    const uint32_t* p = base + static_cast<std::ptrdiff_t>(v >> 16) * stride + (u >> 16);
    const uint32_t t00 = p[0], t01 = p[1], t10 = p[stride], t11 = p[stride + 1];
    if ((t00 | t01 | t10 | t11) == 0) {
        return 0;
    }
    const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xff;
    const uint32_t fy = static_cast<uint32_t>(v >> 8) & 0xff;
    const uint32_t w11 = (fx * fy) >> 8;
    const uint32_t w01 = fx - w11, w10 = fy - w11, w00 = 256 - fx - fy + w11;
    const uint64_t sum =
        expand(t00) * w00 + expand(t01) * w01 + expand(t10) * w10 + expand(t11) * w11 + kLaneHalf;
    return (sum >> 8) & kLanes;
}

// ---------------------------------------------------------------- spans
//
// One row of one triangle: `count` pixels from `out`, texture coordinates and colour
// at the first pixel and their steps per pixel.

struct Span {
    uint32_t* out = nullptr;
    int count = 0;
    int room = 0;                         // pixels from `out` to the end of its row (count or more)
    int64_t u = 0, v = 0, du = 0, dv = 0; // 16.16 texels, relative to texel (0, 0)
    int64_t c[4] = {0, 0, 0, 0};          // 8.16 colour R, G, B, A
    int64_t dc[4] = {0, 0, 0, 0};
};

// Whether every texture coordinate of `s` stays in [-1, size) of a texture whose last
// coordinates are uHi, vHi (size * 65536 - 1): then it reads inside the bordered texels.
bool readsInside(const Span& s, int64_t uHi, int64_t vHi) {
    constexpr int64_t lo = -65536;
    const int64_t uLast = s.u + s.du * (s.count - 1);
    const int64_t vLast = s.v + s.dv * (s.count - 1);
    return s.u >= lo && s.u <= uHi && uLast >= lo && uLast <= uHi && s.v >= lo && s.v <= vHi &&
           vLast >= lo && vLast <= vHi;
}

// The span's colour: `k` all along it.
void setUniformColour(Span& s, Color4B k) {
    const int64_t cc[4] = {k.r, k.g, k.b, k.a};
    for (int i = 0; i < 4; ++i) {
        s.c[i] = cc[i] * 65536;
        s.dc[i] = 0;
    }
}

enum class Tint { White, Opacity, Colour };

struct Uniform {
    Tint tint = Tint::White;
    uint32_t mr = 256, mg = 256, mb = 256, ma = 256;
};

Uniform uniformFor(Color4B c) {
    Uniform m;
    m.ma = to256(c.a);
    if (c.r == 255 && c.g == 255 && c.b == 255) {
        m.tint = c.a == 255 ? Tint::White : Tint::Opacity;
        m.mr = m.mg = m.mb = m.ma;
        return m;
    }
    m.tint = Tint::Colour;
    m.mr = to256((c.r * c.a + 127) / 255);
    m.mg = to256((c.g * c.a + 127) / 255);
    m.mb = to256((c.b * c.a + 127) / 255);
    return m;
}

#if defined(__x86_64__)
// Eight pixels at a time on processors with AVX2 (checked at run time): the same
// arithmetic as the scalar code below, lane for lane, so the picture is identical.
#define AVX2_FN __attribute__((target("avx2"), always_inline)) inline

// The four bilinear weights of eight pixels, each in the four 16-bit lanes of its
// pixel's channels: `lo` for the pixels unpacklo_epi8 takes (0, 1, 4, 5), `hi` for
// the others. The sums and differences wrap in 16 bits and end inside 0..256, so
// they equal the scalar code's.
struct Weights {
    __m256i lo[4], hi[4];
};

// u and v hold 16.16 coordinates; their filter fractions are bits 8..15.
AVX2_FN Weights weightsOf(__m256i u, __m256i v) {
    const __m256i fracLo = _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1,
                                            1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i fracHi =
        _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1, 9, -1, 9, -1,
                         9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1);
    const __m256i w256 = _mm256_set1_epi16(256);
    Weights w;
    auto four = [&](__m256i fx, __m256i fy, __m256i * out) __attribute__((target("avx2"))) {
        const __m256i w11 = _mm256_srli_epi16(_mm256_mullo_epi16(fx, fy), 8);
        out[0] = _mm256_add_epi16(_mm256_sub_epi16(_mm256_sub_epi16(w256, fx), fy), w11);
        out[1] = _mm256_sub_epi16(fx, w11);
        out[2] = _mm256_sub_epi16(fy, w11);
        out[3] = w11;
    };
    four(_mm256_shuffle_epi8(u, fracLo), _mm256_shuffle_epi8(v, fracLo), w.lo);
    four(_mm256_shuffle_epi8(u, fracHi), _mm256_shuffle_epi8(v, fracHi), w.hi);
    return w;
}

// The corner texels of eight pixels: top left, top right, bottom left, bottom right.
struct Texels8 {
    __m256i t00, t01, t10, t11;
};

// Four pixels' filtered channels, 16 bits each; `High` picks pixels 2, 3, 6, 7.
template <bool High, Tint T>
AVX2_FN __m256i filter4(const Texels8& x, const __m256i* w, __m256i tint) {
    const __m256i zero = _mm256_setzero_si256();
    auto unpack = [&](__m256i t) __attribute__((target("avx2"))) {
        return High ? _mm256_unpackhi_epi8(t, zero) : _mm256_unpacklo_epi8(t, zero);
    };
    __m256i sum = _mm256_mullo_epi16(unpack(x.t00), w[0]);
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(unpack(x.t01), w[1]));
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(unpack(x.t10), w[2]));
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(unpack(x.t11), w[3]));
    __m256i px = _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
    if constexpr (T != Tint::White) {
        px = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(px, tint), _mm256_set1_epi16(128)), 8);
    }
    return px;
}

// Eight texels from `row`: lane i takes row[pick[i]] (pick 0..7).
AVX2_FN __m256i pickTexels(const uint32_t* row, __m256i pick) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)),
                                       pick);
}

// Eight texels from `row`: lane i takes row[pick[i]] (pick 0..15; `second` marks the
// lanes whose pick is 8 or more).
AVX2_FN __m256i pickTexels16(const uint32_t* row, __m256i pick, __m256i second) {
    return _mm256_blendv_epi8(pickTexels(row, pick), pickTexels(row + 8, pick), second);
}

// The offsets of eight texels from a buffer's first (none is negative, so they need
// no widening to address it).
struct Offsets {
    std::size_t at[8];
};
AVX2_FN Offsets offsetsOf(__m256i at) {
    const __m128i lo = _mm256_castsi256_si128(at), hi = _mm256_extracti128_si256(at, 1);
    auto lane = [](uint32_t x) { return static_cast<std::size_t>(x); };
    return {{lane(static_cast<uint32_t>(_mm_cvtsi128_si32(lo))),
             lane(static_cast<uint32_t>(_mm_extract_epi32(lo, 1))),
             lane(static_cast<uint32_t>(_mm_extract_epi32(lo, 2))),
             lane(static_cast<uint32_t>(_mm_extract_epi32(lo, 3))),
             lane(static_cast<uint32_t>(_mm_cvtsi128_si32(hi))),
             lane(static_cast<uint32_t>(_mm_extract_epi32(hi, 1))),
             lane(static_cast<uint32_t>(_mm_extract_epi32(hi, 2))),
             lane(static_cast<uint32_t>(_mm_extract_epi32(hi, 3)))}};
}

// Two neighbouring texels of eight pixels: lane i of `left` takes row[at[i]] and of
// `right` row[at[i] + 1]. Eight loads of a pair each cost less than two gathers.
AVX2_FN void loadPairs(const uint32_t* row, const Offsets& at, __m256i& left, __m256i& right) {
    auto two = [&](int a, int b) __attribute__((target("avx2"))) {
        const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at.at[a]));
        return _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(row + at.at[b])));
    };
    // Pixels 0, 1, 4, 5 and 2, 3, 6, 7: one shuffle then puts each in its lane.
    const __m256 a = _mm256_castsi256_ps(
        _mm256_inserti128_si256(_mm256_castsi128_si256(two(0, 1)), two(4, 5), 1));
    const __m256 b = _mm256_castsi256_ps(
        _mm256_inserti128_si256(_mm256_castsi128_si256(two(2, 3)), two(6, 7), 1));
    left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Premultiplied source over destination, 16-bit channels.
AVX2_FN __m256i over4(__m256i src, __m256i dst) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xff), 0xff);
    const __m256i keep =
        _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_add_epi16(a, _mm256_srli_epi16(a, 7)));
    return _mm256_add_epi16(
        src, _mm256_srli_epi16(
                 _mm256_add_epi16(_mm256_mullo_epi16(dst, keep), _mm256_set1_epi16(128)), 8));
}

// Whole groups of eight pixels, where `left` is known, then the short one at the end.
template <typename Group> AVX2_FN void eachGroup(int count, Group&& group) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        group(i, 8);
    }
    if (i < count) {
        group(i, count - i);
    }
}

// Stores the `live` lanes of a group of eight pixels. A short group (not `whole`) with
// room after it in its row stores all eight, the pixels past the span as they were.
AVX2_FN void storeGroup(uint32_t* out, __m256i result, __m256i live, bool whole, bool roomy) {
    if (whole) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
    } else if (roomy) {
        const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(was, result, live));
    } else {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), live, result);
    }
}

// Draws spans of one triangle: `eachSpan(draw)` calls draw(span) for each, all with
// steps du, dv. `AlongRows`: the texture coordinates move along a row of texels,
// left to right (dv == 0, du >= 0); turned art never does, and its loop is kept
// free of the test. What stays the same from span to span is set up once.
template <BlendMode B, Tint T, bool AlongRows, typename EachSpan>
AVX2_FN void texturedSpansAvx2(const TexelBuffer& tex, const Uniform& m, int64_t du, int64_t dv,
                               EachSpan&& eachSpan) {
    // Coordinates count from the bordered buffer's first texel, one up and left of
    // (0, 0), so that no texel's offset is negative; the filter's fractions are the
    // same.
    const uint32_t* const base = tex.texel(-1, -1);
    const int stride = tex.stride();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i duLanes = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(du)));
    const __m256i dvLanes = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(dv)));
    const __m256i strideV = _mm256_set1_epi32(stride);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const short mr = static_cast<short>(m.mr), mg = static_cast<short>(m.mg),
                mb = static_cast<short>(m.mb), ma = static_cast<short>(m.ma);
    const __m256i tint =
        _mm256_setr_epi16(mr, mg, mb, ma, mr, mg, mb, ma, mr, mg, mb, ma, mr, mg, mb, ma);
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int>(dv * 8));
    auto draw = [&](const Span& s) __attribute__((target("avx2"), always_inline)) {
        // Copies, so that writing pixels does not make the compiler read them again.
        const int count = s.count;
        const bool roomy = s.room - count >= 8; // the short last group may load and store 8
        const int64_t su = s.u + 65536, sv = s.v + 65536;
        uint32_t* const pixels = s.out;
        // One group of eight pixels from i, `left` of them in the span (8 or fewer), at
        // sample points u, v (16.16, the low 32 bits).
        auto group = [&](int i, int left, __m256i u, __m256i v)
            __attribute__((target("avx2"), always_inline)) {
            const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lane);
            const int64_t u0 = su + du * i;
            Texels8 x;
            const int64_t firstTexel = u0 >> 16;
            // Texels from the first pixel's to the last one's.
            const int64_t reach = ((u0 + du * (std::min(left, 8) - 1)) >> 16) - firstTexel;
            if (AlongRows && reach <= 15) {
                // Along one row of texels, eight pixels read at most seventeen neighbours
                // of two rows: contiguous loads, each pixel picking its own texel (from the
                // first eight or the next eight).
                const __m256i pick = _mm256_sub_epi32(
                    _mm256_srai_epi32(u, 16), _mm256_set1_epi32(static_cast<int>(firstTexel)));
                const uint32_t* row =
                    base + static_cast<std::ptrdiff_t>(sv >> 16) * stride + firstTexel;
                if (reach <= 7) {
                    x.t00 = pickTexels(row, pick);
                    x.t01 = pickTexels(row + 1, pick);
                    x.t10 = pickTexels(row + stride, pick);
                    x.t11 = pickTexels(row + stride + 1, pick);
                } else {
                    const __m256i second = _mm256_cmpgt_epi32(pick, _mm256_set1_epi32(7));
                    x.t00 = pickTexels16(row, pick, second);
                    x.t01 = pickTexels16(row + 1, pick, second);
                    x.t10 = pickTexels16(row + stride, pick, second);
                    x.t11 = pickTexels16(row + stride + 1, pick, second);
                }
            } else {
                const Offsets at = offsetsOf(
                    _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), strideV),
                                     _mm256_srai_epi32(u, 16)));
                loadPairs(base, at, x.t00, x.t01);
                loadPairs(base + stride, at, x.t10, x.t11);
            }
            const __m256i any =
                _mm256_or_si256(_mm256_or_si256(x.t00, x.t01), _mm256_or_si256(x.t10, x.t11));
            if (_mm256_testz_si256(any, any)) {
                // Clear art (the margins around a picture): nothing to draw. Looking at
                // the texels costs less than any test that would spare the loads.
                return;
            }
            const Weights w = weightsOf(u, v);
            const __m256i sLo = filter4<false, T>(x, w.lo, tint);
            const __m256i sHi = filter4<true, T>(x, w.hi, tint);
            uint32_t* out = pixels + i;
            __m256i result;
            bool solid = false;
            if constexpr (B == BlendMode::Alpha && T == Tint::White) {
                // Every corner opaque: the weights add up to 256, so the sample is opaque
                // and covers what is there.
                const __m256i all = _mm256_and_si256(_mm256_and_si256(x.t00, x.t01),
                                                     _mm256_and_si256(x.t10, x.t11));
                solid = _mm256_testc_si256(all, alphaBytes);
            }
            if (solid) {
                result = _mm256_packus_epi16(sLo, sHi);
            } else {
                const __m256i d =
                    left >= 8 || roomy
                        ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out))
                        : _mm256_maskload_epi32(reinterpret_cast<const int*>(out), live);
                if constexpr (B == BlendMode::Additive) {
                    const __m256i src = _mm256_and_si256(_mm256_packus_epi16(sLo, sHi),
                                                         _mm256_set1_epi32(0x00ffffff));
                    result = _mm256_adds_epu8(d, src);
                } else {
                    result = _mm256_packus_epi16(over4(sLo, _mm256_unpacklo_epi8(d, zero)),
                                                 over4(sHi, _mm256_unpackhi_epi8(d, zero)));
                }
            }
            storeGroup(out, result, live, left >= 8, roomy);
        };
        // Whole groups step their sample points; the last one may be short, and its
        // missing lanes repeat the first pixel's sample point and write nothing.
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(su)), duLanes);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(sv)), dvLanes);
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            group(i, 8, u, v);
            u = _mm256_add_epi32(u, du8);
            v = _mm256_add_epi32(v, dv8);
        }
        if (i < count) {
            const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lane);
            group(i, count - i,
                  _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(su + du * i)),
                                   _mm256_and_si256(duLanes, live)),
                  _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(sv + dv * i)),
                                   _mm256_and_si256(dvLanes, live)));
        }
    };
    eachSpan(draw);
}

// One span (returns its length).
template <BlendMode B, Tint T, bool AlongRows>
__attribute__((target("avx2"))) int texturedRunAvx2(const Span& s, const TexelBuffer& tex,
                                                    const Uniform& m) {
    texturedSpansAvx2<B, T, AlongRows>(
        tex, m, s.du,
        s.dv, [&](auto&& draw) __attribute__((target("avx2"), always_inline)) { draw(s); });
    return s.count;
}
// Premultiplied texels over the pixels, one for one (returns `count`): the same
// arithmetic as blendOver, which an opaque or clear texel reaches exactly too.
__attribute__((target("avx2"))) int overAvx2(uint32_t* out, const uint32_t* texels, int count,
                                             int room) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const bool roomy = room - count >= 8;
    auto group = [&](int i, int left) __attribute__((target("avx2"), always_inline)) {
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lane);
        // Texels past the span are in the buffer (its border, the next row or the
        // slack) and count as clear.
        const __m256i t = _mm256_and_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i)), live);
        if (_mm256_testz_si256(t, t)) {
            return;
        }
        uint32_t* p = out + i;
        if (left >= 8 && _mm256_testc_si256(t, alphaBytes)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), t); // opaque: what was there goes
            return;
        }
        const bool whole = left >= 8 || roomy;
        const __m256i d = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                                : _mm256_maskload_epi32(reinterpret_cast<const int*>(p), live);
        const __m256i result = _mm256_packus_epi16(
            over4(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(d, zero)),
            over4(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(d, zero)));
        storeGroup(p, result, live, left >= 8, roomy);
    };
    eachGroup(count, group);
    return count;
}
#undef AVX2_FN

std::atomic<bool> gVectorCode{true};

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && gVectorCode.load(std::memory_order_relaxed);
}
#endif

// Draws `s` when its texels land on pixels one for one (an upright, unscaled sprite),
// with no filter; false when they do not.
template <BlendMode B, Tint T> bool oneForOne(const Span& s, const TexelBuffer& tex) {
    if (!(T == Tint::White && B == BlendMode::Alpha && s.du == 65536 && s.dv == 0 &&
          ((s.u >> 8) & 0xff) == 0 && ((s.v >> 8) & 0xff) == 0)) {
        return false;
    }
    uint32_t* out = s.out;
    const uint32_t* row = tex.texel(static_cast<int>(s.u >> 16), static_cast<int>(s.v >> 16));
    if (tex.opaque()) {
        std::memcpy(out, row, static_cast<std::size_t>(s.count) * 4);
        return true;
    }
    int i = 0;
#if defined(__x86_64__)
    if (hasAvx2()) {
        i = overAvx2(out, row, s.count, s.room);
    }
#endif
    for (; i < s.count; ++i) {
        const uint32_t t = row[i];
        if ((t >> 24) == 255) {
            out[i] = t;
        } else if (t != 0) {
            blendOver(out[i], expand(t));
        }
    }
    return true;
}

// Textured, one colour for the whole triangle, coordinates known to stay inside.
template <BlendMode B, Tint T>
void texturedSpan(const Span& s, const TexelBuffer& tex, const Uniform& m) {
    if (s.du == 0 && s.dv > 0 && tex.columns()) {
        // Down a column of texels: along a row of the turned copy. The bilinear
        // weights and the sum are the same with the axes swapped.
        Span t = s;
        t.u = s.v;
        t.v = s.u;
        t.du = s.dv;
        t.dv = 0;
        texturedSpan<B, T>(t, *tex.columns(), m);
        return;
    }
    if (oneForOne<B, T>(s, tex)) {
        return;
    }
    const uint32_t* base = tex.texel(0, 0);
    const int stride = tex.stride();
    int64_t u = s.u, v = s.v;
    uint32_t* out = s.out;
    int i = 0;
#if defined(__x86_64__)
    if (hasAvx2()) {
        i = s.dv == 0 && s.du >= 0 ? texturedRunAvx2<B, T, true>(s, tex, m)
                                   : texturedRunAvx2<B, T, false>(s, tex, m);
        u += s.du * i;
        v += s.dv * i;
    }
#endif
    for (; i < s.count; ++i, u += s.du, v += s.dv) {
        uint64_t px = sample(base, stride, u, v);
        if (px == 0) {
            continue;
        }
        if constexpr (T == Tint::Opacity) {
            px = ((px * m.ma + kLaneHalf) >> 8) & kLanes;
        } else if constexpr (T == Tint::Colour) {
            px = modulate(px, m.mr, m.mg, m.mb, m.ma);
        }
        blend<B>(out[i], px);
    }
}

// One premultiplied colour over the whole span.
template <BlendMode B> void flatSpan(const Span& s, uint64_t px) {
    if (B == BlendMode::Alpha && alphaOf(px) == 255) {
        std::fill_n(s.out, s.count, pack(px));
        return;
    }
    for (int i = 0; i < s.count; ++i) {
        blend<B>(s.out[i], px);
    }
}

inline int64_t clamp64(int64_t x, int64_t lo, int64_t hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

// Anything else: colour interpolated per pixel, coordinates clamped per pixel.
void generalSpan(const Span& s, const TexelBuffer* tex, BlendMode blendMode) {
    int64_t u = s.u, v = s.v;
    int64_t c[4] = {s.c[0], s.c[1], s.c[2], s.c[3]};
    const int64_t uMax = tex ? static_cast<int64_t>(tex->width()) * 65536 - 1 : 0;
    const int64_t vMax = tex ? static_cast<int64_t>(tex->height()) * 65536 - 1 : 0;
    for (int i = 0; i < s.count; ++i) {
        uint32_t ch[4];
        for (int k = 0; k < 4; ++k) {
            ch[k] = static_cast<uint32_t>(clamp64(c[k] >> 16, 0, 255));
            c[k] += s.dc[k];
        }
        uint64_t px = lanes(255, 255, 255, 255);
        if (tex) {
            px = sample(tex->texel(0, 0), tex->stride(), clamp64(u, -65536, uMax),
                        clamp64(v, -65536, vMax));
            u += s.du;
            v += s.dv;
        }
        const uint32_t a = ch[3];
        px = modulate(px, to256((ch[0] * a + 127) / 255), to256((ch[1] * a + 127) / 255),
                      to256((ch[2] * a + 127) / 255), to256(a));
        if (blendMode == BlendMode::Additive) {
            blendAdd(s.out[i], px);
        } else {
            blendOver(s.out[i], px);
        }
    }
}

// ---------------------------------------------------------------- triangle setup

// An edge from its upper to its lower end; its x at a row centre is worked out the
// same way by both triangles that share it.
struct Edge {
    double x0, y0, slope;
    double xAt(double y) const { return x0 + (y - y0) * slope; }
};

Edge edge(const Vertex& top, const Vertex& bottom) {
    const double dy = static_cast<double>(bottom.y) - top.y;
    return {top.x, top.y, dy > 0.0 ? (static_cast<double>(bottom.x) - top.x) / dy : 0.0};
}

// A value that varies linearly across the triangle: value at (x0, y0) and its steps.
struct Plane {
    double at = 0.0, dx = 0.0, dy = 0.0;
    double valueAt(double x, double y, double x0, double y0) const {
        return at + (x - x0) * dx + (y - y0) * dy;
    }
};

// What varies linearly across a triangle, anchored at its first vertex.
struct Planes {
    double x0, y0, e1x, e1y, e2x, e2y, area; // area: twice the signed area
    Planes(const Vertex& a, const Vertex& b, const Vertex& c)
        : x0(a.x), y0(a.y), e1x(static_cast<double>(b.x) - x0), e1y(static_cast<double>(b.y) - y0),
          e2x(static_cast<double>(c.x) - x0), e2y(static_cast<double>(c.y) - y0),
          area(e1x * e2y - e2x * e1y) {}
    // A triangle without area covers nothing.
    bool hasArea() const { return std::fabs(area) > 1e-9; }
    Plane plane(double fa, double fb, double fc) const {
        const double d1 = fb - fa, d2 = fc - fa;
        return Plane{fa, (d1 * e2y - d2 * e1y) / area, (d2 * e1x - d1 * e2x) / area};
    }
    // Texture coordinates in texels, texel centres on whole numbers.
    Plane u(const Vertex& a, const Vertex& b, const Vertex& c, double width) const {
        return plane(a.u * width - 0.5, b.u * width - 0.5, c.u * width - 0.5);
    }
    Plane v(const Vertex& a, const Vertex& b, const Vertex& c, double height) const {
        return plane(a.v * height - 0.5, b.v * height - 0.5, c.v * height - 0.5);
    }
};

// Beyond this many pixels from the frame a vertex drops its triangle.
constexpr double kMaxCoordinate = 1e7;
// Texel coordinates, steps and colour values are clamped to ±2^20 before they turn
// into 16.16 fixed point, so a span of up to 2^14 pixels stays far inside int64.
constexpr double kMaxFixed = 1048576.0;

// std::floor and std::ceil for |x| < 2^62, without a library call (x86-64's baseline
// has no rounding instruction) or a branch; the same whole numbers.
inline double floorOf(double x) {
    const double t = static_cast<double>(static_cast<int64_t>(x));
    return t - (t > x ? 1.0 : 0.0);
}
inline double ceilOf(double x) {
    const double t = static_cast<double>(static_cast<int64_t>(x));
    return t + (t < x ? 1.0 : 0.0);
}

// Nearest integer (halves away from zero is not needed: halves go up); |value| < 2^62.
int64_t roundToInt(double value) {
    return static_cast<int64_t>(floorOf(value + 0.5));
}

// Where the rows of a triangle start and end, and their first texture coordinates.
struct RowSetup {
    Edge longEdge, upper, lower;
    double split = 0.0;        // rows above this take `upper`, the others `lower`
    double x0 = 0.0, y0 = 0.0; // where the planes are anchored
    Plane pu, pv;
    double clipX0 = 0.0, clipX1 = 0.0;
};

// Rows are set up a batch at a time: no row's ends and first texture coordinates
// depend on another's, so they are worked out side by side.
constexpr int kBatch = 32;
struct RowBatch {
    int xFrom[kBatch], xTo[kBatch];
    int64_t u[kBatch], v[kBatch];
};

// Rows y .. y + n - 1 (n <= kBatch).
void rowsPlain(const RowSetup& k, int y, int n, RowBatch& out) {
    for (int r = 0; r < n; ++r) {
        const double yc = y + r + 0.5;
        const Edge& other = yc < k.split ? k.upper : k.lower;
        double xl = k.longEdge.xAt(yc), xr = other.xAt(yc);
        if (xl > xr) {
            std::swap(xl, xr);
        }
        // Edges far outside the clip land on its side whatever their distance.
        const double lo = k.clipX0 - 1.0, hi = k.clipX1 + 1.0;
        const double left = std::clamp(ceilOf(std::clamp(xl - 0.5, lo, hi)), k.clipX0, k.clipX1);
        const double right = std::clamp(ceilOf(std::clamp(xr - 0.5, lo, hi)), k.clipX0, k.clipX1);
        out.xFrom[r] = static_cast<int>(left);
        out.xTo[r] = static_cast<int>(right);
        // Filter weights are 8-bit: start on that grid so upright art lands exactly.
        const double xc = out.xFrom[r] + 0.5;
        out.u[r] = roundToInt(std::clamp(k.pu.valueAt(xc, yc, k.x0, k.y0), -kMaxFixed, kMaxFixed) *
                              256.0) *
                   256;
        out.v[r] = roundToInt(std::clamp(k.pv.valueAt(xc, yc, k.x0, k.y0), -kMaxFixed, kMaxFixed) *
                              256.0) *
                   256;
    }
}

#if defined(__x86_64__)
// The same, four rows at a time, operation for operation: the same doubles, so the
// same pixels. (Clamps and rounding give the same whole numbers; only the sign of a
// zero may differ on the way, which no whole number sees.)
__attribute__((target("avx2"))) void rowsAvx2(const RowSetup& k, int y, int n, RowBatch& out) {
    const __m256d half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1.0);
    const __m256d clip0 = _mm256_set1_pd(k.clipX0), clip1 = _mm256_set1_pd(k.clipX1);
    const __m256d lo = _mm256_sub_pd(clip0, one), hi = _mm256_add_pd(clip1, one);
    const __m256d fixedLo = _mm256_set1_pd(-kMaxFixed), fixedHi = _mm256_set1_pd(kMaxFixed);
    const __m256d grid = _mm256_set1_pd(256.0);
    auto clamp = [&](__m256d x, __m256d a, __m256d b) __attribute__((target("avx2"))) {
        return _mm256_min_pd(_mm256_max_pd(x, a), b);
    };
    auto on = [&](const Plane& p, __m256d xc, __m256d yc) __attribute__((target("avx2"))) {
        const __m256d value = _mm256_add_pd(
            _mm256_add_pd(
                _mm256_set1_pd(p.at),
                _mm256_mul_pd(_mm256_sub_pd(xc, _mm256_set1_pd(k.x0)), _mm256_set1_pd(p.dx))),
            _mm256_mul_pd(_mm256_sub_pd(yc, _mm256_set1_pd(k.y0)), _mm256_set1_pd(p.dy)));
        const __m256d whole = _mm256_round_pd(
            _mm256_add_pd(_mm256_mul_pd(clamp(value, fixedLo, fixedHi), grid), half),
            _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        // |whole| <= 2^28: it fits 32 bits.
        return _mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(whole)), 8);
    };
    for (int r = 0; r < n; r += 4) {
        const __m256d yc = _mm256_add_pd(
            _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(y + r), _mm_setr_epi32(0, 1, 2, 3))),
            half);
        const __m256d above = _mm256_cmp_pd(yc, _mm256_set1_pd(k.split), _CMP_LT_OQ);
        auto pick = [&](double a, double b) __attribute__((target("avx2"))) {
            return _mm256_blendv_pd(_mm256_set1_pd(b), _mm256_set1_pd(a), above);
        };
        const __m256d xl =
            _mm256_add_pd(_mm256_set1_pd(k.longEdge.x0),
                          _mm256_mul_pd(_mm256_sub_pd(yc, _mm256_set1_pd(k.longEdge.y0)),
                                        _mm256_set1_pd(k.longEdge.slope)));
        const __m256d xr =
            _mm256_add_pd(pick(k.upper.x0, k.lower.x0),
                          _mm256_mul_pd(_mm256_sub_pd(yc, pick(k.upper.y0, k.lower.y0)),
                                        pick(k.upper.slope, k.lower.slope)));
        auto end = [&](__m256d x) __attribute__((target("avx2"))) {
            return clamp(_mm256_round_pd(clamp(_mm256_sub_pd(x, half), lo, hi),
                                         _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC),
                         clip0, clip1);
        };
        const __m256d left = end(_mm256_min_pd(xl, xr));
        const __m256d right = end(_mm256_max_pd(xl, xr));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.xFrom + r), _mm256_cvttpd_epi32(left));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.xTo + r), _mm256_cvttpd_epi32(right));
        const __m256d xc = _mm256_add_pd(left, half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.u + r), on(k.pu, xc, yc));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.v + r), on(k.pv, xc, yc));
    }
}
#endif

int64_t fixed16(double value) {
    return roundToInt(std::clamp(value, -kMaxFixed, kMaxFixed) * 65536.0);
}

#if defined(__x86_64__)
// The rows yFrom .. yTo - 1 of a textured, one-colour triangle with steps du, dv,
// drawn as drawTriangle draws them, with what stays the same from row to row (the
// kind of span, the vector constants) set up once.
template <BlendMode B, Tint T>
__attribute__((target("avx2"))) void texturedRowsAvx2(const RowSetup& k, int yFrom, int yTo,
                                                      const Target& target, const TexelBuffer& tex,
                                                      const Uniform& m, Color4B colour, int64_t du,
                                                      int64_t dv, const Cover* cover, int index) {
    const int64_t uHi = static_cast<int64_t>(tex.width()) * 65536 - 1;
    const int64_t vHi = static_cast<int64_t>(tex.height()) * 65536 - 1;
    // Down a column of texels: along a row of the turned copy (see texturedSpan).
    const bool down = du == 0 && dv > 0 && tex.columns();
    const TexelBuffer& read = down ? *tex.columns() : tex;
    const int64_t rdu = down ? dv : du, rdv = down ? 0 : dv;
    const bool maybeOneForOne =
        T == Tint::White && B == BlendMode::Alpha && rdu == 65536 && rdv == 0;
    // Rows along rows of texels cost less than looking for what covers them.
    const bool covered = cover && !(rdv == 0 && rdu >= 0);
    auto eachSpan = [&](auto&& draw) __attribute__((target("avx2"), always_inline)) {
        RowBatch rows;
        for (int batch = yFrom; batch < yTo; batch += kBatch) {
            const int n = std::min(kBatch, yTo - batch);
            rowsAvx2(k, batch, n, rows);
            for (int r = 0; r < n; ++r) {
                const int xFrom = rows.xFrom[r], xTo = rows.xTo[r];
                if (xFrom >= xTo) {
                    continue;
                }
                Span span;
                span.out =
                    target.pixels + static_cast<std::ptrdiff_t>(batch + r) * target.stride + xFrom;
                span.count = xTo - xFrom;
                span.room = target.stride - xFrom;
                span.u = rows.u[r];
                span.v = rows.v[r];
                span.du = du;
                span.dv = dv;
                if (!readsInside(span, uHi, vHi)) {
                    setUniformColour(span, colour);
                    generalSpan(span, &tex, B);
                    continue;
                }
                if (down) {
                    std::swap(span.u, span.v);
                    span.du = rdu;
                    span.dv = rdv;
                }
                if (!covered) {
                    if (!maybeOneForOne || !oneForOne<B, T>(span, read)) {
                        draw(span);
                    }
                    continue;
                }
                // The pieces of the row outside tiles a later triangle covers: bit k
                // of `hidden` for tile t0 + k, eight tiles a compare (tiles past the
                // row's last read as hidden).
                const int* tiles = cover->row(batch + r);
                const int t0 = xFrom / Cover::kTile, n = (xTo - 1) / Cover::kTile - t0 + 1;
                if (n > 64) {
                    draw(span); // a row this long is not worth cutting
                    continue;
                }
                const __m256i after = _mm256_set1_epi32(index);
                uint64_t hidden = 0;
                for (int k = 0; k < n; k += 8) {
                    const __m256i at =
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tiles + t0 + k));
                    hidden |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_ps(
                                  _mm256_castsi256_ps(_mm256_cmpgt_epi32(at, after)))))
                              << k;
                }
                if (n < 64) {
                    hidden |= ~uint64_t{0} << n;
                }
                if (hidden == (n < 64 ? ~uint64_t{0} << n : 0)) {
                    draw(span);
                    continue;
                }
                uint32_t* const out = span.out;
                const int room = span.room;
                const int64_t u = span.u, v = span.v;
                for (int k = 0; k < n;) {
                    const uint64_t shown = ~hidden >> k;
                    if (shown == 0) {
                        break;
                    }
                    k += __builtin_ctzll(shown);
                    const uint64_t rest = hidden >> k;
                    const int end = rest ? k + __builtin_ctzll(rest) : 64;
                    const int from = std::max((t0 + k) * Cover::kTile, xFrom) - xFrom;
                    const int to = std::min((t0 + end) * Cover::kTile, xTo) - xFrom;
                    span.out = out + from;
                    span.count = to - from;
                    span.room = room - from;
                    span.u = u + rdu * from;
                    span.v = v + rdv * from;
                    draw(span);
                    k = end;
                }
            }
        }
    };
    if (rdv == 0 && rdu >= 0) {
        texturedSpansAvx2<B, T, true>(read, m, rdu, rdv, eachSpan);
    } else {
        texturedSpansAvx2<B, T, false>(read, m, rdu, rdv, eachSpan);
    }
}
#endif
int64_t fixedColour(double value) {
    return fixed16(value);
}

} // namespace

void TexelBuffer::assign(const Image& image) {
    columns_.reset();
    solids_.clear();
    width_ = image.empty() ? 0 : image.width;
    opaque_ = !image.empty();
    height_ = image.empty() ? 0 : image.height;
    if (empty()) {
        data_.clear();
        return;
    }
    const int s = stride();
    data_.assign(static_cast<std::size_t>(s) * static_cast<std::size_t>(height_ + 2) + kSlack, 0u);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = &image.pixels[static_cast<std::size_t>(y) * width_ * 4];
        uint32_t* row = data_.data() + static_cast<std::ptrdiff_t>(y + 1) * s + 1;
        for (int x = 0; x < width_; ++x, src += 4) {
            const uint32_t a = src[3];
            opaque_ = opaque_ && a == 255;
            const Color4B p{static_cast<uint8_t>((src[0] * a + 127) / 255),
                            static_cast<uint8_t>((src[1] * a + 127) / 255),
                            static_cast<uint8_t>((src[2] * a + 127) / 255),
                            static_cast<uint8_t>(a)};
            row[x] = packPixel(p);
        }
        row[-1] = row[0];
        row[width_] = row[width_ - 1];
    }
    std::memcpy(data_.data(), data_.data() + s, static_cast<std::size_t>(s) * 4);
    std::memcpy(data_.data() + static_cast<std::ptrdiff_t>(height_ + 1) * s,
                data_.data() + static_cast<std::ptrdiff_t>(height_) * s,
                static_cast<std::size_t>(s) * 4);
}

void TexelBuffer::keepColumns() {
    if (columns_ || empty()) {
        return;
    }
    // Every texel of the bordered rows, the border included, moves to its mirror
    // across the diagonal.
    auto t = std::make_unique<TexelBuffer>();
    t->width_ = height_;
    t->height_ = width_;
    t->opaque_ = opaque_;
    const int from = stride(), to = t->stride();
    t->data_.assign(static_cast<std::size_t>(to) * static_cast<std::size_t>(width_ + 2) + kSlack,
                    0u);
    for (int y = 0; y < height_ + 2; ++y) {
        for (int x = 0; x < width_ + 2; ++x) {
            t->data_[static_cast<std::size_t>(x) * to + y] =
                data_[static_cast<std::size_t>(y) * from + x];
        }
    }
    columns_ = std::move(t);
}

const SolidRect* TexelBuffer::solidFor(float u0, float v0, float u1, float v1) {
    if (empty()) {
        return nullptr;
    }
    // The texels the filter reads between these coordinates.
    auto range = [](float from, float to, int size, int& first, int& last) {
        const double lo = std::min(from, to) * static_cast<double>(size) - 0.5;
        const double hi = std::max(from, to) * static_cast<double>(size) - 0.5;
        if (!std::isfinite(lo) || !std::isfinite(hi)) {
            return false;
        }
        first = static_cast<int>(std::clamp(std::floor(lo), -1.0, double(size)));
        last = static_cast<int>(std::clamp(std::floor(hi) + 1.0, -1.0, double(size)));
        return true;
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    if (width_ > 65534 || height_ > 65534 || !range(u0, u1, width_, left, right) ||
        !range(v0, v1, height_, top, bottom)) {
        return nullptr;
    }
    // Never 0: the texels are counted from -1, one up.
    const uint64_t key = static_cast<uint64_t>(left + 2) | static_cast<uint64_t>(top + 2) << 16 |
                         static_cast<uint64_t>(right + 2) << 32 |
                         static_cast<uint64_t>(bottom + 2) << 48;
    if (solids_.empty()) {
        solids_.resize(kSolids);
    }
    Solid& kept = solids_[(key * 0x9e3779b97f4a7c15ull) >> 55]; // 9 bits: kSolids places
    static_assert(kSolids == 512);
    if (kept.key == key) {
        return kept.found ? &kept.rect : nullptr;
    }
    // The largest rectangle of opaque texels: for each row, how many opaque texels
    // stand in each column down to it, and the widest span under each such height.
    const int w = right - left + 1;
    std::vector<int>& height = solidHeights_;
    std::vector<int>& stack = solidStack_;
    height.assign(static_cast<std::size_t>(w) + 1, 0);
    long best = 0;
    SolidRect found;
    for (int y = top; y <= bottom; ++y) {
        const uint32_t* row = texel(0, y);
        for (int i = 0; i < w; ++i) {
            height[static_cast<std::size_t>(i)] =
                (row[left + i] >> 24) == 255 ? height[static_cast<std::size_t>(i)] + 1 : 0;
        }
        stack.clear();
        for (int i = 0; i <= w; ++i) {
            const int h = height[static_cast<std::size_t>(i)]; // height[w] stays 0
            while (!stack.empty() && height[static_cast<std::size_t>(stack.back())] >= h) {
                const int hTop = height[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                const int from = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(hTop) * (i - from);
                if (area > best && hTop >= 2 && i - from >= 2) {
                    best = area;
                    found = {left + from, left + i - 1, y - hTop + 1, y};
                }
            }
            stack.push_back(i);
        }
    }
    // Too small to cover a tile of pixels at any scale worth the marking.
    kept.key = key;
    kept.found = best >= 64;
    kept.rect = found;
    return kept.found ? &kept.rect : nullptr;
}

void Cover::reset(int width, int height) {
    wide_ = (width + kTile - 1) / kTile;
    high_ = (height + kTile - 1) / kTile;
    // Eight more, read (as uncovered) past the last row's end.
    tiles_.assign(static_cast<std::size_t>(wide_) * static_cast<std::size_t>(high_) + 8, -1);
    marked_ = false;
}

void Cover::mark(const Target& clip, const TexelBuffer& texture, const SolidRect& solid,
                 const Vertex& a, const Vertex& b, const Vertex& c, int index) {
    for (const Vertex* p : {&a, &b, &c}) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->u) ||
            !std::isfinite(p->v) || std::fabs(p->x) > 1e6 || std::fabs(p->y) > 1e6) {
            return;
        }
    }
    // A row's sample points are its first one, rounded to 1/256 texel, and steps off
    // the exact one by at most half a unit of 16.16 each: within 1/16 texel of the
    // planes' values over a row of 4096 pixels.
    if (texture.empty() || clip.clipX1 - clip.clipX0 > 4096) {
        return;
    }
    const Planes planes(a, b, c);
    if (!planes.hasArea()) {
        return;
    }
    const Plane pu = planes.u(a, b, c, texture.width());
    const Plane pv = planes.v(a, b, c, texture.height());
    constexpr double kSlack = 1.0 / 16.0;
    const double uLo = solid.x0 + kSlack, uHi = solid.x1 - kSlack;
    const double vLo = solid.y0 + kSlack, vHi = solid.y1 - kSlack;
    // The region as half-planes a x + b y + c >= 0: each edge as a distance in pixels,
    // positive inside (a pixel centre a quarter of a pixel inside every edge is drawn
    // by the triangle whatever the rounding), and the solid rectangle's four sides.
    struct Half {
        double a, b, c;
    };
    Half halves[7];
    const Vertex* v[3] = {&a, &b, &c};
    const double turn = planes.area > 0 ? 1.0 : -1.0;
    for (int i = 0; i < 3; ++i) {
        const Vertex& p = *v[i];
        const Vertex& q = *v[(i + 1) % 3];
        const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.0)) {
            return;
        }
        const double ea = -dy * turn / length, eb = dx * turn / length;
        halves[i] = {ea, eb, -(ea * p.x + eb * p.y) - 0.25};
    }
    auto sides = [&](const Plane& f, double from, double to, Half* out) {
        const double at = f.at - f.dx * planes.x0 - f.dy * planes.y0;
        out[0] = {f.dx, f.dy, at - from};
        out[1] = {-f.dx, -f.dy, to - at};
    };
    sides(pu, uLo, uHi, halves + 3);
    sides(pv, vLo, vHi, halves + 5);
    // Along the line at height y the region is [from, to] (empty when from > to).
    double across1[7];
    for (int i = 0; i < 7; ++i) {
        across1[i] = std::fabs(halves[i].a) > 1e-12 ? -1.0 / halves[i].a : 0.0;
    }
    auto across = [&](double y, double& from, double& to) {
        from = -1e9;
        to = 1e9;
        for (int i = 0; i < 7; ++i) {
            const Half& h = halves[i];
            const double k = h.b * y + h.c;
            if (h.a > 1e-12) {
                from = std::max(from, k * across1[i]);
            } else if (h.a < -1e-12) {
                to = std::min(to, k * across1[i]);
            } else if (k < 0.0) {
                to = -1e9;
            }
        }
        // Well past the rounding of these doubles.
        from += 1e-6;
        to -= 1e-6;
    };
    const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Tiles wholly inside the clip and the frame.
    const int tx0 = std::max((clip.clipX0 + kTile - 1) / kTile, 0);
    const int tx1 = std::min(clip.clipX1 / kTile, wide_);
    const int ty0 =
        std::max({(clip.clipY0 + kTile - 1) / kTile, static_cast<int>(minY) / kTile, 0});
    const int ty1 = std::min({clip.clipY1 / kTile, high_, static_cast<int>(maxY) / kTile + 1});
    for (int ty = ty0; ty < ty1; ++ty) {
        // The tile's pixel centres lie in the square of its corner ones, and the
        // region is convex: the square's top and bottom lines decide.
        double from0, to0, from1, to1;
        across(ty * kTile + 0.5, from0, to0);
        across(ty * kTile + kTile - 0.5, from1, to1);
        const double from = std::max(from0, from1), to = std::min(to0, to1);
        if (!(to - from >= kTile - 1)) {
            continue;
        }
        // Tile tx's centres run from tx * kTile + 0.5 to tx * kTile + kTile - 0.5.
        const int first = std::max(tx0, static_cast<int>(std::ceil((from - 0.5) / kTile)));
        const int last =
            std::min(tx1 - 1, static_cast<int>(std::floor((to - (kTile - 0.5)) / kTile)));
        for (int tx = first; tx <= last; ++tx) {
            tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(wide_) +
                   static_cast<std::size_t>(tx)] = index;
            marked_ = true;
        }
    }
}

void setVectorCode(bool on) {
#if defined(__x86_64__)
    gVectorCode.store(on);
#else
    (void)on;
#endif
}

bool vectorCode() {
#if defined(__x86_64__)
    return hasAvx2();
#else
    return false;
#endif
}

uint32_t packPixel(Color4B c) {
    return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
           (static_cast<uint32_t>(c.b) << 16) | (static_cast<uint32_t>(c.a) << 24);
}

Color4B unpackPixel(uint32_t p) {
    return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
            static_cast<uint8_t>(p >> 24)};
}

void clear(const Target& target, Color4B color) {
    const uint32_t p = packPixel(color);
    for (int y = target.clipY0; y < target.clipY1; ++y) {
        uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
        std::fill(row + target.clipX0, row + target.clipX1, p);
    }
}

bool walksColumns(const TexelBuffer& texture, const Vertex& a, const Vertex& b, const Vertex& c) {
    const Planes planes(a, b, c);
    if (texture.empty() || !planes.hasArea()) {
        return false;
    }
    // As drawTriangle steps its texture coordinates along a row.
    return fixed16(planes.u(a, b, c, texture.width()).dx) == 0 &&
           fixed16(planes.v(a, b, c, texture.height()).dx) > 0;
}

bool walksTurned(const TexelBuffer& texture, const Vertex& a, const Vertex& b, const Vertex& c) {
    const Planes planes(a, b, c);
    if (texture.empty() || !planes.hasArea()) {
        return false;
    }
    const int64_t du = fixed16(planes.u(a, b, c, texture.width()).dx);
    const int64_t dv = fixed16(planes.v(a, b, c, texture.height()).dx);
    return !(dv == 0 && du >= 0) && !(du == 0 && dv > 0);
}

void drawTriangle(const Target& target, const TexelBuffer* texture, const Vertex& a,
                  const Vertex& b, const Vertex& c, BlendMode blendMode, const Cover* cover,
                  int index) {
    if (target.clipX0 >= target.clipX1 || target.clipY0 >= target.clipY1) {
        return;
    }
    for (const Vertex* p : {&a, &b, &c}) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->u) ||
            !std::isfinite(p->v) || std::fabs(p->x) > kMaxCoordinate ||
            std::fabs(p->y) > kMaxCoordinate) {
            return;
        }
    }
    if (texture && texture->empty()) {
        texture = nullptr;
    }
    const Planes planes(a, b, c);
    if (!planes.hasArea()) {
        return;
    }
    auto plane = [&](double fa, double fb, double fc) { return planes.plane(fa, fb, fc); };
    const double x0 = planes.x0, y0 = planes.y0;
    const Plane pu = planes.u(a, b, c, texture ? texture->width() : 1);
    const Plane pv = planes.v(a, b, c, texture ? texture->height() : 1);
    const bool oneColour = a.color == b.color && a.color == c.color;
    Plane pc[4];
    if (!oneColour) {
        const Color4B* cs[3] = {&a.color, &b.color, &c.color};
        for (int k = 0; k < 4; ++k) {
            auto ch = [&](int i) {
                const Color4B& col = *cs[i];
                return static_cast<double>(k == 0   ? col.r
                                           : k == 1 ? col.g
                                           : k == 2 ? col.b
                                                    : col.a);
            };
            pc[k] = plane(ch(0), ch(1), ch(2));
        }
    }

    // Rows: pixel centres from the top vertex (inclusive) to the bottom one.
    const Vertex* v[3] = {&a, &b, &c};
    std::sort(v, v + 3, [](const Vertex* p, const Vertex* q) {
        return p->y < q->y || (p->y == q->y && p->x < q->x);
    });
    const Edge longEdge = edge(*v[0], *v[2]);
    const Edge upper = edge(*v[0], *v[1]);
    const Edge lower = edge(*v[1], *v[2]);
    const double rowFrom =
        std::clamp(ceilOf(v[0]->y - 0.5), double(target.clipY0), double(target.clipY1));
    const double rowTo =
        std::clamp(ceilOf(v[2]->y - 0.5), double(target.clipY0), double(target.clipY1));
    const int yFrom = static_cast<int>(rowFrom), yTo = static_cast<int>(rowTo);

    const Uniform uniform = uniformFor(a.color);
    Span span;
    span.du = fixed16(pu.dx);
    span.dv = fixed16(pv.dx);
    if (!oneColour) {
        for (int k = 0; k < 4; ++k) {
            span.dc[k] = fixedColour(pc[k].dx);
        }
    }
    const int64_t uHi = texture ? static_cast<int64_t>(texture->width()) * 65536 - 1 : 0;
    const int64_t vHi = texture ? static_cast<int64_t>(texture->height()) * 65536 - 1 : 0;
    uint64_t flat = 0;
    if (!texture && oneColour) {
        const Color4B k = a.color;
        flat =
            lanes((k.r * k.a + 127) / 255, (k.g * k.a + 127) / 255, (k.b * k.a + 127) / 255, k.a);
    }

    auto drawRow = [&](int y, int xFrom, int xTo, int64_t u, int64_t v) {
        if (xFrom >= xTo) {
            return;
        }
        const double yc = y + 0.5;
        const double xc = xFrom + 0.5;
        span.out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + xFrom;
        span.count = xTo - xFrom;
        span.room = target.stride - xFrom;
        if (!texture && oneColour) {
            if (blendMode == BlendMode::Additive) {
                flatSpan<BlendMode::Additive>(span, flat);
            } else {
                flatSpan<BlendMode::Alpha>(span, flat);
            }
            return;
        }
        span.u = u;
        span.v = v;
        const bool inside = texture && readsInside(span, uHi, vHi);
        if (!oneColour || !inside) {
            if (!oneColour) {
                for (int k = 0; k < 4; ++k) {
                    span.c[k] = fixedColour(pc[k].valueAt(xc, yc, x0, y0));
                }
            } else {
                setUniformColour(span, a.color);
            }
            generalSpan(span, texture, blendMode);
            return;
        }
        const bool add = blendMode == BlendMode::Additive;
        switch (uniform.tint) {
        case Tint::White:
            add ? texturedSpan<BlendMode::Additive, Tint::White>(span, *texture, uniform)
                : texturedSpan<BlendMode::Alpha, Tint::White>(span, *texture, uniform);
            break;
        case Tint::Opacity:
            add ? texturedSpan<BlendMode::Additive, Tint::Opacity>(span, *texture, uniform)
                : texturedSpan<BlendMode::Alpha, Tint::Opacity>(span, *texture, uniform);
            break;
        case Tint::Colour:
            add ? texturedSpan<BlendMode::Additive, Tint::Colour>(span, *texture, uniform)
                : texturedSpan<BlendMode::Alpha, Tint::Colour>(span, *texture, uniform);
            break;
        }
    };
    RowSetup setup;
    setup.longEdge = longEdge;
    setup.upper = upper;
    setup.lower = lower;
    setup.split = v[1]->y;
    setup.x0 = x0;
    setup.y0 = y0;
    setup.pu = pu;
    setup.pv = pv;
    setup.clipX0 = target.clipX0;
    setup.clipX1 = target.clipX1;
#if defined(__x86_64__)
    const bool vector = hasAvx2();
    if (vector && texture && oneColour) {
        using Rows = void (*)(const RowSetup&, int, int, const Target&, const TexelBuffer&,
                              const Uniform&, Color4B, int64_t, int64_t, const Cover*, int);
        // By blend mode (alpha, additive) and tint (white, opacity, colour).
        static constexpr Rows kRows[2][3] = {
            {&texturedRowsAvx2<BlendMode::Alpha, Tint::White>,
             &texturedRowsAvx2<BlendMode::Alpha, Tint::Opacity>,
             &texturedRowsAvx2<BlendMode::Alpha, Tint::Colour>},
            {&texturedRowsAvx2<BlendMode::Additive, Tint::White>,
             &texturedRowsAvx2<BlendMode::Additive, Tint::Opacity>,
             &texturedRowsAvx2<BlendMode::Additive, Tint::Colour>}};
        static_assert(static_cast<int>(Tint::White) == 0 && static_cast<int>(Tint::Colour) == 2);
        kRows[blendMode == BlendMode::Additive ? 1 : 0][static_cast<int>(uniform.tint)](
            setup, yFrom, yTo, target, *texture, uniform, a.color, span.du, span.dv, cover, index);
        return;
    }
#else
    (void)cover; // only the vector code leaves covered pixels out
    (void)index;
#endif
    RowBatch rows;
    for (int batch = yFrom; batch < yTo; batch += kBatch) {
        const int n = std::min(kBatch, yTo - batch);
#if defined(__x86_64__)
        if (vector) {
            rowsAvx2(setup, batch, n, rows);
        } else {
            rowsPlain(setup, batch, n, rows);
        }
#else
        rowsPlain(setup, batch, n, rows);
#endif
        for (int r = 0; r < n; ++r) {
            drawRow(batch + r, rows.xFrom[r], rows.xTo[r], rows.u[r], rows.v[r]);
        }
    }
}

} // namespace eng::raster
