// The AVX-512 path of the sprite-sized indexed blits: 32 pixels a step, the byte row read (or
// read backwards for a mirrored copy), looked up in a palette that stays in registers for the
// whole blit, combined with the destination and stored under the colour key, all in one pass.
// Built with per-function target attributes, so the file compiles for any x86-64 processor and
// runs only where the instructions exist.
#include <cstdint>

#include "engine/raster_common.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VOSTRIM_FUSED_BLITS 1
#endif

namespace raster {

namespace {

#ifdef VOSTRIM_FUSED_BLITS

#define VOSTRIM_FUSED_TARGET __attribute__((target("avx512f,avx512bw,avx512vl")))

// The 256 colours of a palette in eight registers.
struct PaletteRegs {
  __m512i p[8];
};

VOSTRIM_FUSED_TARGET inline PaletteRegs LoadPalette(const uint16_t* palette) {
  PaletteRegs r;
  for (int k = 0; k < 8; ++k) r.p[k] = _mm512_loadu_si512(palette + 32 * k);
  return r;
}

// Each 16-bit lane's colour: two-table permutes pick among 64 colours each, the top two bits
// of the index choose among the four results.
VOSTRIM_FUSED_TARGET inline __m512i Lookup(const PaletteRegs& r, __m512i idx) {
  const __m512i t0 = _mm512_permutex2var_epi16(r.p[0], idx, r.p[1]);
  const __m512i t1 = _mm512_permutex2var_epi16(r.p[2], idx, r.p[3]);
  const __m512i t2 = _mm512_permutex2var_epi16(r.p[4], idx, r.p[5]);
  const __m512i t3 = _mm512_permutex2var_epi16(r.p[6], idx, r.p[7]);
  const __mmask32 b6 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(0x40));
  const __mmask32 b7 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(0x80));
  const __m512i low = _mm512_mask_blend_epi16(b6, t0, t1);
  const __m512i high = _mm512_mask_blend_epi16(b6, t2, t3);
  return _mm512_mask_blend_epi16(b7, low, high);
}

// Lanes 0 .. n-1 of a step (n 1 to 32).
inline __mmask32 LowLanes(int32_t n) {
  return n >= 32 ? ~__mmask32{0} : static_cast<__mmask32>((uint32_t{1} << n) - 1);
}

// The masks of the current layout as lanes.
struct LaneMasks {
  __m512i average, carry_half, red, green, blue;
};

// Pixels i .. i+n-1 of a row as 16-bit indices in lanes 0 .. n-1 (the other lanes zero). A
// mirrored row is read backwards from its last pixel at `s`. Lanes past n are never read, so a
// step at the end of a row touches no byte outside it.
template <bool kMirror>
VOSTRIM_FUSED_TARGET inline __m512i LoadIndices(const uint8_t* s, int32_t i, int32_t n) {
  if constexpr (!kMirror) {
    const __m256i raw = _mm256_maskz_loadu_epi8(LowLanes(n), s + i);
    return _mm512_cvtepu8_epi16(raw);
  } else {
    // Bytes s[-i-31] .. s[-i] hold pixels i+31 .. i; only the top n of them are the row's.
    const uintptr_t from = reinterpret_cast<uintptr_t>(s) - static_cast<uintptr_t>(i) - 31u;
    const __mmask32 top =
        n >= 32 ? ~__mmask32{0} : static_cast<__mmask32>(~uint32_t{0} << (32 - n));
    const __m256i raw = _mm256_maskz_loadu_epi8(top, reinterpret_cast<const void*>(from));
    const __m512i reverse =
        _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    return _mm512_permutexvar_epi16(reverse, _mm512_cvtepu8_epi16(raw));
  }
}

// The new pixels for destination d under colours c, as the plain row operations work them out.
template <FusedKind kKind>
VOSTRIM_FUSED_TARGET inline __m512i Combine(__m512i d, __m512i c, const LaneMasks& m) {
  if constexpr (kKind == FusedKind::kCopy) {
    (void)d;
    (void)m;
    return c;
  } else if constexpr (kKind == FusedKind::kHalf) {
    return _mm512_add_epi16(_mm512_srli_epi16(_mm512_and_si512(d, m.average), 1),
                            _mm512_srli_epi16(_mm512_and_si512(c, m.average), 1));
  } else if constexpr (kKind == FusedKind::kAdd) {
    // The saturating add of AddSat: the masked halves, the carries turned into runs of ones.
    const __m512i half = _mm512_add_epi16(_mm512_srli_epi16(_mm512_and_si512(d, m.average), 1),
                                          _mm512_srli_epi16(_mm512_and_si512(c, m.average), 1));
    const __m512i q = _mm512_and_si512(half, m.carry_half);
    const __m512i runs = _mm512_sub_epi16(_mm512_slli_epi16(q, 1), _mm512_srli_epi16(q, 4));
    return _mm512_or_si512(_mm512_slli_epi16(half, 1), runs);
  } else {
    // Per channel the difference when the destination is larger, else 0.
    const __m512i r = _mm512_subs_epu16(_mm512_and_si512(d, m.red), _mm512_and_si512(c, m.red));
    const __m512i g = _mm512_subs_epu16(_mm512_and_si512(d, m.green), _mm512_and_si512(c, m.green));
    const __m512i b = _mm512_subs_epu16(_mm512_and_si512(d, m.blue), _mm512_and_si512(c, m.blue));
    return _mm512_or_si512(_mm512_or_si512(r, g), b);
  }
}

template <FusedKind kKind, bool kOpaque, bool kMirror>
VOSTRIM_FUSED_TARGET void FusedRows(const ClippedRows& rows, const uint16_t* palette,
                                    const LaneMasks& m) {
  const PaletteRegs pal = LoadPalette(palette);
  uint16_t* d = rows.dst;
  const uint8_t* s = rows.src;
  for (int32_t j = 0; j < rows.height; ++j) {
    for (int32_t i = 0; i < rows.width; i += 32) {
      const int32_t n = rows.width - i < 32 ? rows.width - i : 32;
      const __mmask32 lanes = LowLanes(n);
      const __m512i idx = LoadIndices<kMirror>(s, i, n);
      const __m512i colours = Lookup(pal, idx);
      __m512i below = _mm512_setzero_si512();
      if constexpr (kKind != FusedKind::kCopy) below = _mm512_maskz_loadu_epi16(lanes, d + i);
      const __m512i value = Combine<kKind>(below, colours, m);
      const __mmask32 keep = kOpaque ? lanes : (lanes & _mm512_test_epi16_mask(idx, idx));
      _mm512_mask_storeu_epi16(d + i, keep, value);
    }
    d += rows.dst_pitch;
    s += rows.src_step;
  }
}

}  // namespace

bool ProcessorHasAvx512Rows() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl");
}

VOSTRIM_FUSED_TARGET void DrawRowsAvx512(const ClippedRows& rows, const FusedBlit& blit,
                                         bool mirror) {
  const BlendMasks bm = CurrentMasks();
  const LaneMasks m{_mm512_set1_epi16(static_cast<int16_t>(bm.average)),
                    _mm512_set1_epi16(static_cast<int16_t>(bm.carry >> 1)),
                    _mm512_set1_epi16(static_cast<int16_t>(bm.red)),
                    _mm512_set1_epi16(static_cast<int16_t>(bm.green)),
                    _mm512_set1_epi16(static_cast<int16_t>(bm.blue))};
  VOSTRIM_DRAW_ROW_FORMS(FusedRows, rows, blit, mirror, m)
}

#else

}  // namespace

bool ProcessorHasAvx512Rows() { return false; }
void DrawRowsAvx512(const ClippedRows&, const FusedBlit&, bool) {}

#endif

}  // namespace raster
