// Putting the player's settings into effect once the configuration screen is closed with OK.
#pragma once

// Save, music on or off, the cursor and the key layout.
void ApplySettings();
