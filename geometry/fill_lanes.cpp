// The filler's work per face and per row, plain and in lanes (see
// fill_lanes.h). The face and row loops are written once around two inner
// pieces, the crossings of one edge and the pixels of one span; the plain
// pieces are the portable path, chosen at compile time off x86-64. The lane
// pieces use the compiler's vector types and are built twice on x86-64: as
// SSE2, which every x86-64 processor has, and as AVX2, chosen at run time where
// the processor has it.
#include "geometry/fill_lanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "geometry/arith.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Light values of a sane size give pixel values whose plain conversion is
// defined and equal to trunc_i16's; anything else takes the careful path.
inline bool plain_light(double l) { return std::fabs(l) < 1.0e6; }

// k / w for every span width w = 1..319 and k = 0..w, made once with the very
// divisions the span loop would do, so looking them up changes no bit. Each
// width has a row of its own (an address found without a multiply); lanes past
// a span's end read on into zeros, the next width's row or the slack.
struct FractionTable {
    double f[PAGE_WIDTH * PAGE_WIDTH + LANE_SLACK] = {};
    FractionTable() {
        for (int w = 1; w < PAGE_WIDTH; ++w)
            for (int k = 0; k <= w; ++k) f[w * PAGE_WIDTH + k] = k / static_cast<double>(w);
    }
};
const FractionTable fraction_table;  // at a fixed place: no pointer to load per span

inline const double* fractions(int width) { return fraction_table.f + width * PAGE_WIDTH; }

// One corner as its edges use it: its fields in double and the rows an edge
// starting or ending there can meet. An edge meets the rows whose centre line
// lies strictly between the heights of its ends, which are exactly the rows
// where (yc - y2) * (yc - y1) < 0: from the row above its lower end (`from`) to
// the row below its upper end (`to`), cut to the face's rows. Heights beyond
// the page are brought to its margin first, which changes no row of it (a
// height that is not a number gives a level edge, which meets no row).
struct EdgeEnd {
    double sx, sy, depth, shade;
    int from, to;
};

inline EdgeEnd edge_end(const FillCorner& c, int first, int last) {
    EdgeEnd e{c.sx, c.sy, c.depth, c.shade, 0, 0};
    double y = e.sy > -2.0 ? e.sy : -2.0;
    y = y < PAGE_HEIGHT + 2.0 ? y : PAGE_HEIGHT + 2.0;
    // Floor and ceiling of numbers within +-256, by truncating positive ones.
    const int below = static_cast<int>(y - 0.5 + 256.0) - 256;
    const int above = 256 - static_cast<int>(256.0 - (y - 0.5));
    e.from = std::max(first, below + 1);
    e.to = std::min(last, above - 1);
    return e;
}

// The rows a..b the edge p -> v meets, if any.
inline bool edge_rows(const EdgeEnd& p, const EdgeEnd& v, int& a, int& b) {
    const bool up = p.sy < v.sy;
    if (!(up || v.sy < p.sy)) return false;  // level, or not a number
    a = up ? p.from : v.from;
    b = up ? v.to : p.to;
    return a <= b;
}

// Where the crossings of one face go: row i of the face (0 = its first row)
// has its crossings at slot[i * stride], found[i] of them so far.
struct Slots {
    FillCrossing* slot;
    int* found;
    int stride, first_row;
    FillCrossing& next(int row) {
        const int i = row - first_row;
        return slot[static_cast<size_t>(i) * stride + found[i]++];
    }
};

struct PlainEdge {
    // The crossings of the edge p -> v with the rows first..last.
    static void crossings(const EdgeEnd& p, const EdgeEnd& v, int first, int last, Slots& out) {
        const double py = p.sy, vy = v.sy;
        for (int r = first; r <= last; ++r) {
            const double yc = r + 0.5;
            const double t = (yc - py) / (vy - py);
            FillCrossing& x = out.next(r);
            x.column = trunc_i16(p.sx + t * (v.sx - p.sx) + 0.5);
            x.depth = static_cast<float>(p.depth + t * (v.depth - p.depth));
            x.light = static_cast<float>(p.shade + t * (v.shade - p.shade));
        }
    }
};

struct PlainPixels {
    // Pixels 0..n of a span with plain light values, starting at the row's
    // column `column`.
    static void span(float* depth, uint8_t* pixels, int /*column*/, int n, double d1, double dd, double l1, double dl,
                     double base) {
        const double* fraction = fractions(n);
        for (int k = 0; k <= n; ++k) {
            const double f = fraction[k];
            const double z = d1 + f * dd;
            if (z < depth[k]) {
                depth[k] = static_cast<float>(z);
                pixels[k] = static_cast<uint8_t>(static_cast<int>((l1 + f * dl) * 15 + base));
            }
        }
    }
};

// One span of a row; light values beyond plain ones take the careful
// conversion, pixel by pixel.
template <class Pixels>
[[gnu::always_inline]] inline void fill_span(float* depth, uint8_t* row, int c1, int c2, const FillCrossing& a,
                                             const FillCrossing& b, int color) {
    const double d1 = a.depth, dd = static_cast<double>(b.depth) - d1;
    const double l1 = a.light, dl = static_cast<double>(b.light) - l1;
    const double base = color;
    // Both tests in one branch; spans with a careful light are rare, so their
    // loop is kept out of the way.
    if (static_cast<int>(plain_light(a.light)) & static_cast<int>(plain_light(b.light))) [[likely]] {
        Pixels::span(depth + c1, row + c1, c1, c2 - c1, d1, dd, l1, dl, base);
        return;
    }
    const double width = c2 - c1;
    for (int x = c1; x <= c2; ++x) {
        const double f = (x - c1) / width;
        const double z = d1 + f * dd;
        if (z < depth[x]) {
            depth[x] = static_cast<float>(z);
            const double light = l1 + f * dl;
            row[x] = static_cast<uint8_t>(trunc_i16(light * 15 + base));
        }
    }
}

// The span between a row's left and right crossing, cut to the page; the
// row's written columns grow to take it in.
// The target's pointers held in a local: a pixel store could, for all the
// compiler knows, change the target's fields, which it would then read again
// for every span.
struct Canvas {
    uint8_t* page;
    float* depth;
    int* dirty_first;
    int* dirty_last;
};

template <class Pixels>
[[gnu::always_inline]] inline void fill_pair(const Canvas& target, int r, const FillCrossing& left,
                                             const FillCrossing& right, int color) {
    const int c1 = std::max<int>(left.column, 0), c2 = std::min<int>(right.column, PAGE_WIDTH - 1);
    if (c1 >= c2) [[unlikely]]
        return;
    target.dirty_first[r] = std::min(target.dirty_first[r], c1);
    target.dirty_last[r] = std::max(target.dirty_last[r], c2);
    fill_span<Pixels>(target.depth + r * PAGE_WIDTH, target.page + r * PAGE_WIDTH, c1, c2, left, right, color);
}

// A face twisted out of its plane can meet a row more than twice: each row's
// crossings, in edge order, are ordered by column and filled pairwise. The
// face is a copy for the same reason as the canvas.
template <class Edge, class Pixels>
[[gnu::always_inline]] inline void fill_face(const FillCorner* corners, const FillFace face, FillTarget& target) {
    const int n = face.corner_count, rows = face.last_row - face.first_row + 1;
    if (n < 2) return;  // no edge meets a row
    const size_t room = static_cast<size_t>(rows) * n;
    if (target.slots.size() < room) target.slots.resize(room);
    if (target.found.size() < static_cast<size_t>(rows)) target.found.resize(rows);
    FillCrossing* slots = target.slots.data();
    int* found = target.found.data();
    const Canvas canvas{target.page, target.depth, target.dirty_first, target.dirty_last};
    Slots into{slots, found, n, face.first_row};
    // Each corner is made ready once, for the two edges that share it.
    const EdgeEnd start = edge_end(corners[0], face.first_row, face.last_row);
    EdgeEnd p = start;
    for (int k = 0; k < n; ++k) {
        const EdgeEnd v = k + 1 == n ? start : edge_end(corners[k + 1], face.first_row, face.last_row);
        int a, b;
        if (edge_rows(p, v, a, b)) Edge::crossings(p, v, a, b, into);
        p = v;
    }
    for (int i = 0; i < rows; ++i) {
        const int count = found[i];
        found[i] = 0;  // ready for the next face
        if (count < 2) continue;
        FillCrossing* x = slots + static_cast<size_t>(i) * n;
        const int r = face.first_row + i;
        if (count == 2) {
            // The common row: its two crossings, the later edge's first only
            // when it lies strictly left (as the sort below would put them).
            const bool swap = x[0].column > x[1].column;
            const FillCrossing& left = x[swap ? 1 : 0];
            const FillCrossing& right = x[swap ? 0 : 1];
            fill_pair<Pixels>(canvas, r, left, right, face.color);
            continue;
        }
        for (int m = 1; m < count; ++m) {
            const FillCrossing key = x[m];
            int j = m;
            for (; j > 0 && x[j - 1].column > key.column; --j) x[j] = x[j - 1];
            x[j] = key;
        }
        for (int m = 0; m + 1 < count; m += 2) fill_pair<Pixels>(canvas, r, x[m], x[m + 1], face.color);
    }
}

// The faces in order, in one call: no call and no setup per face.
template <class Edge, class Pixels>
[[gnu::always_inline]] inline void fill_faces(const FillCorner* corners, const FillFace* faces, size_t count,
                                              FillTarget& target) {
    for (size_t i = 0; i < count; ++i) fill_face<Edge, Pixels>(corners + faces[i].first_corner, faces[i], target);
}

void faces_portable(const FillCorner* corners, const FillFace* faces, size_t count, FillTarget& target) {
    fill_faces<PlainEdge, PlainPixels>(corners, faces, count, target);
}

#if defined(__x86_64__)

typedef double v4d __attribute__((vector_size(32)));
typedef int64_t v4l __attribute__((vector_size(32)));
typedef int64_t v2l __attribute__((vector_size(16)));
typedef float v4f __attribute__((vector_size(16)));
typedef int32_t v4i __attribute__((vector_size(16)));
typedef uint8_t v16b __attribute__((vector_size(16)));
typedef uint8_t v4b __attribute__((vector_size(4)));

// What the SSE2 and AVX2 builds of the span lanes do differently, where the
// compiler's own lowering of the generic vector code is slow (for SSE2 it
// takes compares, selects and byte picks lane by lane): widening four old
// depths to double, the nearer-than test, reading its masks as bits, storing
// the chosen depths and picking the low byte of four values. The AVX2 pieces
// are compiled for AVX2 and reach only code built for it (faces_avx2).
struct Sse2Bits {
    static void widen(const v4f& old, v4d& was) {
        const auto o = (__m128)old;
        const __m128d lo = _mm_cvtps_pd(o), hi = _mm_cvtps_pd(_mm_movehl_ps(o, o));
        was = v4d{lo[0], lo[1], hi[0], hi[1]};
    }
    static void nearer(const v4d& z, const v4d& was, v4l& m) {
        const auto lo = (__m128d)__builtin_shufflevector(z, z, 0, 1), hi = (__m128d)__builtin_shufflevector(z, z, 2, 3);
        const auto was_lo = (__m128d)__builtin_shufflevector(was, was, 0, 1);
        const auto was_hi = (__m128d)__builtin_shufflevector(was, was, 2, 3);
        const auto m_lo = (v2l)_mm_cmplt_pd(lo, was_lo), m_hi = (v2l)_mm_cmplt_pd(hi, was_hi);
        m = __builtin_shufflevector(m_lo, m_hi, 0, 1, 2, 3);
    }
    static unsigned bits(const v4l& m) {
        const auto lo = (__m128d)__builtin_shufflevector(m, m, 0, 1);
        const auto hi = (__m128d)__builtin_shufflevector(m, m, 2, 3);
        return static_cast<unsigned>(_mm_movemask_pd(lo) | _mm_movemask_pd(hi) << 2);
    }
    // The new depth where chosen, else the old one as it was read.
    static void keep(float* at, const v4l& chosen, const v4d& z, const v4d& /*was*/, const v4f& old) {
        const auto lo = (__m128d)__builtin_shufflevector(z, z, 0, 1), hi = (__m128d)__builtin_shufflevector(z, z, 2, 3);
        const __m128 now = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
        const auto c_lo = (__m128)__builtin_shufflevector(chosen, chosen, 0, 1);
        const auto c_hi = (__m128)__builtin_shufflevector(chosen, chosen, 2, 3);
        const __m128 c = _mm_shuffle_ps(c_lo, c_hi, _MM_SHUFFLE(2, 0, 2, 0));
        _mm_storeu_ps(at, _mm_or_ps(_mm_and_ps(c, now), _mm_andnot_ps(c, (__m128)old)));
    }
    // Columns truncated as trunc_i16 does in their low 16 bits: the
    // conversion gives INT32_MIN, whose low bits are 0, for anything outside
    // the 32-bit range or not a number.
    static v4i columns(const v4d& x) {
        const auto lo = (__m128d)__builtin_shufflevector(x, x, 0, 1), hi = (__m128d)__builtin_shufflevector(x, x, 2, 3);
        return (v4i)_mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
    }
    // The low byte of each lane.
    static uint32_t low_bytes(const v4i& v) {
        const __m128i b = _mm_and_si128((__m128i)v, _mm_set1_epi32(0xFF));
        const __m128i w = _mm_packs_epi32(b, b);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    }
};
struct Avx2Bits {
    [[gnu::target("avx2")]] static void widen(const v4f& old, v4d& was) { was = (v4d)_mm256_cvtps_pd((__m128)old); }
    static void nearer(const v4d& z, const v4d& was, v4l& m) { m = z < was; }
    [[gnu::target("avx2")]] static unsigned bits(const v4l& m) {
        return static_cast<unsigned>(_mm256_movemask_pd((__m256d)m));
    }
    static void keep(float* at, const v4l& chosen, const v4d& z, const v4d& was, const v4f& /*old*/) {
        const v4f now = __builtin_convertvector(chosen != 0 ? z : was, v4f);
        std::memcpy(at, &now, sizeof now);
    }
    [[gnu::target("avx2")]] static v4i columns(const v4d& x) { return (v4i)_mm256_cvttpd_epi32((__m256d)x); }
    static uint32_t low_bytes(const v4i& v) {
        const v4b b = __builtin_shufflevector((v16b)v, (v16b)v, 0, 4, 8, 12);
        uint32_t w;
        std::memcpy(&w, &b, 4);
        return w;
    }
};

static_assert(offsetof(FillCrossing, light) == offsetof(FillCrossing, depth) + sizeof(float),
              "a crossing's depth and light lie together");

// A scalar operand of a lane operation stands for four equal lanes.
template <class Bits>
struct LaneEdge {
    // Four rows at a time; each lane is one row of PlainEdge.
    [[gnu::always_inline]] static void crossings(const EdgeEnd& p, const EdgeEnd& v, int first, int last, Slots& out) {
        const double py = p.sy, vy = v.sy, span_y = vy - py;
        const double sx = p.sx, dsx = v.sx - sx;
        const double sd = p.depth, dsd = v.depth - sd;
        const double ss = p.shade, dss = v.shade - ss;
        if (first == last) {
            // Most edges of a small face meet one row: that row alone, the plain way.
            PlainEdge::crossings(p, v, first, first, out);
            return;
        }
        for (int r = first; r <= last; r += 4) {
            const v4d yc = v4d{0.5, 1.5, 2.5, 3.5} + static_cast<double>(r);
            const v4d t = (yc - py) / span_y;
            const v4d x = sx + t * dsx + 0.5;
            const v4f depth = __builtin_convertvector(sd + t * dsd, v4f);
            const v4f light = __builtin_convertvector(ss + t * dss, v4f);
            const v4i column = Bits::columns(x);
            // Depth and light side by side, so each lane's pair is one store.
            const v2l pair01 = (v2l)__builtin_shufflevector(depth, light, 0, 4, 1, 5);
            const v2l pair23 = (v2l)__builtin_shufflevector(depth, light, 2, 6, 3, 7);
            const auto put = [&](int row, int column_bits, int64_t pair) __attribute__((always_inline)) {
                FillCrossing& c = out.next(row);
                c.column = static_cast<int16_t>(static_cast<uint16_t>(column_bits));
                std::memcpy(reinterpret_cast<unsigned char*>(&c) + offsetof(FillCrossing, depth), &pair, sizeof pair);
            };
            put(r, column[0], pair01[0]);
            if (r + 1 > last) break;
            put(r + 1, column[1], pair01[1]);
            if (r + 2 > last) break;
            put(r + 2, column[2], pair23[0]);
            if (r + 3 > last) break;
            put(r + 3, column[3], pair23[1]);
        }
    }
};

// Bit j of four set as byte j of a word: the pixels a lane mask writes.
constexpr std::array<uint32_t, 16> byte_mask = [] {
    std::array<uint32_t, 16> t{};
    for (int b = 0; b < 16; ++b)
        for (int j = 0; j < 4; ++j)
            if (b >> j & 1) t[b] |= uint32_t{0xFF} << (8 * j);
    return t;
}();

template <class Bits>
struct LanePixels {
    // Four pixels at a time; each lane is one pixel of PlainPixels. Lanes
    // past n compute on slack entries and are masked out of every write. A
    // new depth rounds to float as the plain store does; an old one is stored
    // back unchanged (AVX2 chooses in double, which gives every float back:
    // the buffer never holds a NaN, as a NaN depth never wins).
    [[gnu::always_inline]] static void span(float* depth, uint8_t* pixels, int column, int n, double d1, double dd,
                                            double l1, double dl, double base) {
        const double* fraction = fractions(n);
        // lanes: the lanes of the group inside the span, as bits and as masks.
        const auto four = [&](int k, unsigned lanes, const v4l& lane_mask, bool whole_word)
            __attribute__((always_inline)) {
            v4d f;
            std::memcpy(&f, fraction + k, sizeof f);
            const v4d z = d1 + f * dd;
            v4f old;
            std::memcpy(&old, depth + k, sizeof old);
            v4d was;
            Bits::widen(old, was);
            v4l nearer;
            Bits::nearer(z, was, nearer);
            const unsigned hit = Bits::bits(nearer) & lanes;
            if (hit == 0) return;
            Bits::keep(depth + k, nearer & lane_mask, z, was, old);
            const uint32_t ink = Bits::low_bytes(__builtin_convertvector((l1 + f * dl) * 15.0 + base, v4i));
            uint32_t word;
            const uint32_t mask = byte_mask[hit];
            if (whole_word) {
                std::memcpy(&word, pixels + k, 4);
                word = (ink & mask) | (word & ~mask);
                std::memcpy(pixels + k, &word, 4);
            } else {
                for (int j = 0; k + j <= n; ++j) {
                    const auto m = static_cast<uint8_t>(mask >> (8 * j));
                    pixels[k + j] =
                        static_cast<uint8_t>((static_cast<uint8_t>(ink >> (8 * j)) & m) | (pixels[k + j] & ~m));
                }
            }
        };
        // The whole groups, then the last one (1..4 pixels), whose word may
        // reach past the row's end. Spans of one and of two groups, most of
        // them, have code of their own: its branches are predicted apart.
        const int last = n & ~3;
        const unsigned tail = (2u << (n & 3)) - 1;
        const v4l all = v4l{} - 1, tail_mask = v4l{0, 1, 2, 3} <= (n & 3);
        const bool tail_word = column + last + 3 < PAGE_WIDTH;
        if (last == 0) {
            four(0, tail, tail_mask, tail_word);
            return;
        }
        four(0, 0xF, all, true);
        if (last == 4) {
            four(4, tail, tail_mask, tail_word);
            return;
        }
        for (int k = 4; k < last; k += 4) four(k, 0xF, all, true);
        four(last, tail, tail_mask, tail_word);
    }
};

void faces_sse2(const FillCorner* corners, const FillFace* faces, size_t count, FillTarget& target) {
    fill_faces<LaneEdge<Sse2Bits>, LanePixels<Sse2Bits>>(corners, faces, count, target);
}
__attribute__((target("avx2"))) void faces_avx2(const FillCorner* corners, const FillFace* faces, size_t count,
                                                FillTarget& target) {
    fill_faces<LaneEdge<Avx2Bits>, LanePixels<Avx2Bits>>(corners, faces, count, target);
}

bool has_path(FillerPath path) {
    if (path != FillerPath::avx2) return true;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
constexpr FillerPath BEST = FillerPath::avx2, FALLBACK = FillerPath::sse2;

#else

bool has_path(FillerPath path) { return path == FillerPath::portable; }
constexpr FillerPath BEST = FillerPath::portable, FALLBACK = FillerPath::portable;

#endif

FillerPath& current() {
    static FillerPath path = has_path(BEST) ? BEST : FALLBACK;
    return path;
}

}  // namespace

FillerPath filler_path() { return current(); }

bool set_filler_path(FillerPath path) {
    if (!has_path(path)) return false;
    current() = path;
    return true;
}

FaceKernel face_kernel() {
    switch (current()) {
#if defined(__x86_64__)
        case FillerPath::avx2: return faces_avx2;
        case FillerPath::sse2: return faces_sse2;
#endif
        default: return faces_portable;
    }
}
