// The damage popups and the effect-kill records (least version until they are built: there are
// no popups to clear).
#pragma once

void ClearDamagePopups();
