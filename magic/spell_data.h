// The spells' data and the magic picture (least version until the spell data is built: nothing
// is loaded).
#pragma once

void InitMagic();
void FreeMagicArt();
