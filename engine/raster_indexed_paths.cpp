// Which path the sprite-sized indexed blits run on, and the portable one-pass rows every machine
// has: eight pixels a step in the compiler's vector types, their bytes read, looked up,
// combined with the destination and stored under the colour key in one pass.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/raster_common.h"

namespace raster {

namespace {

template <FusedKind kKind>
inline uint16_t CombinePixel(uint16_t d, uint16_t c, const BlendMasks& m) {
  if constexpr (kKind == FusedKind::kCopy) {
    (void)d;
    (void)m;
    return c;
  } else if constexpr (kKind == FusedKind::kHalf) {
    return Half(d, c, m.average);
  } else if constexpr (kKind == FusedKind::kAdd) {
    return AddSat(d, c, m.average, m.carry);
  } else {
    return SubSat(d, c, m);
  }
}

// Eight pixels in the lanes of one vector register (the compiler's vector types: the same
// code on any processor with 128-bit vectors, two halves where it has only 64).
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef int16_t SignedLanes __attribute__((vector_size(16)));
typedef uint8_t ByteLanes __attribute__((vector_size(8)));
constexpr int32_t kLanes = 8;

template <FusedKind kKind>
inline Lanes CombineLanes(Lanes d, Lanes c, const BlendMasks& m) {
  if constexpr (kKind == FusedKind::kCopy) {
    (void)d;
    (void)m;
    return c;
  } else if constexpr (kKind == FusedKind::kHalf) {
    const uint16_t a = static_cast<uint16_t>(m.average);
    return static_cast<Lanes>(((d & a) >> 1) + ((c & a) >> 1));
  } else if constexpr (kKind == FusedKind::kAdd) {
    // AddSat lane by lane: the masked halves, the carries turned into runs of ones.
    const uint16_t a = static_cast<uint16_t>(m.average);
    const uint16_t k = static_cast<uint16_t>(m.carry >> 1);
    const Lanes half = ((d & a) >> 1) + ((c & a) >> 1);
    const Lanes q = half & k;
    return static_cast<Lanes>((half << 1) | ((q << 1) - (q >> 4)));
  } else {
    // SubSat lane by lane: per channel the difference where the destination is larger,
    // worked out with the channel moved to the low bits, where a signed compare serves.
    auto channel = [&](uint32_t mask) {
      const int shift = std::countr_zero(mask);
      const uint16_t low = static_cast<uint16_t>(mask >> shift);
      const SignedLanes dc = reinterpret_cast<SignedLanes>((d >> shift) & low);
      const SignedLanes cc = reinterpret_cast<SignedLanes>((c >> shift) & low);
      const SignedLanes diff = dc - cc;
      return static_cast<Lanes>(reinterpret_cast<Lanes>(diff & (diff > 0)) << shift);
    };
    return channel(m.red) | channel(m.green) | channel(m.blue);
  }
}

// Pixels 0 .. n-1 of a row, eight at a time: the eight bytes loaded at once (turned around for
// a mirrored row, whose bytes are read backwards from its last pixel at `s`), their colours
// looked up into the lanes, the blend and the key worked on the lanes, one store.
template <FusedKind kKind, bool kOpaque, bool kMirror>
inline void PortableRow(uint16_t* __restrict d, const uint8_t* __restrict s, int32_t n,
                        const uint16_t* __restrict palette, const BlendMasks& m) {
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    ByteLanes raw;
    std::memcpy(&raw, kMirror ? s - i - (kLanes - 1) : s + i, sizeof raw);
    if constexpr (kMirror) raw = __builtin_shufflevector(raw, raw, 7, 6, 5, 4, 3, 2, 1, 0);
    Lanes colours;
    for (int k = 0; k < kLanes; ++k) colours[k] = palette[raw[k]];
    Lanes below;
    std::memcpy(&below, d + i, sizeof below);
    Lanes value = CombineLanes<kKind>(below, colours, m);
    if constexpr (!kOpaque) {
      const Lanes drawn = reinterpret_cast<Lanes>(__builtin_convertvector(raw, Lanes) != 0);
      value = (value & drawn) | (below & ~drawn);
    }
    std::memcpy(d + i, &value, sizeof value);
  }
  for (; i < n; ++i) {
    const uint8_t b = kMirror ? s[-i] : s[i];
    const uint16_t below = d[i];
    const uint16_t v = CombinePixel<kKind>(below, palette[b], m);
    d[i] = kOpaque ? v : Select(b, v, below);
  }
}

template <FusedKind kKind, bool kOpaque, bool kMirror>
void PortableRows(const ClippedRows& rows, const uint16_t* __restrict palette,
                  const BlendMasks& masks) {
  const BlendMasks m = masks;
  uint16_t* row = rows.dst;
  const uint8_t* src = rows.src;
  for (int32_t j = 0; j < rows.height; ++j) {
    PortableRow<kKind, kOpaque, kMirror>(row, src, rows.width, palette, m);
    row += rows.dst_pitch;
    src += rows.src_step;
  }
}

IndexedBlitPath& PathInForce() {
  static IndexedBlitPath path = ChooseIndexedBlitPath(std::getenv("VOSTRIM_RASTER_PATH"));
  return path;
}

}  // namespace

void DrawRowsPortable(const ClippedRows& rows, const FusedBlit& blit, bool mirror) {
  const BlendMasks m = CurrentMasks();
  VOSTRIM_DRAW_ROW_FORMS(PortableRows, rows, blit, mirror, m)
}

IndexedBlitPath ActivePath() { return PathInForce(); }

void DrawFusedRows(const ClippedRows& rows, const FusedBlit& blit, bool mirror) {
  switch (PathInForce()) {
    case IndexedBlitPath::kAvx512:
      DrawRowsAvx512(rows, blit, mirror);
      break;
    case IndexedBlitPath::kAvx2:
      DrawRowsAvx2(rows, blit, mirror);
      break;
    case IndexedBlitPath::kPortable:
    case IndexedBlitPath::kPlain:
      DrawRowsPortable(rows, blit, mirror);
      break;
  }
}

}  // namespace raster

bool IndexedBlitPathAvailable(IndexedBlitPath path) {
  switch (path) {
    case IndexedBlitPath::kPlain:
    case IndexedBlitPath::kPortable:
      return true;
    case IndexedBlitPath::kAvx2:
      return raster::ProcessorHasAvx2Rows();
    case IndexedBlitPath::kAvx512:
      return raster::ProcessorHasAvx512Rows();
  }
  return false;
}

const char* IndexedBlitPathName(IndexedBlitPath path) {
  switch (path) {
    case IndexedBlitPath::kPlain:
      return "plain";
    case IndexedBlitPath::kPortable:
      return "portable";
    case IndexedBlitPath::kAvx2:
      return "avx2";
    case IndexedBlitPath::kAvx512:
      return "avx512";
  }
  return "plain";
}

namespace {

// The path itself when the processor runs it, else the best one below it.
IndexedBlitPath BestUpTo(IndexedBlitPath path) {
  for (int k = static_cast<int>(path); k > 0; --k)
    if (IndexedBlitPathAvailable(static_cast<IndexedBlitPath>(k)))
      return static_cast<IndexedBlitPath>(k);
  return IndexedBlitPath::kPlain;
}

}  // namespace

IndexedBlitPath ChooseIndexedBlitPath(const char* name) {
  if (name) {
    for (IndexedBlitPath path : kIndexedBlitPaths)
      if (std::strcmp(name, IndexedBlitPathName(path)) == 0) return BestUpTo(path);
  }
  return BestUpTo(IndexedBlitPath::kAvx512);
}

IndexedBlitPath ActiveIndexedBlitPath() { return raster::PathInForce(); }

IndexedBlitPath SetIndexedBlitPath(IndexedBlitPath path) {
  const IndexedBlitPath was = raster::PathInForce();
  raster::PathInForce() = BestUpTo(path);
  return was;
}
