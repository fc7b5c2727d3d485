// The animations of the field's unit sprites: NPC and event animation files packed into the
// sprite engine's cells, the emotion marks, the per-tick placement of the party's, the NPCs' and
// the marks' sprites, the followers' walk on the leader's trail, and the release of it all.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kNpcAnimeCount = 48;
constexpr int32_t kEventAnimeCount = 16;
constexpr int32_t kFeelMarkCount = 16;
constexpr int32_t kNpcAnimeEntryCount = 128;
constexpr int32_t kFirstEventAnimeEntry = 96;

constexpr int32_t kPackedCellFirst = 1152;  // the packed animations start here
constexpr int32_t kFeelMarkCellFirst = 5136;
constexpr int32_t kNpcAnimeDataSlot = 86;   // entry i holds data slot 86 + i
constexpr int32_t kEventAnimeDataSlot = 182;
constexpr int32_t kFeelMarkDataSlot = 215;
constexpr int32_t kNpcSpriteInstance = 107;
constexpr int32_t kEventSpriteInstance = 171;
constexpr int32_t kFeelMarkInstance = 521;

// One packed animation: entries 2a and 2a + 1 are NPC animation a's two sets, entry 96 + e is
// event animation e.
struct NpcAnimeEntry {
  uint32_t loaded = 0;
  uint32_t first_cell = 0;  // relative to kPackedCellFirst
  uint32_t cell_count = 0;
};
extern std::array<NpcAnimeEntry, kNpcAnimeEntryCount> NpcAnimeSlot;
// The cells in use by packed animations; the loaded entries lie back to back from 0 to it.
extern uint32_t AnimeCellTotal;

struct FeelMarkRecord {
  uint32_t object = 0;  // party table record
  int32_t x_offset = 0;
  int32_t height_offset = 0;
  int32_t anime = 0;
};
extern std::array<FeelMarkRecord, kFeelMarkCount> FeelMark;

// Animation files. second: 0 the first set, 1 the second; monster: the monster-shaped file.
void LoadNpcAnime(int32_t a, int32_t number, int32_t letter, int32_t second, int32_t monster);
void LoadEventAnime(int32_t e, int32_t number);
// kind 0 the second set of field party slot n; 1 and 4 NPC animation n's first set, 2 and 5
// its second; 3 event animation n.
void UnloadNpcAnime(int32_t n, int32_t kind);
void TintAnimePalette(int32_t data_slot, int32_t level);

// Emotion marks.
void LoadFeelMarks();
void ClearFeelMarkSprites();
void ShowFeelMark(int32_t m, int32_t object, int32_t x_offset, int32_t height_offset,
                  int32_t anime, int32_t flags);
void StepFeelMark(int32_t m);

// Where an object's sprite is drawn on the screen; where a field pixel column and row are.
void FieldScreenPos(int32_t object, int32_t* x, int32_t* y);
int32_t FieldScreenX(int32_t pixel_x);
int32_t FieldScreenY(int32_t pixel_y);

// Once a field tick: the party's, the NPCs' and the marks' sprites follow their objects.
void UpdateFieldSprites();
// The followers walk on the leader's trail.
void UpdatePartyFollow();
// The followers' gaps back to their start (a new game).
void ResetPartyFollow();
void ResetPartyFieldUnits();
void ReloadFieldParty();

// The sprite operations behind the unit commands, by slot and unit kind (0 field party slot,
// 1 and 2 NPC slot, 3 event sprite).
constexpr int32_t kSpriteKindParty = 0, kSpriteKindNpc = 1, kSpriteKindNpc2 = 2,
                  kSpriteKindEvent = 3;
// The sprite instance of a slot of that kind, -1 when there is none.
int32_t UnitSpriteInstance(int32_t slot, int32_t kind);
void SetUnitSpriteAnimeNo(int32_t slot, int32_t kind, int32_t number);
void SetUnitSpriteMode(int32_t slot, int32_t kind, int32_t mode);
void SetUnitSpritePriority(int32_t slot, int32_t kind, int32_t priority);
// 1 while a stopping or holding animation has not reached its end.
int32_t IsUnitSpriteAnimating(int32_t slot, int32_t kind);
void SetUnitSpriteShown(int32_t slot, int32_t kind, int32_t shown);
void SetUnitSpriteShadow(int32_t slot, int32_t kind, int32_t on);
// extra 1: the second set, action state 6; 0: the first set, action state 0.
void SetUnitSpriteExtra(int32_t slot, int32_t kind, int32_t direction, int32_t extra);
// A party or NPC object back to standing.
void SetUnitSpriteIdle(int32_t slot, int32_t kind);

void ReleaseFieldAnimes(int32_t all);
void ReleasePartyAnimes(int32_t all);
void ReleaseAllFieldAnimes();
// Everything back to empty: entries, cell count, marks (tests and start-up).
void ResetNpcAnimations();
