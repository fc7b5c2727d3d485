#include "combat/damage_popups.h"

void ClearDamagePopups() {}
