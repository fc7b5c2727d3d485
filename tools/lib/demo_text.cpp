/*
 * Converts UTF-8 labels to Big5 and paints each two-byte character into an 8-bit canvas, using one
 * glyph rasterizer per cell size. DemoTextWidth and DrawDemoText step through the bytes in the
 * same way, so a measured width matches the advance when drawing; change both together.
 */
#include "tools/lib/demo_text.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game_text.h"
#include "engine/font_engine.h"
#include "platform/glyph_raster.h"

namespace tools {
namespace {

// The rasterizers stay in a static map that owns them; callers only borrow the pointer. A face
// that failed to open stays there too, so it gives null again without another attempt.
platform::GlyphRasterizer* FaceAt(int32_t cell) {
  static std::map<int32_t, std::unique_ptr<platform::GlyphRasterizer>> faces;
  std::unique_ptr<platform::GlyphRasterizer>& face = faces[cell];
  if (!face) {
    face = std::make_unique<platform::GlyphRasterizer>();
    face->Open(FontBuilderFaceName(), cell);
  }
  return face->IsOpen() ? face.get() : nullptr;
}

void Put(const IndexedCanvas& c, int32_t x, int32_t y, uint8_t v) {
  if (x >= 0 && y >= 0 && x < c.width && y < c.height)
    c.px[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)] = v;
}

}  // namespace

int32_t DemoTextWidth(std::string_view utf8, int32_t cell) {
  const std::string& big5 = ToBig5(utf8).bytes();
  int32_t w = 0;
  for (size_t i = 0; i < big5.size(); ++i) {
    if (static_cast<uint8_t>(big5[i]) >= 0x81 && i + 1 < big5.size()) ++i;
    w += cell;
  }
  return w;
}

void DrawDemoText(const IndexedCanvas& canvas, int32_t x, int32_t y, std::string_view utf8,
                  int32_t cell, uint8_t ink, uint8_t edge) {
  platform::GlyphRasterizer* face = FaceAt(cell);
  if (!face || cell <= 0) return;
  const std::string& big5 = ToBig5(utf8).bytes();
  std::vector<uint8_t> box(static_cast<size_t>(cell) * static_cast<size_t>(cell));
  for (size_t i = 0; i < big5.size(); ++i, x += cell) {
    const uint8_t lead = static_cast<uint8_t>(big5[i]);
    // A single byte draws nothing, but the loop still advances x, leaving one blank cell as
    // DemoTextWidth counts it.
    if (lead < 0x81 || i + 1 >= big5.size()) continue;
    const uint8_t trail = static_cast<uint8_t>(big5[++i]);
    if (!face->Render(lead, trail, box, cell, cell)) continue;
    const auto inked = [&](int32_t gx, int32_t gy) {
      return gx >= 0 && gy >= 0 && gx < cell && gy < cell &&
             box[static_cast<size_t>(gy) * static_cast<size_t>(cell) + static_cast<size_t>(gx)];
    };
    // Runs one pixel past the box on each side, so ink touching the cell's border still gets its
    // edge.
    for (int32_t gy = -1; gy <= cell; ++gy)
      for (int32_t gx = -1; gx <= cell; ++gx) {
        if (inked(gx, gy))
          Put(canvas, x + gx, y + gy, ink);
        else if (edge && (inked(gx - 1, gy) || inked(gx + 1, gy) || inked(gx, gy - 1) || inked(gx, gy + 1)))
          Put(canvas, x + gx, y + gy, edge);
      }
  }
}

}  // namespace tools
