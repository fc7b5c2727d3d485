// The opening: the maker's logo, then a 102-second picture sequence timed to a CD-audio track,
// then the title. Any button held fades it out within a second (during the logo: on to the
// sequence proper).
#pragma once

#include <cstdint>

// 1 on the tick the opening has finished, else 0.
int32_t UpdateOpening();
// The opening's sub-states: start, run the cues, finish; 1 when finished.
int32_t OpeningMain();
// One step of the cue list, then the skip check; 1 when the opening is over.
int32_t RunOpeningCues();
void DrawOpeningScene(uint16_t* screen);

// Back to a fresh program's opening (tests).
void ResetOpening();
