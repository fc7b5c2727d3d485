/*
 * Draws the upper block of the character screen into the canvas pair fg_buf[1]/bg_buf[1] and
 * carries such pairs on to a destination. ComposeCharacterPage clears the foreground, lets
 * DrawPageFrame rebuild border and background, then adds bars, picture cells, numbers and text,
 * and can finish with PresentRegion. The foreground covers what lies below except where it holds
 * MenuKeyColor(); the background is blended, which is why shadows are drawn there. The member
 * shown comes from PRM1 of the status window's record. Both canvases must already have the
 * screen's size, or composing returns without drawing.
 */
#include "menus/character_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "core/game_text.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/font_engine.h"
#include "engine/raster_lines.h"
#include "magic/spell_data.h"
#include "menus/menu_windows.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"

void PresentRegion(int32_t x, int32_t y, int32_t w, int32_t h, const Canvas16 &fg,
                   const Canvas16 &bg, int32_t buffer_w, int32_t buffer_h) {
  constexpr size_t kScreenPixels = static_cast<size_t>(kMenuScreenWidth) * kMenuScreenHeight;
  if (MenuScreen.size() != kScreenPixels || w < 1 || h < 1) return;
  const bool full = buffer_w == kMenuScreenWidth && buffer_h == kMenuScreenHeight;
  // A screen-sized canvas shares coordinates with the screen, so region (41, 28) is read from (41,
  // 28); a smaller one is read from (0, 0).
  const int32_t sx = full ? x : 0, sy = full ? y : 0;
  // The source rectangle must lie inside the canvas.
  const int32_t cw = std::min(w, buffer_w - sx), ch = std::min(h, buffer_h - sy);
  // Only the right and bottom edges are clipped: a canvas 100 wide asked for 120 gives cw = 100. A
  // negative source position drops the whole call, before the backdrop is touched.
  if (cw < 1 || ch < 1 || sx < 0 || sy < 0) return;
  const size_t buffer_pixels = static_cast<size_t>(buffer_w) * buffer_h;
  uint16_t *screen = MenuScreen.data();
  // The backdrop goes down first because the next step blends with what is on the screen; without
  // it, presenting the same region repeatedly would blend over the previous result and grow
  // denser. It covers the full w x h, even where the canvas is smaller.
  if (BackdropSnapshot.size() == kScreenPixels)
    Blit16(screen, x, y, kMenuScreenWidth, kMenuScreenHeight, w, h, BackdropSnapshot.data(), x, y,
           kMenuScreenWidth, BlitOpaque);
  const uint32_t key = MenuKeyColor();
  if (bg.size() == buffer_pixels)
    BlendBlit16(screen, x, y, kMenuScreenWidth, kMenuScreenHeight, cw, ch, bg.data(), sx, sy,
                buffer_w, key);
  if (fg.size() == buffer_pixels)
    Blit16(screen, x, y, kMenuScreenWidth, kMenuScreenHeight, cw, ch, fg.data(), sx, sy, buffer_w,
           key);
}

void DrawSlantBar(const MenuCanvas &canvas, int32_t x, int32_t y, int32_t length, int32_t height) {
  if (!canvas.pixels) return;
  // Both ends move right with i, so the slant stays inside `length`: x = 232, length 88 and height
  // 6 give 232 to 314 in row 0 and 237 to 319 in row 5.
  for (int32_t i = 0; i < height; ++i)
    DrawGradientLine(canvas.pixels, x + i, y + i, x + length - height + i, y + i, canvas.width,
                     canvas.height, 0, 0, 255, 0, 255, 255);
}

void DrawSlantShadow(const MenuCanvas &canvas, int32_t x, int32_t y, int32_t length,
                     int32_t height) {
  if (!canvas.pixels) return;
  for (int32_t i = 0; i < height; ++i)
    DrawLine16(canvas.pixels, x + i, y + i, x + length - height + i, y + i, canvas.width,
               canvas.height, 0, 0);
}

void DrawLabelBar(uint16_t *fg, uint16_t *bg, int32_t x, int32_t y, int32_t canvas_w,
                  int32_t canvas_h, int32_t length, int32_t height) {
  // The bar is keyed from the foreground and stays solid; its shadow, two rows lower, sits in the
  // background and is blended when the pair is put on the screen.
  DrawSlantBar({canvas_w, canvas_h, fg}, x, y, length, height);
  DrawSlantShadow({canvas_w, canvas_h, bg}, x, y + 2, length, height);
}

void DrawPictureCell(uint16_t *dst, int32_t canvas_w, int32_t canvas_h, const ImageBuf &picture,
                     int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     const uint16_t *palette) {
  // A cell that crosses the picture's edge is refused, not clipped, so callers may pass a computed
  // column or row without checking it. The picture's own palette must have 256 entries even when
  // `palette` replaces it.
  if (!dst || picture.pixels.empty() || picture.palette.size() < 256 || sx < 0 || sy < 0 ||
      sx + w > picture.width || sy + h > picture.height)
    return;
  BlitIndexed(dst, x, y, canvas_w, canvas_h, w, h, picture.pixels.data(), sx, sy, picture.width,
              palette ? palette : picture.palette.data(), 0, nullptr);
}

void DrawClassLabel(uint16_t *dst, int32_t x, int32_t y, int32_t canvas_w, int32_t canvas_h,
                    int32_t row, int32_t style) {
  // -1 marks a style without a column. Rows are 16 pixels high, so row 3 starts at y = 48.
  const int32_t column = style == 2 ? 64 : style == 6 ? 144 : -1;
  if (column < 0 || row < 0) return;
  DrawPictureCell(dst, canvas_w, canvas_h, MenuConsImage, x, y, column, row * 16, 80, 16);
}

int32_t GaugeWidth(int32_t value, int32_t maximum, int32_t full) {
  if (maximum <= 0) return 0;  // a record without a maximum draws an empty gauge
  // Clamping first keeps a value above the maximum at the full width. Multiplying before dividing
  // keeps the fraction: 60 of 120 with full 74 gives 37. The division rounds down, so 1 of 100
  // gives 0.
  return std::clamp(value, 0, maximum) * full / maximum;
}

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr size_t kScreenPixels = static_cast<size_t>(kScreenW) * kScreenH;

// The drawers below pass data() together with the screen's dimensions, so a canvas of another size
// would be written out of bounds.
bool PageReady() { return fg_buf[1].size() == kScreenPixels && bg_buf[1].size() == kScreenPixels; }

void Tile(uint16_t *fg, int32_t sx, int32_t sy, int32_t x, int32_t y, int32_t w = 8, int32_t h = 8) {
  DrawPictureCell(fg, kScreenW, kScreenH, MenuPanelImage, x, y, sx, sy, w, h);
}

// A text field of the page's layout: right-aligned in `width` bytes.
void DrawField(int32_t x, int32_t y, int32_t slot, int32_t width, const char *text) {
  // The width is first printed into a format, 16 becoming "%16s". It counts bytes, and a Big5
  // character takes two, so a two-character word gets 12 blanks before it. Longer text is not
  // shortened to the width, only to the line buffer.
  char format[16];
  std::snprintf(format, sizeof format, "%%%ds", std::clamp(width, 1, 64));
  char line[kFontTextBytes];
  std::snprintf(line, sizeof line, format, text);
  DrawFontString(fg_buf[1].data(), x, y, kScreenW, kScreenH, slot, Big5View::FromBytes(line));
}

// The name of an equipped item (forged gear with its level), or the empty-slot word.
std::string SlotItemName(int32_t id, const char *empty) {
  // The word is converted to Big5 here because DrawField treats its text as Big5 bytes.
  if (id <= 0) return ToBig5(empty).bytes();
  return GetItemDisplayName(id);
}

void DrawKindIcon(int32_t id, int32_t x, int32_t y) {
  if (id <= 0) return;
  ItemData d;
  GetItemData(id, &d);
  // Kinds count from 1 and icons are 20 pixels wide, so kind 3 is read from x = 40. Items with
  // kItemPriceNone or a kind below 1 get no icon.
  if (d.price == kItemPriceNone || d.kind < 1) return;
  DrawPictureCell(fg_buf[1].data(), kScreenW, kScreenH, MenuItemMarks, x, y, (d.kind - 1) * 20, 0,
                  20, 20);
}

}  // namespace

int32_t CharacterScreenMember() { return RosterMemberAt(MenuWindow[kStatusTabWindow].PRM1); }

void SetPageFont(int32_t slot) {
  SetMenuFontColours(slot, MenuColour(255, 255, 255), MenuColour(96, 96, 96));
  ClearFontFlags(slot, kFontGradient);
}

void DrawCanvasPair(uint16_t *dst, int32_t pitch, int32_t height, const Canvas16 &fg,
                    const Canvas16 &bg, int32_t buffer_w, int32_t buffer_h, int32_t src_x,
                    int32_t src_y, int32_t w, int32_t h, int32_t x, int32_t y) {
  const size_t n = static_cast<size_t>(buffer_w) * buffer_h;
  // Unlike PresentRegion, this needs both canvases and restores no backdrop; the destination must
  // already hold what should show through.
  if (!dst || fg.size() != n || bg.size() != n) return;
  // The source rectangle stays inside the canvas.
  const int32_t sx = std::max(src_x, 0), sy = std::max(src_y, 0);
  // A source that starts left of or above the canvas loses that part, and the destination moves by
  // the same amount: src_x = -10 with w = 100 leaves at most 90 columns, drawn from x + 10.
  const int32_t cw = std::min(w - (sx - src_x), buffer_w - sx);
  const int32_t ch = std::min(h - (sy - src_y), buffer_h - sy);
  if (cw < 1 || ch < 1) return;
  const int32_t dx = x + (sx - src_x), dy = y + (sy - src_y);
  const uint32_t key = MenuKeyColor();
  BlendBlit16(dst, dx, dy, pitch, height, cw, ch, bg.data(), sx, sy, buffer_w, key);
  Blit16(dst, dx, dy, pitch, height, cw, ch, fg.data(), sx, sy, buffer_w, key);
}

void DrawPageFrame() {
  if (!PageReady()) return;
  uint16_t *fg = fg_buf[1].data();
  // The top edge has a step: it runs at y = 24 up to x = 280, a 32x24 piece leads down, and it
  // goes on at y = 40 from x = 312. The sides start at 28 and 44 so that their 8-pixel tiles end
  // at 180, where the bottom edge begins.
  Tile(fg, 0, 144, 40, 24);
  for (int32_t x = 48; x <= 272; x += 8) Tile(fg, 8, 144, x, 24);
  Tile(fg, 0, 176, 280, 24, 32, 24);
  for (int32_t x = 312; x <= 584; x += 8) Tile(fg, 8, 144, x, 40);
  Tile(fg, 16, 144, 592, 40);
  for (int32_t y = 28; y <= 172; y += 8) Tile(fg, 0, 152, 40, y);
  for (int32_t y = 44; y <= 172; y += 8) Tile(fg, 16, 152, 592, y);
  for (int32_t x = 48; x <= 584; x += 8) Tile(fg, 8, 160, x, 180);
  Tile(fg, 0, 160, 40, 180);
  Tile(fg, 16, 160, 592, 180);
  uint16_t *bg = bg_buf[1].data();
  GradientFillRect(bg, 40, 24, kScreenW, kScreenH, 560, 160, 0, 0, 255, 255, 255, 255);
  const uint16_t key = MenuKeyColor();
  // Cuts the step out of the background just filled, so nothing is blended above the lower part of
  // the top edge. The cut starts at x = 280 in row 0 and at 310 in row 15, following the slant. It
  // has to come after the fill.
  for (int32_t i = 0; i < 16; ++i)
    DrawLine16(bg, 280 + 2 * i, 24 + i, 608, 24 + i, kScreenW, kScreenH, key, 0);
}

void ComposeCharacterPage(int32_t flags) {
  const int32_t m = CharacterScreenMember();
  if (!PageReady() || m < 0) return;
  const PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
  uint16_t *fg = fg_buf[1].data();
  uint16_t *bg = bg_buf[1].data();
  SetPageFont(2);
  // Keyed drawing does not erase, so the last member's text and face are cleared first. Two
  // rectangles follow the stepped frame: 16 rows up to x = 280, then the full inner width from y =
  // 44.
  FillRect16(fg, 44, 28, kScreenW, kScreenH, 236, 16, MenuKeyColor());
  FillRect16(fg, 44, 44, kScreenW, kScreenH, 552, 140, MenuKeyColor());
  DrawPageFrame();
  // Each entry is x, y and length. The bars come after DrawPageFrame, whose background fill would
  // otherwise cover their shadows.
  constexpr std::array<std::array<int32_t, 3>, 7> kBars{{{232, 60, 88}, {324, 60, 128},
                                                          {456, 60, 136}, {240, 142, 168},
                                                          {240, 166, 168}, {424, 142, 168},
                                                          {424, 166, 168}}};
  for (const auto &b : kBars) DrawLabelBar(fg, bg, b[0], b[1], kScreenW, kScreenH, b[2], 6);
  const PixelTarget page{kScreenW, kScreenH, fg};
  DrawPictureCell(fg, kScreenW, kScreenH, MenuMarks, 240, 54, 0, 0, 16, 16);
  SetNumberFormat(10, 2, 0, 0);
  DrawNumber(page, 284, 49, r.stats.level, 0);
  DrawPictureCell(fg, kScreenW, kScreenH, MenuMarks, 328, 54, 16, 0, 32, 16);
  // The column follows the member record m, not the roster slot: record 2 reads from x = 96.
  DrawPictureCell(fg, kScreenW, kScreenH, MenuMarks, 372, 52, 48 * m, 48, 48, 16);
  DrawPictureCell(fg, kScreenW, kScreenH, MenuMarks, 452, 52, 48, 0, 16, 16);
  DrawClassLabel(fg, 496, 50, kScreenW, kScreenH, r.current_class, 6);
  DrawField(276, 132, 2, 16, SlotItemName(r.equipment[kEquipWeapon], "空手").c_str());
  DrawField(276, 156, 2, 16, SlotItemName(r.equipment[kEquipArmour], "未裝備").c_str());
  DrawField(460, 132, 2, 16, SlotItemName(r.equipment[kEquipAccessory], "未裝備").c_str());
  char spell[32] = {};
  // The equipped spell is stored one higher than the index GetMagicName takes, which leaves 0 for
  // an empty slot: a stored 31 asks for spell index 30.
  if (r.equipment[kEquipSpell] >= 1) GetMagicName(r.equipment[kEquipSpell] - 1, spell);
  DrawField(460, 156, 2, 16, r.equipment[kEquipSpell] >= 1 ? spell : ToBig5("未裝備").c_str());
  const ImageBuf &gauges = MenuWindow[kLifeBarWindow].image;
  DrawPictureCell(fg, kScreenW, kScreenH, gauges, 256, 88, 0, 0, 140, 32);
  const int32_t max_hp = GetMemberMaxHP(m), max_mp = GetMemberMaxMP(m);
  // The fills are drawn over the empty gauge picture, cropped to these widths; a width of 0 is
  // skipped.
  const int32_t hp_w = GaugeWidth(r.stats.hp, max_hp, 74), mp_w = GaugeWidth(r.stats.mp, max_mp, 75);
  if (hp_w > 0) DrawPictureCell(fg, kScreenW, kScreenH, gauges, 294, 90, 4, 32, hp_w, 17);
  if (mp_w > 0) DrawPictureCell(fg, kScreenW, kScreenH, gauges, 314, 107, 4, 72, mp_w, 10);
  SetNumberFormat(9, 3, 0, 0);
  DrawNumber(page, 400, 92, r.stats.hp, 2);
  DrawNumber(page, 427, 92, 0, -10);
  DrawNumber(page, 436, 92, max_hp, 2);
  DrawNumber(page, 400, 108, r.stats.mp, 2);
  DrawNumber(page, 427, 108, 0, -10);
  DrawNumber(page, 436, 108, max_mp, 2);
  std::array<uint16_t, 256> dim{};
  // With a short palette `dim` stays zero, but DrawPictureCell then refuses the lamps anyway.
  if (MenuMarks.palette.size() >= 256) AdjustPaletteRGB(dim.data(), MenuMarks.palette.data(), 72, 72, 72);
  for (int32_t i = 0; i < 9; ++i) {
    // Five lamps stand in the first row and four in the second: i = 6 lands at (504, 104). Each is
    // drawn dimmed, then again in full colour if lit.
    const int32_t x = i < 5 ? 488 + 16 * i : 488 + 16 * (i - 5), y = i < 5 ? 88 : 104;
    DrawPictureCell(fg, kScreenW, kScreenH, MenuMarks, x, y, 64 + 16 * i, 0, 16, 16, dim.data());
    // Lamp i stands for condition kCondPoison + i, so the pictures and the condition numbers must
    // keep the same order. Lamp 3 also lights for a cursed weapon.
    const bool lit = GetUnitCondition(kSideMember, m, kCondPoison + i) != 0 ||
                     (i == 3 && GetUnitCondition(kSideMember, m, kCondCursedWeapon) != 0);
    if (lit) DrawPictureCell(fg, kScreenW, kScreenH, MenuMarks, x, y, 64 + 16 * i, 0, 16, 16);
  }
  DrawKindIcon(r.equipment[kEquipWeapon], 244, 128);
  DrawKindIcon(r.equipment[kEquipArmour], 244, 152);
  DrawKindIcon(r.equipment[kEquipAccessory], 428, 128);
  if (r.equipment[kEquipSpell] >= 1)
    DrawPictureCell(fg, kScreenW, kScreenH, MenuItemMarks, 428, 152, 40, 0, 20, 20);
  char face_name[24];
  // Record 3 gives "FACE030.BMP". The picture is loaded for each compose and freed afterwards; if
  // loading fails, the face area stays cleared.
  std::snprintf(face_name, sizeof face_name, "FACE%02d0.BMP", m);
  ImageBuf face;
  if (LoadPacImage("grpdata.pac", face_name, &face) == 1)
    DrawPictureCell(fg, kScreenW, kScreenH, face, 48, 28, 0, 0, std::min(face.width, 176),
                    std::min(face.height, 156));
  FreeImageBuf(&face);
  if (flags & 1) PresentRegion(41, 28, 556, 156, fg_buf[1], bg_buf[1]);
}
