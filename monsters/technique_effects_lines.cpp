#include "monsters/technique_effects_lines.h"

#include <algorithm>

#include "core/debug_messages.h"
#include "engine/display.h"
#include "engine/raster_lines.h"

MonsterTechLineTable MonsterTechLine{};

void AddMonsterTechLine(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        uint16_t colour, int32_t mode) {
  if (index < 0 || index >= kMonsterTechLineCount) {
    DebugMessage("monster technique line %d outside the table\n", index);
    return;
  }
  MonsterTechLineRecord& r = MonsterTechLine.lines[static_cast<size_t>(index)];
  r = {1, x1, y1, x2, y2, static_cast<uint8_t>(mode), colour};
  MonsterTechLine.any = 1;
}

void ClearMonsterTechLines(int32_t index) {
  if (index == -1) {
    for (MonsterTechLineRecord& r : MonsterTechLine.lines) r.active = 0;
    MonsterTechLine.any = 0;
    return;
  }
  if (index < 0 || index >= kMonsterTechLineCount) return;
  MonsterTechLine.lines[static_cast<size_t>(index)].active = 0;
}

int32_t CountMonsterTechLines() {
  return static_cast<int32_t>(std::count_if(MonsterTechLine.lines.begin(),
                                            MonsterTechLine.lines.end(),
                                            [](const MonsterTechLineRecord& r) { return r.active; }));
}

uint16_t PackMonsterTechColour(int32_t r, int32_t g, int32_t b) {
  const uint32_t red = static_cast<uint32_t>(std::clamp(r, 0, 255)) >> 3;
  const uint32_t green = static_cast<uint32_t>(std::clamp(g, 0, 255)) >> PixelFormat.GreenLoss;
  const uint32_t blue = static_cast<uint32_t>(std::clamp(b, 0, 255)) >> 3;
  return static_cast<uint16_t>((red << PixelFormat.RedPos) | (green << PixelFormat.GreenPos) |
                               blue);
}

int32_t BeamEnvelope(int32_t mode, int32_t i, int32_t n) {
  const int32_t h = std::max((n + 1) / 2, 1);
  const int32_t q = std::max((n + 1) / 4, 1);
  const int32_t big_n = n < 2 ? 1 : n;
  int32_t v = 0;
  if (i <= big_n / 2) {
    v = mode == 0 ? (i - big_n / 4) * 240 / q : mode == 1 ? (i + 1) * 240 / h : (i + 1) * 240 / q;
  } else {
    v = mode == 0   ? (3 * big_n / 4 - i) * 240 / q
        : mode == 1 ? (big_n - i) * 240 / h
                    : (big_n - i) * 240 / q;
  }
  return std::clamp(v, 0, 240);
}

void DrawMonsterTechOverlay(platform::Surface* surface) {
  if (!MonsterTechLine.any || !surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  const int32_t pitch = desc.pitch / 2;
  for (const MonsterTechLineRecord& r : MonsterTechLine.lines) {
    if (!r.active) continue;
    switch (r.mode) {
      case kLineAdd:
        DrawAddLine(desc.pixels, r.x1, r.y1, r.x2, r.y2, pitch, desc.height, r.colour, 0);
        break;
      case kLineSubtract:
        DrawSubLine(desc.pixels, r.x1, r.y1, r.x2, r.y2, pitch, desc.height, r.colour, 0);
        break;
      default:
        DrawLine16(desc.pixels, r.x1, r.y1, r.x2, r.y2, pitch, desc.height, r.colour, 0);
        break;
    }
  }
  UnlockSurface(surface);
}

bool RunMonsterTechLineEffect(MonsterTechKind) { return false; }
