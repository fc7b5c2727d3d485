/*
 * Keeps the tables of cells, animation files, animation instances and sprites, and changes them by
 * number. An instance holds only position, look and playback state; its commands are looked up
 * through DataSlot and AnimeNo, and its parts are the sprites from 16i on. A sprite joins the draw
 * list when SPR_SetSprite2 first uses it and leaves it in SPR_FreeSprite, so Used and list
 * membership change together. Instance calls mostly go through UsedInstance, which gives null for
 * a free or out-of-range number. Cells only borrow pixels from a slot's pictures, so SPR_FreeAnime
 * has to sweep the cell table before it releases them.
 */
#include "engine/sprite_tables.h"

#include <algorithm>
#include <cstdint>

#include "core/debug_messages.h"
#include "core/state_registry.h"

std::array<GraphicCell, kGraphicCount> GraphicTable;
std::array<AnimeSlot, kAnimeSlotCount> Anime;
std::array<SprAnimeRecord, kSprAnimeCount> SprAnime;
std::array<SpriteRecord, kSpriteCount> Sprite;

Surface* SpriteTargetSurface = nullptr;
Rect SpriteClipRect{0, 0, 640, 480};
SpriteBrightRecord SpriteBright;

namespace {

// The draw list keeps creation order. Freeing a sprite leaves a hole that is squeezed out once
// holes outnumber the live entries, so the per-tick free-and-recreate of instance parts costs
// O(1) each instead of a walk and a shift of the whole list.
constexpr uint16_t kHole = 0xFFFF;
// Marks a sprite without a list entry. Slot 0 is a real position, so zero could not serve for
// this.
constexpr uint32_t kNotListed = 0xFFFFFFFF;
// Twice the sprite count: even with every sprite live there is room for as many holes, and a
// compaction of a full list always frees space.
constexpr size_t kListCapacity = 2 * kSpriteCount;

// Sprite numbers or kHole. Numbers end at 16895, so no sprite can be mistaken for the 0xFFFF of a
// hole.
std::array<uint16_t, kListCapacity> g_list_entries;
size_t g_list_size = 0;   // entries in use, holes included
int32_t g_list_live = 0;  // entries that are not holes
// Reverse index: for a listed sprite s, g_list_entries[g_list_slot[s]] == s. It lets a removal
// find its entry without a search. It is filled during static initialization, so no sprite counts
// as listed before the first append.
std::array<uint32_t, kSpriteCount> g_list_slot = [] {
  std::array<uint32_t, kSpriteCount> a{};
  a.fill(kNotListed);
  return a;
}();
[[maybe_unused]] const bool kStateListed =
    ListGameState(Anime, GraphicTable, SprAnime, Sprite, SpriteBright, SpriteClipRect,
                  SpriteTargetSurface, g_list_live, g_list_size, g_list_slot, g_list_entries);

// Closes the holes in place and keeps the order. The write position never passes the read
// position, so no entry is lost before it is read; each moved sprite gets its new slot.
// g_list_live stays as it is because only holes are dropped.
void CompactDrawList() {
  size_t w = 0;
  for (size_t r = 0; r < g_list_size; ++r) {
    uint16_t s = g_list_entries[r];
    if (s == kHole) continue;
    g_list_entries[w] = s;
    g_list_slot[s] = static_cast<uint32_t>(w);
    ++w;
  }
  g_list_size = w;
}

// Expects s to be in range and not listed yet; a second entry would leave the first one without a
// slot that points to it. At most kSpriteCount - 1 others can be live then, so a compaction of the
// full list leaves room for s.
void AppendToDrawList(int32_t s) {
  if (g_list_size == kListCapacity) CompactDrawList();
  g_list_entries[g_list_size] = static_cast<uint16_t>(s);
  g_list_slot[s] = static_cast<uint32_t>(g_list_size);
  ++g_list_size;
  ++g_list_live;
}

// Removes s when it stands in the list; returns whether it did.
bool RemoveFromDrawList(int32_t s) {
  uint32_t slot = g_list_slot[s];
  if (slot == kNotListed) return false;
  g_list_entries[slot] = kHole;
  g_list_slot[s] = kNotListed;
  --g_list_live;
  // Compacts when holes exceed live entries by more than 64. With 100 live entries, 264 in use
  // (164 holes) is still left alone and 265 (165 holes) is squeezed. The 64 keeps short lists from
  // being compacted on nearly every removal.
  if (g_list_size - static_cast<size_t>(g_list_live) > static_cast<size_t>(g_list_live) + 64)
    CompactDrawList();
  // A short list can lose its last live entry before the limit above is reached; with nothing but
  // holes left it can simply start again at 0.
  if (g_list_live == 0) g_list_size = 0;
  return true;
}

bool SpriteInRange(int32_t s) { return s >= 0 && s < kSpriteCount; }
bool CellInRange(int32_t n) { return n >= 0 && n < kGraphicCount; }
bool SlotInRange(int32_t slot) { return slot >= 0 && slot < kAnimeSlotCount; }
bool InstanceInRange(int32_t i) { return i >= 0 && i < kSprAnimeCount; }

// The common gate of the instance functions: null for a number out of range as well as for a free
// instance, so callers need one test only.
SprAnimeRecord* UsedInstance(int32_t i) {
  if (!InstanceInRange(i) || !SprAnime[i].Used) return nullptr;
  return &SprAnime[i];
}

// Rewinds playback of the same animation. Of the flags only kAnimeReachedEnd is cleared, so the
// end mode, double speed and pause survive; clearing Halted lets a halted instance be stepped
// again.
void Restart(SprAnimeRecord& a) {
  a.Tick = 0;
  a.Step = 0;
  a.LoopDepth = 0;
  a.Flags &= static_cast<uint16_t>(~kAnimeReachedEnd);
  a.Halted = 0;
}

// Null when the slot, the animation or the step does not exist. The getters rely on this, since an
// instance may still name a slot that has been emptied.
const AnimeCommand* CommandAt(int32_t slot, int32_t anime, int32_t step) {
  int32_t count = 0;
  const AnimeCommand* c = AnimeCommandsOf(slot, anime, &count);
  if (!c || step < 0 || step >= count) return nullptr;
  return &c[step];
}

// Starts an animation on instance i. A null z means that the caller gave none: a used instance
// then keeps its Z and a fresh one has 0.
void CreateInstance(int32_t i, int32_t x, int32_t y, const int32_t* z, int32_t slot,
                    int32_t anime) {
  if (!InstanceInRange(i)) return;
  SprAnimeRecord& a = SprAnime[i];
  // A used instance is reported but still taken over, and it keeps its draw mode, scale,
  // brightness, layer and priorities. Only a free one is cleared and given the neutral 128 values.
  if (a.Used) {
    DebugPrint("SPR_SetSpriteAnime: instance %d already used\n", i);
  } else {
    a = SprAnimeRecord{};
    a.Used = 1;
    a.DrawMode = 0;
    a.Red = a.Green = a.Blue = 128;
    a.Layer = 128;
    a.Priority.fill(128);
    a.Z = 0;
  }
  // An empty slot is only reported; the instance is set up all the same, and command lookups give
  // null until the slot holds something.
  if (!SlotInRange(slot) || Anime[slot].AnimeCount == 0)
    DebugPrint("SPR_SetSpriteAnime: slot %d holds nothing\n", slot);
  a.Visible = 1;
  a.Flags = kAnimeEndLoop;
  a.X = static_cast<int16_t>(x);
  a.Y = static_cast<int16_t>(y);
  if (z) a.Z = static_cast<int16_t>(*z);
  a.DataSlot = static_cast<int16_t>(slot);
  a.AnimeNo = static_cast<int16_t>(anime);
  a.Tick = a.Step = a.LoopDepth = 0;
  a.SpriteCount = kPartsPerAnime;
  a.Halted = 0;
}

}  // namespace

int32_t SpriteDrawListCount() { return g_list_live; }

// Leaves out the holes, so exactly g_list_live numbers are written, oldest first.
int32_t CopySpriteDrawList(uint16_t* out) {
  int32_t n = 0;
  for (size_t r = 0; r < g_list_size; ++r)
    if (g_list_entries[r] != kHole) out[n++] = g_list_entries[r];
  return n;
}

// Clears only the Used marks and the list bookkeeping. Old field values stay in the records until
// the next creation wipes them, and old list entries are out of reach once the size is 0. Cells
// and animation slots are not touched.
void ResetSpriteTables() {
  for (auto& a : SprAnime) a.Used = 0;
  for (auto& s : Sprite) s.Used = 0;
  g_list_size = 0;
  g_list_live = 0;
  g_list_slot.fill(kNotListed);
}

// Stores the pointer only; the surface stays the caller's.
void SPR_SetTargetSurface(Surface* surface) { SpriteTargetSurface = surface; }

void SPR_SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SpriteClipRect = Rect{left, top, right, bottom};
}

void SPR_SetBright2(uint8_t red, uint8_t green, uint8_t blue) {
  SpriteBright = SpriteBrightRecord{red, green, blue};
}

void SPR_GetBright2(uint8_t* red, uint8_t* green, uint8_t* blue) {
  if (red) *red = SpriteBright.Red;
  if (green) *green = SpriteBright.Green;
  if (blue) *blue = SpriteBright.Blue;
}

// ---- single sprites ----

void SPR_SetSprite2(int32_t s, int32_t x, int32_t y, int32_t z, int32_t cell, uint32_t show) {
  if (!SpriteInRange(s)) return;
  SpriteRecord& r = Sprite[s];
  // First use wipes the record, sets the neutral values and appends the sprite to the draw list. A
  // later call changes only position, cell and show, so brightness, priority, layer and draw mode
  // persist. For the same reason, values set on a free sprite are lost when it is created: create
  // first, then adjust.
  if (!r.Used) {
    r = SpriteRecord{};
    r.Used = 1;
    r.Red = r.Green = r.Blue = 128;
    r.Priority = 128;
    r.Layer = 128;
    AppendToDrawList(s);
  }
  r.X = static_cast<int16_t>(x);
  r.Y = static_cast<int16_t>(y);
  r.Z = static_cast<int16_t>(z);
  r.Cell = static_cast<int16_t>(cell);
  r.Show = show;
}

void SPR_SetSprite(int32_t s, int32_t x, int32_t y, int32_t cell, uint32_t show) {
  if (!SpriteInRange(s)) return;
  // Keeps the depth of a sprite in use; a free one may hold a stale Z from its last use, so it
  // starts at 0.
  int32_t z = Sprite[s].Used ? Sprite[s].Z : 0;
  SPR_SetSprite2(s, x, y, z, cell, show);
}

void SPR_FreeSprite(int32_t s) {
  if (!SpriteInRange(s)) return;
  // The list decides whether there is anything to free, so freeing a free sprite does nothing. The
  // next SPR_SetSprite2 then appends it at the end of the creation order.
  if (RemoveFromDrawList(s)) Sprite[s].Used = 0;
}

void SPR_SetSpriteDraw(int32_t s, uint32_t mode, int32_t dest_width, int32_t dest_height,
                       uint16_t colour) {
  if (!SpriteInRange(s)) return;
  Sprite[s].DrawMode = mode;
  Sprite[s].DestWidth = dest_width;
  Sprite[s].DestHeight = dest_height;
  Sprite[s].Colour = colour;
}

void SPR_SetSpriteBright2(int32_t s, uint8_t red, uint8_t green, uint8_t blue) {
  if (!SpriteInRange(s)) return;
  Sprite[s].Red = red;
  Sprite[s].Green = green;
  Sprite[s].Blue = blue;
}

void SPR_ShowSprite(int32_t s, uint32_t show) {
  if (SpriteInRange(s)) Sprite[s].Show = show;
}

void SPR_SetSpritePriority(int32_t s, uint8_t priority) {
  if (SpriteInRange(s)) Sprite[s].Priority = priority;
}

void SPR_SetSpriteLayer(int32_t s, uint8_t layer) {
  if (SpriteInRange(s)) Sprite[s].Layer = layer;
}

void SPR_GetSpriteRecord(int32_t s, SpriteRecord* out) {
  if (SpriteInRange(s) && out) *out = Sprite[s];
}

// ---- cells ----

void SPR_SetUserGraphic(int32_t n, int32_t hot_x, int32_t hot_y, int32_t width, int32_t height,
                        int32_t source_x, int32_t source_y, const uint8_t* pixels,
                        const uint16_t* palette, int32_t picture_width, int32_t picture_height,
                        uint16_t mode, uint8_t red, uint8_t green, uint8_t blue) {
  if (n < kUserGraphicFirst || n >= kGraphicCount) {
    DebugPrint("SPR_SetUserGraphic: cell %d is not a user cell\n", n);
    return;
  }
  // The values follow the field order of GraphicCell. Pixels and palette are stored as pointers,
  // not copied, so they must outlive the cell's use; SPR_FreeAnime clears them if they lie in a
  // picture it releases.
  GraphicTable[n] = GraphicCell{hot_x,  hot_y,         width,          height, source_x,
                                source_y, pixels,      palette,        picture_width,
                                picture_height, mode,  red,            green,  blue};
}

void SPR_GetGraphic(GraphicCell* out, int32_t n) {
  if (out && CellInRange(n)) *out = GraphicTable[n];
}

void SPR_MoveAnimeCells(int32_t slot, int32_t new_first_cell) {
  if (!SlotInRange(slot)) return;
  AnimeSlot& a = Anime[slot];
  // 64-bit, so that adding the count to either start cannot wrap before the range test.
  int64_t from = a.FirstCell;
  int64_t to = new_first_cell;
  int64_t count = a.CellCount;
  // Only the end of the cell table bounds the move; the user cells may be written over.
  if (to < 0 || to + count > kGraphicCount || from + count > kGraphicCount) {
    DebugPrint("SPR_MoveAnimeCells: cells %lld-%lld do not fit\n", static_cast<long long>(to),
               static_cast<long long>(to + count - 1));
    return;
  }
  // A move towards higher cells over an overlapping range copies from the top down, so every
  // cell is read before it is overwritten.
  auto src = GraphicTable.begin() + from;
  // For 5 cells moving from 100 to 103, cell 104 goes to 107 first and 100 to 103 last; an upward
  // copy would overwrite 103 before reading it. Old cells outside the new range keep their
  // contents.
  auto dst = GraphicTable.begin() + to;
  if (to > from)
    std::copy_backward(src, src + count, dst + count);
  else
    std::copy(src, src + count, dst);
  a.FirstCell = static_cast<uint32_t>(to);
}

void SPR_GetAnimeStepGraphic(GraphicCell* out, int32_t slot, int32_t anime, int32_t step) {
  const AnimeCommand* c = CommandAt(slot, anime, step);
  if (!c || !out) return;
  int64_t n = static_cast<int64_t>(Anime[slot].FirstCell) + c->B;
  // Leaves *out as it was when the cell lies beyond the table. The sum cannot be negative, as both
  // parts are unsigned.
  if (n < kGraphicCount) *out = GraphicTable[n];
}

// ---- animation slots ----

const AnimeCommand* AnimeCommandsOf(int32_t slot, int32_t anime, int32_t* count) {
  *count = 0;
  if (!SlotInRange(slot)) return nullptr;
  const AnimeSlot& a = Anime[slot];
  if (a.AnimeCount == 0 || anime < 0 || static_cast<uint32_t>(anime) >= a.AnimeCount)
    return nullptr;
  // Needs Commands to hold at least AnimeCount lists. The pointer goes into the slot's own vector
  // and is valid until that vector changes, as in SPR_FreeAnime. An animation without commands
  // gives count 0, so callers test the count before reading.
  const auto& list = a.Commands[anime];
  *count = static_cast<int32_t>(list.size());
  return list.data();
}

void SPR_FreeAnime(int32_t slot, int32_t free_instances) {
  if (!SlotInRange(slot)) return;
  AnimeSlot& a = Anime[slot];
  // No cell may keep pointing at the pictures about to be released: anything that borrowed
  // them (the slot's cells, copies left by a move, user cells) loses its pixels and draws
  // nothing.
  for (const ImageBuf& picture : a.Pictures) {
    if (picture.pixels.empty()) continue;
    // The ranges are compared as integers because ordering pointers into unrelated buffers has no
    // defined result. They are half open, and the palette's length is in bytes: 256 entries span
    // 512.
    auto lo = reinterpret_cast<uintptr_t>(picture.pixels.data());
    auto hi = lo + picture.pixels.size();
    auto plo = reinterpret_cast<uintptr_t>(picture.palette.data());
    auto phi = plo + picture.palette.size() * sizeof(uint16_t);
    for (GraphicCell& cell : GraphicTable) {
      auto p = reinterpret_cast<uintptr_t>(cell.Pixels);
      if (cell.Pixels && p >= lo && p < hi) cell.Pixels = nullptr;
      auto q = reinterpret_cast<uintptr_t>(cell.Palette);
      if (cell.Palette && q >= plo && q < phi) cell.Palette = nullptr;
    }
  }
  a.CellsPerPattern.clear();
  a.PatternStart.clear();
  a.CommandsPerAnime.clear();
  a.Commands.clear();
  // Must come after the sweep above, which needs the buffers' addresses and sizes while they are
  // still there.
  for (ImageBuf& picture : a.Pictures) FreeImageBuf(&picture);
  a.AnimeCount = 0;
  a.CellCount = 0;
  a.FirstCell = 0;
  // Without this, instances on the slot stay in use with their DataSlot unchanged, and a file
  // loaded into the slot later would supply their commands.
  if (free_instances) {
    for (int32_t i = 0; i < kSprAnimeCount; ++i)
      if (SprAnime[i].Used && SprAnime[i].DataSlot == slot) SPR_FreeSpriteAnime(i);
  }
}

uint32_t SPR_GetAnimeCount(int32_t slot) { return SlotInRange(slot) ? Anime[slot].AnimeCount : 0; }

int32_t SPR_GetAnimeLength(int32_t slot, int32_t anime) {
  int32_t count = 0;
  AnimeCommandsOf(slot, anime, &count);
  return count;
}

// Operand B of the command picks the pattern; a B past the file's patterns gives 0, the same as a
// missing command.
int32_t SPR_GetAnimeCellCount(int32_t slot, int32_t anime, int32_t step) {
  const AnimeCommand* c = CommandAt(slot, anime, step);
  if (!c || c->B >= Anime[slot].CellsPerPattern.size()) return 0;
  return Anime[slot].CellsPerPattern[c->B];
}

int32_t SPR_GetAnimeCellIndex(int32_t slot, int32_t anime, int32_t step, int32_t k) {
  const AnimeCommand* c = CommandAt(slot, anime, step);
  if (!c || c->B >= Anime[slot].PatternStart.size()) return 0;
  // With FirstCell 100, a pattern start of 7 and k = 2 this is cell 109. FirstCell is added at
  // each call, so the result follows SPR_MoveAnimeCells.
  return static_cast<int32_t>(Anime[slot].FirstCell) + Anime[slot].PatternStart[c->B] + k;
}

int32_t SPR_GetAnimeUserCode(int32_t slot, int32_t anime, int32_t step) {
  const AnimeCommand* c = CommandAt(slot, anime, step);
  return c ? c->UserCode : 0;
}

// ---- animation instances ----

void SPR_SetSpriteAnime(int32_t i, int32_t x, int32_t y, int32_t slot, int32_t anime) {
  CreateInstance(i, x, y, nullptr, slot, anime);
}

void SPR_SetSpriteAnime2(int32_t i, int32_t x, int32_t y, int32_t z, int32_t slot,
                         int32_t anime) {
  CreateInstance(i, x, y, &z, slot, anime);
}

void SPR_FreeSpriteAnime(int32_t i) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  a->Used = 0;
  // A SpriteCount of -1 stands for all 16 parts; other values are held to 0..16 so that the loop
  // cannot reach the next instance's sprites. Parts that were never created are skipped by
  // SPR_FreeSprite.
  int32_t n = a->SpriteCount == -1 ? kPartsPerAnime : std::clamp<int32_t>(a->SpriteCount, 0, 16);
  for (int32_t k = 0; k < n; ++k) SPR_FreeSprite(kPartsPerAnime * i + k);
}

// Copies instance i to j: position, animation, playback state and flags. Draw mode, scale,
// brightness, layer and priorities are not copied, so j keeps its own. No sprite records are
// copied.
void SPR_CopySpriteAnime(int32_t j, int32_t i) {
  if (!InstanceInRange(j) || !InstanceInRange(i)) return;
  SprAnimeRecord& dst = SprAnime[j];
  const SprAnimeRecord& src = SprAnime[i];
  if (!src.Used) {
    dst.Used = 0;
    return;
  }
  dst.Used = 1;
  dst.Visible = src.Visible;
  dst.X = src.X;
  dst.Y = src.Y;
  dst.Z = src.Z;
  dst.DataSlot = src.DataSlot;
  dst.AnimeNo = src.AnimeNo;
  dst.Step = src.Step;
  dst.Tick = src.Tick;
  dst.LoopDepth = src.LoopDepth;
  dst.LoopReturn = src.LoopReturn;
  dst.LoopCount = src.LoopCount;
  dst.Flags = src.Flags;
  dst.SpriteCount = src.SpriteCount;
  dst.Halted = src.Halted;
}

void SPR_SetSpriteAnimePos2(int32_t i, int32_t x, int32_t y, int32_t z, int32_t anime) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  a->X = static_cast<int16_t>(x);
  a->Y = static_cast<int16_t>(y);
  a->Z = static_cast<int16_t>(z);
  // Restarts only on a change of animation, so a caller can pass the same number every tick while
  // moving the instance. The number is narrowed before the comparison because AnimeNo holds the
  // narrowed value.
  if (a->AnimeNo != static_cast<int16_t>(anime)) {
    Restart(*a);
    a->AnimeNo = static_cast<int16_t>(anime);
  }
}

void SPR_SetSpriteAnimePos(int32_t i, int32_t x, int32_t y, int32_t anime) {
  SprAnimeRecord* a = UsedInstance(i);
  if (a) SPR_SetSpriteAnimePos2(i, x, y, a->Z, anime);
}

void SPR_SetSpriteAnimeLocation(int32_t i, int32_t x, int32_t y, int32_t z) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  a->X = static_cast<int16_t>(x);
  a->Y = static_cast<int16_t>(y);
  a->Z = static_cast<int16_t>(z);
}

void SPR_GetSpriteAnimePos(int32_t i, int32_t* x, int32_t* y, int32_t* anime) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  if (x) *x = a->X;
  if (y) *y = a->Y;
  if (anime) *anime = a->AnimeNo;
}

void SPR_GetSpriteAnimePos2(int32_t i, int32_t* x, int32_t* y, int32_t* z, int32_t* anime) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  if (x) *x = a->X;
  if (y) *y = a->Y;
  if (z) *z = a->Z;
  if (anime) *anime = a->AnimeNo;
}

// Starts from the first step even when the number is unchanged. The flags are replaced as a whole,
// so double speed, pause and the reached-end mark last only if they are in the new value.
void SPR_ChangeSpriteAnime(int32_t i, int32_t anime, uint16_t flags) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  a->AnimeNo = static_cast<int16_t>(anime);
  a->Flags = flags;
  a->Tick = a->Step = a->LoopDepth = 0;
  a->Halted = 0;
}

void SPR_RestartSpriteAnime(int32_t i) {
  if (SprAnimeRecord* a = UsedInstance(i)) Restart(*a);
}

void SPR_SetSpriteAnimeData(int32_t i, int32_t slot) {
  SprAnimeRecord* a = UsedInstance(i);
  // Setting the current slot again does not disturb playback. A different slot rewinds it but
  // keeps AnimeNo and Flags.
  if (!a || a->DataSlot == static_cast<int16_t>(slot)) return;
  a->Tick = a->Step = a->LoopDepth = 0;
  a->Halted = 0;
  a->DataSlot = static_cast<int16_t>(slot);
}

void SPR_SetSpriteAnimeFlags(int32_t i, uint16_t flags) {
  if (SprAnimeRecord* a = UsedInstance(i)) a->Flags = flags;
}

void SPR_GetSpriteAnimeFlags(int32_t i, uint16_t* flags) {
  SprAnimeRecord* a = UsedInstance(i);
  if (a && flags) *flags = a->Flags;
}

void SPR_SetSpriteAnimeDoubleSpeed(int32_t i, int32_t on) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  if (on)
    a->Flags |= kAnimeDoubleSpeed;
  else
    a->Flags &= static_cast<uint16_t>(~kAnimeDoubleSpeed);
}

int32_t SPR_IsSpriteAnimeEnd(int32_t i) {
  SprAnimeRecord* a = UsedInstance(i);
  return a && (a->Flags & kAnimeReachedEnd) ? 1 : 0;
}

// A free instance gives -1 both as the result and in *anime, whereas the position getters leave
// their outputs untouched.
int32_t SPR_GetSpriteAnimeNo(int32_t i, int32_t* anime) {
  SprAnimeRecord* a = UsedInstance(i);
  int32_t v = a ? a->AnimeNo : -1;
  if (anime) *anime = v;
  return v;
}

int32_t SPR_GetSpriteAnimeStep(int32_t i) {
  SprAnimeRecord* a = UsedInstance(i);
  return a ? a->Step : -1;
}

int32_t SPR_GetSpriteAnimeTick(int32_t i) {
  SprAnimeRecord* a = UsedInstance(i);
  return a ? a->Tick : 0;
}

int32_t SPR_GetSpriteAnimeUserCode(int32_t i) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return 0;
  const AnimeCommand* c = CommandAt(a->DataSlot, a->AnimeNo, a->Step);
  return c ? c->UserCode : 0;
}

int32_t SPR_GetSpriteAnimeCellCount(int32_t i) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return 0;
  return SPR_GetAnimeCellCount(a->DataSlot, a->AnimeNo, a->Step);
}

int32_t SPR_GetSpriteAnimeSpriteId(int32_t i, int32_t k) {
  if (!UsedInstance(i)) return -1;
  // Part 2 of instance 3 is sprite 50. The number is computed whether or not that sprite is in
  // use.
  return kPartsPerAnime * i + k;
}

void SPR_SetSpriteAnimeMode(int32_t i, int32_t mode) {
  if (SprAnimeRecord* a = UsedInstance(i)) a->DrawMode = static_cast<int16_t>(mode);
}

void SPR_SetSpriteAnimeScale(int32_t i, int32_t scale_x, int32_t scale_y) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  // Setting a scale also switches the draw mode; a later SPR_SetSpriteAnimeMode changes the mode
  // but keeps the scale values.
  a->DrawMode = 2;
  a->ScaleX = scale_x;
  a->ScaleY = scale_y;
}

void SPR_SetSpriteAnimeBright2(int32_t i, uint8_t red, uint8_t green, uint8_t blue) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) {
    DebugPrint("SPR_SetSpriteAnimeBright: instance %d is free\n", i);
    return;
  }
  a->Red = red;
  a->Green = green;
  a->Blue = blue;
}

void SPR_SetSpriteAnimeBright(int32_t i, uint8_t value) {
  SPR_SetSpriteAnimeBright2(i, value, value, value);
}

void SPR_SetSpriteAnimeLayer(int32_t i, uint8_t layer) {
  if (SprAnimeRecord* a = UsedInstance(i)) a->Layer = layer;
}

void SPR_SetSpriteAnimePriority(int32_t i, uint8_t priority) {
  if (SprAnimeRecord* a = UsedInstance(i)) a->Priority.fill(priority);
}

void SPR_SetSpriteAnimePartPriority(int32_t i, int32_t k, uint8_t priority) {
  SprAnimeRecord* a = UsedInstance(i);
  if (a && k >= 0 && k < kPartsPerAnime) a->Priority[k] = priority;
}

void SPR_ShowSpriteAnime(int32_t i, uint32_t show) {
  SprAnimeRecord* a = UsedInstance(i);
  if (!a) return;
  a->Visible = static_cast<uint16_t>(show);
  // Writes to the part sprites at once as well as to the instance. A part that is free now gets
  // its Show from SPR_SetSprite2 when it is created.
  for (int32_t k = 0; k < kPartsPerAnime; ++k) Sprite[kPartsPerAnime * i + k].Show = show;
}
