#include "magic/spell_data.h"

void InitMagic() {}
void FreeMagicArt() {}
int32_t GetMagicCategory(int32_t) { return 0; }
