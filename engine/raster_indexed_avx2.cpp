// The AVX2 path of the sprite-sized indexed blits: 16 pixels a step, the colours looked up with
// plain loads into the lanes, the key and the blend worked in 16-bit lanes, one pass per row. Built
// with per-function target attributes, so the file compiles for any x86-64 processor and runs only
// where AVX2 exists.
#include <cstdint>
#include <cstring>

#include "engine/raster_common.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VOSTRIM_AVX2_ROWS 1
#endif

namespace raster {

#ifdef VOSTRIM_AVX2_ROWS

namespace {

#define VOSTRIM_AVX2_TARGET __attribute__((target("avx2")))
#define VOSTRIM_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

constexpr int32_t kStep = 16;

struct LaneMasks {
  __m256i average, carry_half, red, green, blue;
};

// Byte k of a step in pixel order (a mirrored row read backwards from its last pixel at `s`).
template <bool kMirror>
inline const uint8_t& ByteOf(const uint8_t* s, int32_t k) {
  return kMirror ? s[-k] : s[k];
}

// The 16 bytes of a step at s in pixel order.
template <bool kMirror>
VOSTRIM_AVX2_INLINE __m128i LoadBytes(const uint8_t* s) {
  if constexpr (!kMirror) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  } else {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - (kStep - 1)));
    return _mm_shuffle_epi8(raw,
                            _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
  }
}

// Eight colours of a step, from byte `from` on: the eight bytes read in one load, each shifted
// out and looked up.
template <bool kMirror>
VOSTRIM_AVX2_INLINE __m128i Colours8(const uint8_t* s, int32_t from,
                                            const uint16_t* palette) {
  uint64_t x;
  std::memcpy(&x, kMirror ? s - from - 7 : s + from, sizeof x);
  auto at = [x, palette](int k) { return palette[(x >> (8 * (kMirror ? 7 - k : k))) & 0xFF]; };
  __m128i c = _mm_cvtsi32_si128(at(0));
  c = _mm_insert_epi16(c, at(1), 1);
  c = _mm_insert_epi16(c, at(2), 2);
  c = _mm_insert_epi16(c, at(3), 3);
  c = _mm_insert_epi16(c, at(4), 4);
  c = _mm_insert_epi16(c, at(5), 5);
  c = _mm_insert_epi16(c, at(6), 6);
  return _mm_insert_epi16(c, at(7), 7);
}

// The colours of the 16 bytes of a step. The look-ups are plain loads inserted into the lanes:
// on the processors with AVX2 but not AVX-512 this beats both gathers and byte-shuffle tables.
template <bool kMirror>
VOSTRIM_AVX2_INLINE __m256i Lookup(const uint8_t* s, const uint16_t* palette) {
  return _mm256_set_m128i(Colours8<kMirror>(s, 8, palette), Colours8<kMirror>(s, 0, palette));
}

template <FusedKind kKind>
VOSTRIM_AVX2_INLINE __m256i Combine(__m256i d, __m256i c, const LaneMasks& m) {
  if constexpr (kKind == FusedKind::kCopy) {
    (void)d;
    (void)m;
    return c;
  } else if constexpr (kKind == FusedKind::kHalf) {
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_and_si256(d, m.average), 1),
                            _mm256_srli_epi16(_mm256_and_si256(c, m.average), 1));
  } else if constexpr (kKind == FusedKind::kAdd) {
    // The saturating add of AddSat: the masked halves, the carries turned into runs of ones.
    const __m256i half = _mm256_add_epi16(_mm256_srli_epi16(_mm256_and_si256(d, m.average), 1),
                                          _mm256_srli_epi16(_mm256_and_si256(c, m.average), 1));
    const __m256i q = _mm256_and_si256(half, m.carry_half);
    const __m256i runs = _mm256_sub_epi16(_mm256_slli_epi16(q, 1), _mm256_srli_epi16(q, 4));
    return _mm256_or_si256(_mm256_slli_epi16(half, 1), runs);
  } else {
    // Per channel the difference when the destination is larger, else 0.
    const __m256i r = _mm256_subs_epu16(_mm256_and_si256(d, m.red), _mm256_and_si256(c, m.red));
    const __m256i g = _mm256_subs_epu16(_mm256_and_si256(d, m.green), _mm256_and_si256(c, m.green));
    const __m256i b = _mm256_subs_epu16(_mm256_and_si256(d, m.blue), _mm256_and_si256(c, m.blue));
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
  }
}

// One step: 16 destination pixels at d under the 16 source bytes at s.
template <FusedKind kKind, bool kOpaque, bool kMirror>
VOSTRIM_AVX2_INLINE void Step(uint16_t* d, const uint8_t* s, const uint16_t* palette,
                                     const LaneMasks& m) {
  const __m256i colours = Lookup<kMirror>(s, palette);
  __m256i* at = reinterpret_cast<__m256i*>(d);
  if constexpr (kOpaque && kKind == FusedKind::kCopy) {
    (void)m;
    _mm256_storeu_si256(at, colours);
  } else {
    const __m256i below = _mm256_loadu_si256(at);
    const __m256i value = Combine<kKind>(below, colours, m);
    if constexpr (kOpaque) {
      _mm256_storeu_si256(at, value);
    } else {
      const __m256i key =
          _mm256_cmpeq_epi16(_mm256_cvtepu8_epi16(LoadBytes<kMirror>(s)), _mm256_setzero_si256());
      _mm256_storeu_si256(at, _mm256_blendv_epi8(value, below, key));
    }
  }
}

template <FusedKind kKind, bool kOpaque, bool kMirror>
VOSTRIM_AVX2_TARGET void Rows(const ClippedRows& rows, const uint16_t* palette,
                              const LaneMasks& m) {
  uint16_t* d = rows.dst;
  const uint8_t* s = rows.src;
  const int32_t w = rows.width;
  for (int32_t j = 0; j < rows.height; ++j) {
    int32_t i = 0;
    for (; i + kStep <= w; i += kStep)
      Step<kKind, kOpaque, kMirror>(d + i, kMirror ? s - i : s + i, palette, m);
    if (i < w) {
      // The last few pixels through a full step on copies, so nothing past the row is touched.
      const int32_t n = w - i;
      uint8_t bytes[kStep] = {};
      for (int32_t k = 0; k < n; ++k) bytes[k] = ByteOf<kMirror>(s, i + k);
      uint16_t pixels[kStep] = {};
      std::memcpy(pixels, d + i, sizeof(uint16_t) * static_cast<size_t>(n));
      Step<kKind, kOpaque, false>(pixels, bytes, palette, m);
      std::memcpy(d + i, pixels, sizeof(uint16_t) * static_cast<size_t>(n));
    }
    d += rows.dst_pitch;
    s += rows.src_step;
  }
}

}  // namespace

bool ProcessorHasAvx2Rows() { return __builtin_cpu_supports("avx2"); }

VOSTRIM_AVX2_TARGET void DrawRowsAvx2(const ClippedRows& rows, const FusedBlit& blit, bool mirror) {
  const BlendMasks bm = CurrentMasks();
  const LaneMasks m{_mm256_set1_epi16(static_cast<int16_t>(bm.average)),
                    _mm256_set1_epi16(static_cast<int16_t>(bm.carry >> 1)),
                    _mm256_set1_epi16(static_cast<int16_t>(bm.red)),
                    _mm256_set1_epi16(static_cast<int16_t>(bm.green)),
                    _mm256_set1_epi16(static_cast<int16_t>(bm.blue))};
  VOSTRIM_DRAW_ROW_FORMS(Rows, rows, blit, mirror, m)
}

#else

bool ProcessorHasAvx2Rows() { return false; }
void DrawRowsAvx2(const ClippedRows&, const FusedBlit&, bool) {}

#endif

}  // namespace raster
