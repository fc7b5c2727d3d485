// The sprite engine's four fixed tables (picture cells, loaded animation files, animation
// instances, sprites), the draw list in creation order, and the SPR_ functions that are the only
// way other code reaches them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/display.h"
#include "engine/image_buf.h"

constexpr int32_t kGraphicCount = 6144;
constexpr int32_t kUserGraphicFirst = 5632;  // cells 5632-6143 are the user area
constexpr int32_t kAnimeSlotCount = 1000;
constexpr int32_t kSprAnimeCount = 1024;
constexpr int32_t kPartsPerAnime = 16;
constexpr int32_t kSpriteCount = 16896;
constexpr int32_t kDirectSpriteFirst = kSprAnimeCount * kPartsPerAnime;  // 16384
constexpr int32_t kAnimePictureCount = 8;
constexpr int32_t kAnimeLoopDepth = 16;

// One picture cell: a rectangle of an 8-bit picture with its hot spot. The pixels and palette
// are borrowed from the picture's owner.
struct GraphicCell {
  int32_t HotX = 0;
  int32_t HotY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t SourceX = 0;
  int32_t SourceY = 0;
  const uint8_t* Pixels = nullptr;
  const uint16_t* Palette = nullptr;
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  uint16_t Mode = 0;
  uint8_t Red = 128;
  uint8_t Green = 128;
  uint8_t Blue = 128;
};

// One 12-byte animation command as stored in the file.
struct AnimeCommand {
  uint16_t Op;
  uint16_t A;
  uint16_t B;
  int16_t Dx;
  int16_t Dy;
  uint16_t UserCode;
};
static_assert(sizeof(AnimeCommand) == 12);

// One loaded animation file.
struct AnimeSlot {
  std::vector<uint16_t> CellsPerPattern;
  uint32_t AnimeCount = 0;  // 0: the slot holds nothing
  uint32_t CellCount = 0;
  uint32_t FirstCell = 0;
  std::vector<uint16_t> PatternStart;
  std::vector<uint16_t> CommandsPerAnime;
  std::vector<std::vector<AnimeCommand>> Commands;
  std::array<ImageBuf, kAnimePictureCount> Pictures;
};

// Instance flag bits.
constexpr uint16_t kAnimeEndMask = 0x3;
constexpr uint16_t kAnimeEndStop = 1;
constexpr uint16_t kAnimeEndHold = 2;
constexpr uint16_t kAnimeEndLoop = 3;
constexpr uint16_t kAnimeDoubleSpeed = 0x4;
constexpr uint16_t kAnimeReachedEnd = 0x8;
constexpr uint16_t kAnimePaused = 0x10;

// One animation instance; instance i owns sprites 16i to 16i + 15.
struct SprAnimeRecord {
  uint16_t Used = 0;
  uint16_t Visible = 0;
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Z = 0;
  uint8_t Layer = 0;
  std::array<uint8_t, kPartsPerAnime> Priority{};
  int16_t DataSlot = 0;
  int16_t AnimeNo = 0;
  uint16_t Flags = 0;
  int16_t DrawMode = 0;
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  int32_t ScaleX = 0;
  int32_t ScaleY = 0;
  int16_t LoopDepth = 0;
  std::array<int16_t, kAnimeLoopDepth> LoopReturn{};
  std::array<int16_t, kAnimeLoopDepth> LoopCount{};
  int16_t Tick = 0;
  int16_t Step = 0;
  int16_t SpriteCount = 0;
  // Set when the interpreter met a command it cannot run (invalid op, broken loop): the
  // instance keeps its picture and is not stepped until it is restarted.
  uint16_t Halted = 0;
};

struct SpriteRecord {
  uint16_t Used = 0;
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Z = 0;
  int16_t Cell = 0;
  uint32_t Show = 0;
  uint32_t DrawMode = 0;
  int32_t DestWidth = 0;
  int32_t DestHeight = 0;
  uint16_t Colour = 0;
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Priority = 0;
  uint8_t Layer = 0;
};

extern std::array<GraphicCell, kGraphicCount> GraphicTable;
extern std::array<AnimeSlot, kAnimeSlotCount> Anime;
extern std::array<SprAnimeRecord, kSprAnimeCount> SprAnime;
extern std::array<SpriteRecord, kSpriteCount> Sprite;

extern Surface* SpriteTargetSurface;
extern Rect SpriteClipRect;
struct SpriteBrightRecord {
  uint8_t Red = 128;
  uint8_t Green = 128;
  uint8_t Blue = 128;
};
extern SpriteBrightRecord SpriteBright;

// The draw list: every used sprite once, in the order it became used.
int32_t SpriteDrawListCount();
// Copies the list in order into out (which must hold SpriteDrawListCount() entries); returns
// the count.
int32_t CopySpriteDrawList(uint16_t* out);
// Empties the list and frees every sprite and instance record (start-up).
void ResetSpriteTables();

void SPR_SetTargetSurface(Surface* surface);
void SPR_SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void SPR_SetBright2(uint8_t red, uint8_t green, uint8_t blue);
void SPR_GetBright2(uint8_t* red, uint8_t* green, uint8_t* blue);

// Single sprites.
void SPR_SetSprite(int32_t s, int32_t x, int32_t y, int32_t cell, uint32_t show);
void SPR_SetSprite2(int32_t s, int32_t x, int32_t y, int32_t z, int32_t cell, uint32_t show);
void SPR_FreeSprite(int32_t s);
void SPR_SetSpriteDraw(int32_t s, uint32_t mode, int32_t dest_width, int32_t dest_height,
                       uint16_t colour);
void SPR_SetSpriteBright2(int32_t s, uint8_t red, uint8_t green, uint8_t blue);
void SPR_ShowSprite(int32_t s, uint32_t show);
void SPR_SetSpritePriority(int32_t s, uint8_t priority);
void SPR_SetSpriteLayer(int32_t s, uint8_t layer);
void SPR_GetSpriteRecord(int32_t s, SpriteRecord* out);

// Cells.
void SPR_SetUserGraphic(int32_t n, int32_t hot_x, int32_t hot_y, int32_t width, int32_t height,
                        int32_t source_x, int32_t source_y, const uint8_t* pixels,
                        const uint16_t* palette, int32_t picture_width, int32_t picture_height,
                        uint16_t mode, uint8_t red, uint8_t green, uint8_t blue);
void SPR_GetGraphic(GraphicCell* out, int32_t n);
void SPR_MoveAnimeCells(int32_t slot, int32_t new_first_cell);
void SPR_GetAnimeStepGraphic(GraphicCell* out, int32_t slot, int32_t anime, int32_t step);

// Animation slots (loading is in sprite_anime_file.h).
void SPR_FreeAnime(int32_t slot, int32_t free_instances);
uint32_t SPR_GetAnimeCount(int32_t slot);
int32_t SPR_GetAnimeLength(int32_t slot, int32_t anime);
int32_t SPR_GetAnimeCellCount(int32_t slot, int32_t anime, int32_t step);
int32_t SPR_GetAnimeCellIndex(int32_t slot, int32_t anime, int32_t step, int32_t k);
int32_t SPR_GetAnimeUserCode(int32_t slot, int32_t anime, int32_t step);

// Animation instances.
void SPR_SetSpriteAnime(int32_t i, int32_t x, int32_t y, int32_t slot, int32_t anime);
void SPR_SetSpriteAnime2(int32_t i, int32_t x, int32_t y, int32_t z, int32_t slot, int32_t anime);
void SPR_FreeSpriteAnime(int32_t i);
void SPR_CopySpriteAnime(int32_t j, int32_t i);
void SPR_SetSpriteAnimePos(int32_t i, int32_t x, int32_t y, int32_t anime);
void SPR_SetSpriteAnimePos2(int32_t i, int32_t x, int32_t y, int32_t z, int32_t anime);
void SPR_SetSpriteAnimeLocation(int32_t i, int32_t x, int32_t y, int32_t z);
void SPR_GetSpriteAnimePos(int32_t i, int32_t* x, int32_t* y, int32_t* anime);
void SPR_GetSpriteAnimePos2(int32_t i, int32_t* x, int32_t* y, int32_t* z, int32_t* anime);
void SPR_ChangeSpriteAnime(int32_t i, int32_t anime, uint16_t flags);
void SPR_RestartSpriteAnime(int32_t i);
void SPR_SetSpriteAnimeData(int32_t i, int32_t slot);
void SPR_SetSpriteAnimeFlags(int32_t i, uint16_t flags);
void SPR_GetSpriteAnimeFlags(int32_t i, uint16_t* flags);
void SPR_SetSpriteAnimeDoubleSpeed(int32_t i, int32_t on);
int32_t SPR_IsSpriteAnimeEnd(int32_t i);
int32_t SPR_GetSpriteAnimeNo(int32_t i, int32_t* anime);
int32_t SPR_GetSpriteAnimeStep(int32_t i);
int32_t SPR_GetSpriteAnimeTick(int32_t i);
int32_t SPR_GetSpriteAnimeFrames(int32_t i);
int32_t SPR_GetSpriteAnimeUserCode(int32_t i);
int32_t SPR_GetSpriteAnimeCellCount(int32_t i);
int32_t SPR_GetSpriteAnimeSpriteId(int32_t i, int32_t k);
void SPR_SetSpriteAnimeMode(int32_t i, int32_t mode);
void SPR_SetSpriteAnimeScale(int32_t i, int32_t scale_x, int32_t scale_y);
void SPR_SetSpriteAnimeBright(int32_t i, uint8_t value);
void SPR_SetSpriteAnimeBright2(int32_t i, uint8_t red, uint8_t green, uint8_t blue);
void SPR_SetSpriteAnimeLayer(int32_t i, uint8_t layer);
void SPR_SetSpriteAnimePriority(int32_t i, uint8_t priority);
void SPR_SetSpriteAnimePartPriority(int32_t i, int32_t k, uint8_t priority);
void SPR_ShowSpriteAnime(int32_t i, uint32_t show);

// The loaded file's command list of one animation, or null (with *count 0) when the slot or the
// animation does not exist. Shared by the interpreter and the getters.
const AnimeCommand* AnimeCommandsOf(int32_t slot, int32_t anime, int32_t* count);
