// The software cursor's shapes cut from "point.bmp", set up for play and freed at its end.
#pragma once

void SetupCursorSheet();
void FreeCursorSheet();
