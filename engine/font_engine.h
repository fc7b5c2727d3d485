#pragma once

void InitFontFace();
void FreeFonts();
