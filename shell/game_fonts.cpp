#include "shell/frame_state.h"

// The three game fonts are set up once the font engine exists.
void BuildGameFonts() {}
