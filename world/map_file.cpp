#include "world/map_file.h"

#include <algorithm>
#include <cstring>

#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "engine/pac_archive.h"
#include "engine/sprite_tables.h"
#include "platform/files.h"
#include "world/map_composer.h"
#include "world/map_view.h"

TileMap CurrentTileMap;
TileMap PartTileMap;
int32_t MapWidth = 0;
int32_t MapHeight = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(CurrentTileMap, MapHeight, MapWidth, PartTileMap);

namespace {

// The size checks of both loaders: a head whose sizes the engine cannot hold is treated like
// a file that is no map.
bool SizesFit(const MapEditHeader& h) {
  if (h.width > 32767 || h.height > 32767) return false;
  return static_cast<uint64_t>(h.width) * h.height <= kMaxMapCells;
}

void AllocateLayers(const MapEditHeader& h, TileMap* map) {
  map->width = static_cast<int16_t>(h.width);
  map->height = static_cast<int16_t>(h.height);
  map->cell_width = 16;
  map->cell_height = 16;
  map->cell_count = h.width * h.height;
  size_t n = map->cell_count;
  map->tiles.assign(n, 0);
  map->objects.assign(n, 0);
  map->attrs.assign(n, 0);
  map->flags.assign(n, 0);
}

void DecodeLayer(TileMap* map, int layer, const uint8_t* src, size_t bytes) {
  switch (layer) {
    case 0: DecodeRle16(map->tiles, src, bytes); break;
    case 1: DecodeRle16(map->objects, src, bytes); break;
    case 2: DecodeRle8(map->attrs, src, bytes); break;
    default: DecodeRle16(map->flags, src, bytes); break;
  }
}

}  // namespace

bool ReadMapEditHeader(std::span<const uint8_t> b, MapEditHeader* out) {
  if (b.size() < kMapHeaderSize) return false;
  ByteReader r(b);
  MapEditHeader h{};
  std::memcpy(h.magic, r.Bytes(8).data(), 8);
  h.terminator = r.U8();
  std::memcpy(h.unused9, r.Bytes(7).data(), 7);
  h.width = r.U32();
  h.height = r.U32();
  std::memcpy(h.unused24, r.Bytes(4).data(), 4);
  h.field_word = r.U16();
  std::memcpy(h.unused30, r.Bytes(6).data(), 6);
  h.field_long = r.U32();
  for (int i = 0; i < 5; ++i) h.layer_offset[i] = r.U32();
  *out = h;
  return true;
}

bool IsMapEditMagic(const MapEditHeader& h) {
  return std::memcmp(h.magic, "MapEdit ", 8) == 0 && h.terminator == 0;
}

size_t DecodeRle16(std::span<uint16_t> dst, const uint8_t* src, size_t n) {
  // A trailing odd byte is no element.
  ByteReader r(src, n);
  size_t elements = n / 2;
  size_t out = 0;
  size_t i = 0;
  while (i < elements && out < dst.size()) {
    uint16_t v = r.U16At(2 * i);
    if (i + 2 < elements && r.U16At(2 * (i + 1)) == v) {
      size_t take = std::min<size_t>(r.U16At(2 * (i + 2)), dst.size() - out);
      std::fill_n(dst.begin() + static_cast<ptrdiff_t>(out), take, v);
      out += take;
      i += 3;
    } else {
      dst[out++] = v;
      i += 1;
    }
  }
  return out;
}

size_t DecodeRle8(std::span<uint8_t> dst, const uint8_t* src, size_t n) {
  ByteReader r(src, n);
  size_t out = 0;
  size_t i = 0;
  while (i < n && out < dst.size()) {
    uint8_t v = src[i];
    if (i + 3 < n && src[i + 1] == v) {
      size_t take = std::min<size_t>(r.U16At(i + 2), dst.size() - out);
      std::fill_n(dst.begin() + static_cast<ptrdiff_t>(out), take, v);
      out += take;
      i += 4;
    } else {
      dst[out++] = v;
      i += 1;
    }
  }
  return out;
}

int32_t LoadMapFromBytes(std::span<const uint8_t> file, TileMap* map) {
  MapEditHeader h{};
  if (!ReadMapEditHeader(file, &h) || !IsMapEditMagic(h) || !SizesFit(h)) {
    DebugMessage("マップファイルじゃないよ");
    return -1;
  }
  AllocateLayers(h, map);
  // Each layer is read from its own offset over the difference to the next one; what lies
  // outside the file is not there to read, and a layer whose end is before its start is empty.
  for (int layer = 0; layer < 4; ++layer) {
    size_t start = std::min<size_t>(h.layer_offset[layer], file.size());
    size_t end = std::min<size_t>(h.layer_offset[layer + 1], file.size());
    if (end > start) DecodeLayer(map, layer, file.data() + start, end - start);
  }
  return 1;
}

int32_t LoadMapFromPac(std::string_view archive, std::string_view member, TileMap* map) {
  std::vector<uint8_t> bytes;
  if (ReadPacMember(archive, member, &bytes) == 0) {
    DebugMessage("マップファイルが見つかりませんでした。(%.*s)",
                 static_cast<int>(member.size()), member.data());
    SayPacMemberUnusable(archive, member);
    return -2;
  }
  const int32_t loaded = LoadMapFromBytes(bytes, map);
  if (loaded != 1) SayArchiveMemberUnusable(archive, member, true);
  return loaded;
}

int32_t LoadMapFromFile(std::string_view file_name, TileMap* map) {
  auto bytes = platform::ReadDataFileBytes(file_name);
  if (!bytes) {
    DebugMessage("マップファイルが見つかりませんでした。(%.*s)",
                 static_cast<int>(file_name.size()), file_name.data());
    SayDataFileUnusable(file_name);
    return -2;
  }
  MapEditHeader h{};
  if (!ReadMapEditHeader(*bytes, &h) || !IsMapEditMagic(h) || !SizesFit(h)) {
    DebugMessage("マップファイルじゃないよ");
    SayDataFileUnusable(file_name);
    return -1;
  }
  AllocateLayers(h, map);
  // A loose file is read front to back: the layers follow the head one after another, each as
  // long as the difference of its offsets says.
  size_t at = kMapHeaderSize;
  for (int layer = 0; layer < 4; ++layer) {
    uint32_t a = h.layer_offset[layer];
    uint32_t b = h.layer_offset[layer + 1];
    size_t length = b > a ? b - a : 0;
    size_t start = std::min(at, bytes->size());
    size_t end = std::min(at + length, bytes->size());
    DecodeLayer(map, layer, bytes->data() + start, end - start);
    at += length;
  }
  return 1;
}

namespace {
void ReleaseLayers(TileMap* map) {
  map->tiles = {};
  map->objects = {};
  map->attrs = {};
  map->flags = {};
}
}  // namespace

void UnloadTileMap() {
  FreeMapViewBuffers();
  ReleaseLayers(&CurrentTileMap);
  ReleaseLayers(&PartTileMap);
  NotifyMapUnloaded();
  ReleaseMapAnimSlots();
  SPR_FreeAnime(kMapObjectAnimeSlot, 1);
  FreeMapPictures();
}
