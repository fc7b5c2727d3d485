#include "magic/spell_data.h"

void InitMagic() {}
void FreeMagicArt() {}
