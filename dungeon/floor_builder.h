// Dungeon floors: the tint of a floor (least version until floor generation is built).
#pragma once

#include <cstdint>

// Sets the map tint and the sprites' global brightness to the same colour.
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b);
