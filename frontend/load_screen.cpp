#include "frontend/load_screen.h"

#include "frontend/frontend_stage.h"

int32_t LoadScreen() {
  if (SequenceState.step != kTitleLoadScreen || SubScreenState.active != 1) return -1;
  SubScreenState.active = 0;
  SubScreenState.step = 0;
  SubScreenState.next_frame_state = 2;
  return 0;
}

void DrawLoadScreen(uint16_t*) {}
