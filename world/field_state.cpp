/*
 * Holds field mode's shared variables with their starting values, the small setters that check
 * what is stored, and the tear-down. Most variables are open to other code directly, while the
 * tick rate and key colour are reached through functions. The tick rate and FieldTickPeriod belong
 * together, so a new rate should go through SetFieldTickRate.
 */
#include "world/field_state.h"

#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/message_window.h"

uint32_t FieldModeState = kFieldModeStart;
uint32_t FieldSubMode = kFieldPlay;
uint32_t FieldTickPeriod = 0;
uint32_t FieldNextTick = 0;
int32_t FieldFrameDivisor = 1;
int32_t FieldDrawCount = 1;
int32_t FieldBorderClears = 0;
uint32_t FieldBackSurfaceKind = 2;
Surface* FieldBackSurface = nullptr;
std::array<uint32_t, 12> FunctionKeyLatch{};
int32_t FieldViewReleased = 0;
int32_t FieldInputLock = 0;
uint32_t FieldTickCount = 0;

void SetFieldSubMode(uint32_t value) { FieldSubMode = value; }
uint32_t GetFieldSubMode() { return FieldSubMode; }

namespace {
uint16_t g_field_key_colour = 0;
int32_t g_field_tick_rate = 30;
[[maybe_unused]] const bool kStateListed =
    ListGameState(FieldBackSurface, FieldBackSurfaceKind, FieldBorderClears, FieldDrawCount,
                  FieldFrameDivisor, FieldInputLock, FieldModeState, FieldNextTick, FieldSubMode,
                  FieldTickCount, FieldTickPeriod, FieldViewReleased, FunctionKeyLatch,
                  g_field_tick_rate, g_field_key_colour);
}  // namespace

// Always returns -1.
int32_t ExitFieldMode() {
  FreeWindowSheet();
  StopAllEvents();
  UnloadFieldMap();
  ReleaseAllFieldAnimes();
  FreeDigitSheet();
  return -1;
}

// The period is rounded down to whole milliseconds: 30 gives 33 and 60 gives 16. Until the first
// call the period is 0, although the rate already reads 30.
void SetFieldTickRate(int32_t rate) {
  if (rate <= 0) return;
  g_field_tick_rate = rate;
  FieldTickPeriod = static_cast<uint32_t>(1000 / rate);
}
int32_t GetFieldTickRate() { return g_field_tick_rate; }
uint16_t FieldKeyColour() { return g_field_key_colour; }
void SetFieldKeyColour(uint16_t colour) { g_field_key_colour = colour; }

// Kinds other than 1 and 2 are ignored, and FieldBackSurface itself is left unchanged.
void SelectFieldBackSurface(uint32_t kind) {
  if (kind == 1 || kind == 2) FieldBackSurfaceKind = kind;
}

// Repeats the initial values above, so a changed default must be changed in both places. It only
// assigns and frees nothing; releasing the map and sheets is ExitFieldMode's work.
void ResetFieldMode() {
  FieldModeState = kFieldModeStart;
  FieldSubMode = kFieldPlay;
  FieldTickPeriod = 0;
  FieldNextTick = 0;
  FieldFrameDivisor = 1;
  FieldDrawCount = 1;
  FieldBorderClears = 0;
  FieldBackSurfaceKind = 2;
  FieldBackSurface = nullptr;
  FunctionKeyLatch.fill(0);
  FieldViewReleased = 0;
  FieldInputLock = 0;
  FieldTickCount = 0;
  g_field_key_colour = 0;
  g_field_tick_rate = 30;
}

void LoadWindowSheet() { LoadImage8FromPac("grpdata.pac", "win.bmp", &WindowSheet); }
void FreeWindowSheet() { FreeImageBuf(&WindowSheet); }
