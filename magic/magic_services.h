// What the engine and the world call of magic and techniques.
#pragma once

void InitMagic();
void FreeMagicArt();
void LoadTechniqueCommonAnime();
void FreeTechniqueCommonAnime();
