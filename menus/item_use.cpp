#include "menus/item_use.h"

void DrawItemTargetPanels() {}
