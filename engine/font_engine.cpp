#include "engine/font_engine.h"

void InitFontFace() {}
void FreeFonts() {}
