/*
 * Turns map files into the four cell layers of FieldMap and keeps the pictures, background mode
 * and tint that go with them. LoadFieldMap and LoadHomeBase both make a view buffer, load a
 * graphics set and then fill the layers through LoadEventMapFile; the home base goes on to lay
 * further map files over the result. DecodeFieldMapFile works on its own record, so FieldMap,
 * MapWidth and MapHeight change together on success. Loading does not paint the view: that is left
 * to RedrawFieldView, which needs both the buffer and the layers in place. The tint runs apart
 * from the map, one StepFieldTintFade call per tick.
 */
#include "core/state_registry.h"
#include "world/field_map_loader.h"

#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "party/base_rooms.h"
#include "world/map_composer.h"
#include "world/map_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/run_length.h"
#include "engine/bmp_picture.h"
#include "engine/color_cycle.h"
#include "engine/pac_archive.h"
#include "engine/sprite_engine.h"
#include "platform/files.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/map_view.h"

// LoadFieldMap does not set this, so it has to be kept in step with the loaded map separately.
int32_t CurrentMapNo = 0;

FieldMapRecord FieldMap;
ImageBuf FieldTileset;
FieldObjectSheetRecord FieldObjectSheet;
ImageBuf FieldBackground;
uint16_t FieldBgMode = 0;
uint16_t ParallaxFactor = 0;
uint16_t SeeThroughTile = 1;
uint16_t IrisRadius = 999;
std::vector<uint8_t> FieldViewBuffer;
FieldTintRecord FieldTint;
// The call runs during static initialisation, and the constant exists only to make it happen. It
// stands below the variables because a file's globals are initialised in the order they are
// written.
[[maybe_unused]] const bool kStateListed =
    ListGameState(CurrentMapNo, FieldBackground, FieldBgMode, FieldMap, FieldObjectSheet,
                  FieldTileset, FieldTint, FieldViewBuffer, IrisRadius, ParallaxFactor,
                  SeeThroughTile);

// clang-format off
const std::array<uint8_t, 256> FieldGraphicsSetTable = {
    3, 5, 5, 5, 5, 5, 5, 7, 7, 5,
    7, 7, 7, 10, 9, 10, 9, 10, 5, 5,
    10, 5, 6, 6, 11, 13, 13, 10, 4, 3,
    4, 6, 21, 19, 19, 22, 20, 15, 9, 7,
    9, 9, 9, 9, 9, 9, 16, 8, 8, 8,
    12, 12, 10, 2, 6, 6, 6, 18, 8, 17,
    3, 3, 4, 0, 1, 3, 3, 3, 2, 3,
    3, 3, 2, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 0, 0, 25, 0, 16, 3, 7,
    10, 3, 3, 3, 3, 3, 3, 3, 3, 3,
};  // maps 100-255: 0
// clang-format on

namespace {

constexpr const char* kMapArchive = "mapdata.pac";
constexpr const char* kGraphicsArchive = "grpdata.pac";
constexpr char kMapMagic[] = "MapEdit ";  // compared with its NUL

// The layer lengths are the differences of consecutive header offsets; the layers themselves
// are read one after another from byte 60. A difference that is negative or runs past the file
// is cut to what the file still holds, so a damaged header never reads outside the file.
template <typename T, typename Decode>
size_t DecodeLayer(std::span<const uint8_t> file, size_t* at, uint32_t first, uint32_t next,
                   std::vector<T>* layer, Decode decode) {
  // Taken in 64 bits so that a falling pair of offsets goes negative instead of wrapping: first
  // 100 and next 40 give -60, which becomes a length of 0.
  const int64_t wanted = static_cast<int64_t>(next) - static_cast<int64_t>(first);
  // Cannot wrap: at starts at the header size, which the file is known to reach, and grows by no
  // more than what is left.
  const size_t left = file.size() - *at;
  const size_t length = wanted <= 0 ? 0 : std::min(static_cast<size_t>(wanted), left);
  decode(std::span<T>(*layer), file.data() + *at, length);
  *at += length;
  return length;
}

// MapWidth and MapHeight stay as they are; FieldMapLoaded turns false because the layer sizes no
// longer match them.
void FreeLayers() { FieldMap = FieldMapRecord{}; }

// A map member of the archive; the player is told of one that cannot be read.
bool ReadMapMember(const char* name, std::vector<uint8_t>* out) {
  if (ReadPacMember(kMapArchive, name, out) > 0) return true;
  SayPacMemberUnusable(kMapArchive, name);
  return false;
}


// Set 3 loads "Fld003.bmp" as the tileset and "Obj003.msa" as the object set. The sheet record is
// then filled from the object set's first cell, so the animation has to be loaded before the cell
// is fetched.
void LoadFieldGraphics(int32_t set) {
  char name[32];
  std::snprintf(name, sizeof name, "Fld%03d.bmp", set);
  LoadImage8FromPac(kMapArchive, name, &FieldTileset);
  std::snprintf(name, sizeof name, "Obj%03d.msa", set);
  SPR_LoadAnime(kMapArchive, name, kFieldObjectSlot, kFieldObjectFirstCell);
  GraphicCell cell;
  SPR_GetGraphic(&cell, kFieldObjectFirstCell);
  // Cleared before the test, so a set that fails to load leaves null pixels, which the decoration
  // painter treats as transparent, and not the previous set's sheet.
  FieldObjectSheet = FieldObjectSheetRecord{};
  if (SPR_GetAnimeCount(kFieldObjectSlot) > 0 && cell.Pixels) {
    FieldObjectSheet.width = cell.PictureWidth;
    FieldObjectSheet.height = cell.PictureHeight;
    FieldObjectSheet.pixels = cell.Pixels;
    if (cell.Palette) std::copy_n(cell.Palette, 256, FieldObjectSheet.palette.begin());
  }
}

// 608 x 480 gives 291,840 bytes of index 0. The painting code refuses a buffer of another size.
void NewViewBuffer() {
  FieldViewBuffer.assign(static_cast<size_t>(kFieldViewBufferWidth) * kFieldViewBufferHeight, 0);
}

}  // namespace

bool FieldMapLoaded() {
  // Tested before the casts below, where a negative side would turn into a huge unsigned number.
  if (MapWidth <= 0 || MapHeight <= 0) return false;
  const size_t cells = static_cast<size_t>(MapWidth) * static_cast<size_t>(MapHeight);
  return FieldMap.tiles.size() == cells && FieldMap.objects.size() == cells &&
         FieldMap.collision.size() == cells && FieldMap.events.size() == cells;
}

int32_t DecodeFieldMapFile(std::span<const uint8_t> file, FieldMapRecord* out, int32_t* width,
                           int32_t* height) {
  // The length test comes first, so the comparison finds its bytes present. sizeof counts the
  // closing NUL, so 9 bytes are compared.
  if (file.size() < kMapHeaderSize || std::memcmp(file.data(), kMapMagic, sizeof kMapMagic) != 0)
    return kMapFileNotMap;
  ByteReader head(file);
  // Read as unsigned, so a negative size in the file shows up as a huge one and fails the limits
  // below. 2048 x 2048 is just allowed; 2049 x 2048 is not. A side of 0 passes and gives empty
  // layers, which FieldMapLoaded reports as no map.
  const uint32_t w = head.U32At(16);
  const uint32_t h = head.U32At(20);
  // A size the field cannot hold is refused like a file that is no map.
  if (w > static_cast<uint32_t>(kFieldMaxMapSide) || h > static_cast<uint32_t>(kFieldMaxMapSide) ||
      static_cast<uint64_t>(w) * h > kFieldMaxCells)
    return kMapFileNotMap;
  const size_t cells = static_cast<size_t>(w) * h;
  FieldMapRecord map;
  map.tiles.assign(cells, 0);
  map.objects.assign(cells, 0);
  map.collision.assign(cells, 0);
  map.events.assign(cells, 0);
  head.Seek(40);
  // A braced list is evaluated left to right, so the five reads follow the file's order. They
  // cover bytes 40 to 59, right up to the first layer.
  const uint32_t offsets[5] = {head.U32(), head.U32(), head.U32(), head.U32(), head.U32()};
  size_t at = kMapHeaderSize;
  // The four calls share the read position, so they have to stay in file order. Collision is the
  // one layer with byte cells and needs the byte decoder.
  DecodeLayer(file, &at, offsets[0], offsets[1], &map.tiles, DecodeRunsU16);
  DecodeLayer(file, &at, offsets[1], offsets[2], &map.objects, DecodeRunsU16);
  DecodeLayer(file, &at, offsets[2], offsets[3], &map.collision, DecodeRunsU8);
  DecodeLayer(file, &at, offsets[3], offsets[4], &map.events, DecodeRunsU16);
  *out = std::move(map);
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return kMapFileLoaded;
}

namespace {
// "Evt_063.map" ships as a loose file beside the archive, every other map is a member of it.
bool IsLooseMap(const char* file_name) { return std::strcmp(file_name, "Evt_063.map") == 0; }
std::string LooseMapName(const char* file_name) { return std::string("data_ud\\") + file_name; }

// The bytes of a map file; with `say`, the player is told of one that cannot be read (a save's
// map is only looked for, without a word).
bool ReadEventMapBytes(const char* file_name, std::vector<uint8_t>* file, bool say) {
  if (!IsLooseMap(file_name))
    return say ? ReadMapMember(file_name, file) : ReadPacMember(kMapArchive, file_name, file) > 0;
  const std::string loose = LooseMapName(file_name);
  // An empty file is treated like one that cannot be read.
  auto bytes = platform::ReadDataFileBytes(loose, kPacMaxUnpackedSize);
  if (bytes && !bytes->empty()) {
    *file = std::move(*bytes);
    return true;
  }
  if (say) SayDataFileUnusable(loose);
  return false;
}

// Pads to three digits: map 7 becomes "Evt_007.map". Taking the array by reference lets sizeof
// give its 32 bytes, where a pointer would not.
void EventMapName(int32_t map, char (&name)[32]) {
  std::snprintf(name, sizeof name, "Evt_%03d.map", map);
}
}  // namespace

// Reads the whole file but does not decode it, so 1 means readable, not that its contents are a
// valid map.
int32_t HasFieldMapFile(int32_t map) {
  if (map < 0) return 0;
  char name[32];
  EventMapName(map, name);
  std::vector<uint8_t> file;
  return ReadEventMapBytes(name, &file, false) ? 1 : 0;
}

int32_t LoadEventMapFile(const char* file_name) {
  // The old layers go before anything can fail, so a failed load leaves no map rather than the
  // previous one.
  FreeLayers();
  if (!file_name) return kMapFileMissing;
  std::vector<uint8_t> file;
  if (!ReadEventMapBytes(file_name, &file, true)) {
    DebugMessage("MapFileが無い");
    return kMapFileMissing;
  }
  // Decoded into locals first; the globals are set only after success, so the size and the layers
  // cannot disagree.
  int32_t w = 0, h = 0;
  FieldMapRecord map;
  if (DecodeFieldMapFile(file, &map, &w, &h) != kMapFileLoaded) {
    DebugMessage("MapFileじゃない");
    if (IsLooseMap(file_name))
      SayDataFileUnusable(LooseMapName(file_name));
    else
      SayArchiveMemberUnusable(kMapArchive, file_name, true);
    return kMapFileNotMap;
  }
  MapWidth = w;
  MapHeight = h;
  FieldMap = std::move(map);
  return kMapFileLoaded;
}

// Loads the common sprites, then the map's graphics set, then the layers. Map 34 has set 19 in the
// table, so it takes "Fld019.bmp" and "Obj019.msa" with "Evt_034.map". The result is that of the
// map file alone; a missing picture does not change it.
int32_t LoadFieldMap(int32_t map) {
  NewViewBuffer();
  SPR_LoadAnime(kGraphicsArchive, "grp006.MSA", kFieldCommonSlot, kFieldCommonFirstCell);
  // Numbers outside 0-255 use set 0, which keeps the table lookup in range.
  const int32_t set = (map >= 0 && map < 256) ? FieldGraphicsSetTable[static_cast<size_t>(map)] : 0;
  LoadFieldGraphics(set);
  char name[32];
  EventMapName(map, name);
  return LoadEventMapFile(name);
}

void LoadHomeBase() {
  NewViewBuffer();
  LoadFieldGraphics(kHomeBaseGraphicsSet);
  LoadHomeBaseMaps();
}

// Builds only the layers, so it can be run again after a room changes without reloading graphics.
// Later files overwrite earlier ones: the ground map first, then the stage additions, then the
// rooms.
void LoadHomeBaseMaps() {
  LoadEventMapFile("evt_073.map");
  // Stage 2 gets the first addition, stage 3 both.
  if (BaseStage >= 2) OverlayMapFile("evt_073a.map", 56, 12);
  if (BaseStage == 3) OverlayMapFile("evt_073b.map", 164, 8);
  for (size_t i = 0; i < BaseRoom.size(); ++i) {
    const int32_t f = BaseRoom[i].facility_id;
    // -1 marks a plot without a room; the ground map shows through there.
    if (f == -1) continue;
    char name[32];
    // Levels count from 1 in the record and from 0 in the file name: facility 2 at level 1 is
    // "home_0c.map". The room's index also picks its plot, so BaseRoom and BasePlotTable have to
    // keep the same order.
    std::snprintf(name, sizeof name, "home_%d%c.map", BaseRoom[i].level - 1, 'a' + f);
    OverlayMapFile(name, BasePlotTable[i].x, BasePlotTable[i].y);
  }
}

// Replaces all four layers of every cell covered, zeros included, so nothing of the map below
// shows through a part. A file that cannot be used leaves the map as it was. The view is not
// repainted here.
void OverlayMapFile(const char* file_name, int32_t ox, int32_t oy) {
  if (!file_name) return;
  std::vector<uint8_t> file;
  if (!ReadMapMember(file_name, &file)) {
    DebugMessage("MapFileが無い[%s]", file_name);
    return;
  }
  FieldMapRecord part;
  int32_t w = 0, h = 0;
  if (DecodeFieldMapFile(file, &part, &w, &h) != kMapFileLoaded) {
    DebugMessage("MapFileじゃない[%s]", file_name);
    SayArchiveMemberUnusable(kMapArchive, file_name, true);
    return;
  }
  if (!FieldMapLoaded()) return;  // nothing to lay it on
  for (int32_t j = 0; j < h; ++j) {
    // 64-bit sums keep a large offset from overflowing; cells that fall outside the map are
    // skipped, so a part may hang over an edge.
    const int64_t y = static_cast<int64_t>(oy) + j;
    if (y < 0 || y >= MapHeight) continue;
    for (int32_t i = 0; i < w; ++i) {
      const int64_t x = static_cast<int64_t>(ox) + i;
      if (x < 0 || x >= MapWidth) continue;
      // The part and the map have different row lengths. For a part 10 wide laid at (20, 108) on a
      // map 300 wide, cell (3, 2) is read from 23 and written to 110 * 300 + 23 = 33023.
      const size_t from = static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i);
      const size_t to =
          static_cast<size_t>(y) * static_cast<size_t>(MapWidth) + static_cast<size_t>(x);
      FieldMap.tiles[to] = part.tiles[from];
      FieldMap.objects[to] = part.objects[from];
      FieldMap.collision[to] = part.collision[from];
      FieldMap.events[to] = part.events[from];
    }
  }
}

// Drops the layers, pictures, sprites and colour cycles and puts the background mode back to
// plain. The tint, SeeThroughTile and CurrentMapNo are left alone.
void UnloadFieldMap() {
  FreeLayers();
  FieldViewBuffer = {};
  FreeImageBuf(&FieldTileset);
  for (int32_t i = kMapObjectPoolFirst; i < kMapObjectPoolFirst + kMapObjectPoolCount; ++i)
    SPR_FreeSpriteAnime(i);
  for (int32_t i = kChestInstanceFirst; i < kChestInstanceFirst + 64; ++i) SPR_FreeSpriteAnime(i);
  // UpdateMapObjects skips records that are not in use, so none of them asks for a sprite after
  // this.
  for (auto& record : MapObject) record.used = 0;
  SPR_FreeAnime(kFieldObjectSlot, 1);
  SPR_FreeAnime(kFieldCommonSlot, 1);
  FieldObjectSheet = FieldObjectSheetRecord{};
  RebuildOcclusionSprites(1);
  // SetFieldColorCycle passes a pointer into the tileset's palette; here each slot is given null
  // instead, as the tileset has been let go above.
  for (int32_t slot = 0; slot < kColorCycleSlotCount; ++slot) SetColorCycle(slot, 1, 0, nullptr);
  FreeImageBuf(&FieldBackground);
  ParallaxFactor = 0;
  FieldBgMode = 0;
  IrisRadius = 999;
  FieldViewReleased = 0;
}

// The lighter unload: layers, tileset and object set stay, and only the animated decorations'
// records are cleared. With the view buffer empty, the painting functions do nothing until a new
// one is made, as ImportFieldGraphics does.
void UnloadMapObjects() {
  for (int32_t i = kMapObjectPoolFirst; i < kMapObjectPoolFirst + kMapObjectPoolCount; ++i)
    SPR_FreeSpriteAnime(i);
  for (int32_t n = 0; n < kAnimatedDecorationCount; ++n) MapObject[static_cast<size_t>(n)] = {};
  RebuildOcclusionSprites(1);
  FieldViewBuffer = {};
  FieldViewReleased = 1;
}

void TakeFieldLayers(FieldMapRecord* out) {
  // A moved-from vector's contents are unspecified, so FreeLayers still has to clear the record.
  // With a null out the layers are simply dropped.
  if (out) *out = std::move(FieldMap);
  FreeLayers();
}

// Each null output is skipped, but the field lets go of its pictures all the same, so a caller
// passing null for one loses it.
void ExportFieldGraphics(ImageBuf* tileset, FieldObjectSheetRecord* object_sheet,
                         ImageBuf* background, int32_t* bg_mode, int32_t* parallax_factor,
                         int32_t* see_through_tile) {
  if (tileset) *tileset = FieldTileset;
  if (object_sheet) *object_sheet = FieldObjectSheet;
  if (background) *background = FieldBackground;
  if (bg_mode) *bg_mode = FieldBgMode;
  if (parallax_factor) *parallax_factor = ParallaxFactor;
  if (see_through_tile) *see_through_tile = SeeThroughTile;
  FreeImageBuf(&FieldTileset);
  // Only the pointer is dropped, because the pixels belong to the sprite engine. While it is null,
  // decorations paint nothing.
  FieldObjectSheet.pixels = nullptr;
  FreeImageBuf(&FieldBackground);
}

void ImportFieldGraphics(ImageBuf* tileset, FieldObjectSheetRecord* object_sheet,
                         ImageBuf* background, int32_t bg_mode, int32_t parallax_factor,
                         int32_t see_through_tile) {
  // Has to come before the redraw at the end, which paints only into a buffer of full size.
  NewViewBuffer();
  if (tileset) FieldTileset = std::move(*tileset);
  if (object_sheet) FieldObjectSheet = *object_sheet;
  if (background) FieldBackground = std::move(*background);
  FreeImageBuf(tileset);
  FreeImageBuf(background);
  FieldBgMode = static_cast<uint16_t>(bg_mode);
  ParallaxFactor = static_cast<uint16_t>(parallax_factor);
  SeeThroughTile = static_cast<uint16_t>(see_through_tile);
  RedrawFieldView(1);
}

// Corners are in 8-pixel units and both are inside the rectangle: x0 = 5 and x1 = 9 cover cells 2
// to 4. The value replaces the cell's wall bits instead of adding to them.
void FillCollisionRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t value) {
  if (!FieldMapLoaded()) return;
  const int32_t i0 = std::max(x0 / 2, 0), i1 = std::min(x1 / 2, MapWidth - 1);
  const int32_t j0 = std::max(y0 / 2, 0), j1 = std::min(y1 / 2, MapHeight - 1);
  for (int32_t j = j0; j <= j1; ++j)
    for (int32_t i = i0; i <= i1; ++i)
      FieldMap.collision[static_cast<size_t>(j) * static_cast<size_t>(MapWidth) +
                         static_cast<size_t>(i)] = static_cast<uint8_t>(value);
}

void SetFieldColorCycle(int32_t slot, int32_t first, int32_t count, int32_t delay, int32_t mode) {
  SetColorCycleRange(slot, first, count);
  // The palette is passed only when it has its full 256 entries; otherwise, as with no tileset
  // loaded, the cycle gets null.
  SetColorCycle(slot, delay, mode,
                FieldTileset.palette.size() == 256 ? FieldTileset.palette.data() : nullptr);
}

// The mode, factor and see-through tile are set before the picture is read, so they hold even when
// loading fails. Number 3 reads "bg03.bmp".
int32_t LoadParallaxBackground(int32_t number, int32_t factor, int32_t tile) {
  ParallaxFactor = static_cast<uint16_t>(factor);
  FieldBgMode = 1;
  SeeThroughTile = static_cast<uint16_t>(tile);
  FreeImageBuf(&FieldBackground);
  char name[32];
  std::snprintf(name, sizeof name, "bg%02d.bmp", number);
  return LoadImage8FromPac(kMapArchive, name, &FieldBackground);
}

void SetFieldIris(int32_t radius) {
  IrisRadius = static_cast<uint16_t>(radius);
  // Iris and parallax share one mode variable, so whichever was set last is in force.
  FieldBgMode = 2;
}

void StartFieldTintFade(int32_t red, int32_t green, int32_t blue, int32_t ticks, int32_t flag) {
  (void)flag;  // accepted by the scripts; the fade is the same either way
  // The fade starts from the colour now shown, so one begun in the middle of another goes on
  // without a jump.
  FieldTint.previous_red = FieldTint.red;
  FieldTint.previous_green = FieldTint.green;
  FieldTint.previous_blue = FieldTint.blue;
  FieldTint.target_red = static_cast<uint8_t>(red);
  FieldTint.target_green = static_cast<uint8_t>(green);
  FieldTint.target_blue = static_cast<uint8_t>(blue);
  // Kept in one byte, so ticks has to lie within 0-255.
  FieldTint.length = static_cast<uint8_t>(ticks);
  // A length of 0 means no fade is running, so the shortest fade is one tick.
  if (FieldTint.length == 0) FieldTint.length = 1;
  FieldTint.step = 0;
}

// With length 4, going from 128 to 0, successive calls give 128, 96, 64 and 32; the fifth finds
// length 0 and sets 0. The target is therefore reached one call after the counted steps. When
// idle, the same colour is sent again on each call.
void StepFieldTintFade() {
  FieldTintRecord& t = FieldTint;
  if (t.length != 0) {
    auto mix = [&](uint8_t target, uint8_t previous) {
      // The products are computed as int, so 255 * 255 fits before the division brings the result
      // back to a byte.
      return static_cast<uint8_t>((target * t.step + previous * (t.length - t.step)) / t.length);
    };
    t.red = mix(t.target_red, t.previous_red);
    t.green = mix(t.target_green, t.previous_green);
    t.blue = mix(t.target_blue, t.previous_blue);
    SetMapTintRaw(t.red, t.green, t.blue);
    if (++t.step >= t.length) {
      t.length = 0;
      t.step = 0;
    }
  } else {
    t.red = t.target_red;
    t.green = t.target_green;
    t.blue = t.target_blue;
    SetMapTintRaw(t.red, t.green, t.blue);
  }
  SPR_SetBright2(t.red, t.green, t.blue);
}

// Compares colours, not the step counter, so it stays 1 until the call that lands on the target. A
// fade to the colour already shown reports 0 throughout.
int32_t IsFieldTintFading() {
  const FieldTintRecord& t = FieldTint;
  return (t.red != t.target_red || t.green != t.target_green || t.blue != t.target_blue) ? 1 : 0;
}

void SetFieldPaletteLevel(int32_t level) { FieldTint.palette_level = static_cast<uint8_t>(level); }

// Resets only this module's variables; the sprite engine's slots and CurrentMapNo are not touched.
void ResetFieldMapState() {
  FreeLayers();
  FieldViewBuffer = {};
  FieldTileset = ImageBuf{};
  FieldObjectSheet = FieldObjectSheetRecord{};
  FieldBackground = ImageBuf{};
  FieldBgMode = 0;
  ParallaxFactor = 0;
  SeeThroughTile = 1;
  IrisRadius = 999;
  FieldTint = FieldTintRecord{};
}
