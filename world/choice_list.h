// The choice list: up to eight framed 416x36 option bars of tagged text that slide in
// alternately from the right and the left; the player picks one with up/down and decide, or by
// clicking it. Also the measuring of a tagged text that sizes the yes/no popup.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_text.h"
#include "engine/display.h"
#include "engine/image_buf.h"

constexpr int32_t kChoiceBarCount = 8;
constexpr int32_t kChoiceBarWidth = 416;
constexpr int32_t kChoiceBarHeight = 36;
constexpr int32_t kChoiceBarX = 112;
constexpr uint8_t kChoiceMouseGroup = 1;

struct ChoiceListRecord {
  uint8_t ready = 0;
  uint8_t state = 0;  // 0 no choice shown, 1 sliding in, 2 ready
  std::array<int16_t, kChoiceBarCount> slide_step{};
  int16_t count = 0;
  int16_t cursor = 0;  // -1 none
  int16_t highlight = 0;
  std::array<ImageBuf, kChoiceBarCount> bars;
};
extern ChoiceListRecord ChoiceList;

// The distance of a bar from its rest position by slide step 0-8.
extern const std::array<int16_t, 9> ChoiceSlideOffsets;

// The rest position y of bar k of n.
int32_t ChoiceBarY(int32_t k, int32_t n);

void ClearChoices();
void AddChoiceBar(Big5View text);
// Ready (1 once every bar has slid in).
int32_t StepChoices();
int32_t IsChoiceListReady();
// The chosen bar, or -1 while none.
int32_t ChoiceInput();
void CloseChoices();
void DrawChoices(Surface* surface);

// The widest line in Big5 characters and the number of lines (1 + backslash-"n" pairs).
void MeasureTagText(Big5View text, int32_t* widest, int32_t* lines);
