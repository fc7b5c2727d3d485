// Using an item on a party member from the item menu (least version until the item use screens
// are built: the target panels show nothing).
#pragma once

// The item menu's panels while a target is chosen (STATE 2) and the item takes effect (STATE 3).
void DrawItemTargetPanels();
