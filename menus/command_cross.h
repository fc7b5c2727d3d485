// The command cross, the ability cross and the leader marker (least version until they are
// built: no marker is shown).
#pragma once

// The arrow marker over the leader.
void UpdateLeaderMarker();
