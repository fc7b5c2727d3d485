// Which path the sprite-sized indexed blits run on, and the portable one-pass rows every machine
// has: each pixel's byte read, looked up, combined with the destination and stored under the
// colour key in one loop, which the compiler unrolls and vectorises around the look-ups.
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

template <FusedKind kKind, bool kOpaque, bool kMirror>
void PortableRows(const ClippedRows& rows, const uint16_t* __restrict palette,
                  const BlendMasks& masks) {
  const BlendMasks m = masks;
  uint16_t* row = rows.dst;
  const uint8_t* src = rows.src;
  const int32_t w = rows.width;
  for (int32_t j = 0; j < rows.height; ++j) {
    uint16_t* __restrict d = row;
    const uint8_t* __restrict s = src;
    for (int32_t i = 0; i < w; ++i) {
      const uint8_t b = kMirror ? s[-i] : s[i];
      const uint16_t below = d[i];
      const uint16_t v = CombinePixel<kKind>(below, palette[b], m);
      d[i] = kOpaque ? v : Select(b, v, below);
    }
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
