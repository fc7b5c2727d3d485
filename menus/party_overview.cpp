#include "menus/party_overview.h"

#include "menus/menu_windows.h"

int32_t TogglePartyOverview() { return ToggleWindowWithoutScreen(kPartyOverviewWindow); }
void PartyOverviewInput(const PadState &held, const PadState &pressed) {
  WindowWithoutScreenInput(held, pressed);
}
