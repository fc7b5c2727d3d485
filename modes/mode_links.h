// The start-up wiring of the floors: a lower floor that must reach a piece above it (the map
// view's overlays, the map engine's listeners, the party's life bar and monster units, the
// screen commands' bodies) does so through a short list the higher piece registers into. Every
// such registration is made here, once, before anything needs it.
#pragma once

// Registers every owner's handlers with the floor below it. Calling it again changes nothing.
void LinkSubsystems();
