// The ending: sixteen pictures cross-fade while the staff credits scroll up over them to the
// ending music; after 153 s the last picture rests with a closing strip and mark, and from 156 s
// a button fades out to the title.
#pragma once

#include <array>
#include <cstdint>

struct EndingPictureTime {
  int32_t start_ms;
  int32_t slot;
};
struct StaffRollEntry {
  uint32_t start_ms;
  int16_t slot;
  int16_t x_offset;
};
extern const std::array<EndingPictureTime, 16> EndingPictureTimes;
extern const std::array<StaffRollEntry, 23> StaffRollTable;

// 1 on the tick the ending has finished, else 0.
int32_t UpdateEnding();
int32_t EndingMain();
// 1 when the ending is over.
int32_t RunStaffRoll();
void DrawEndingScene(uint16_t* screen);

// Back to a fresh program's ending (tests).
void ResetEnding();
