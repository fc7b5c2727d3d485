// A checksum of the game's state: what a replay records once a second and checks when it is
// played again, so that the first second at which play goes another way is found.
#pragma once

#include <cstdint>

// Over the state of play: the story, the party and its bags, the map with its units and
// objects, the dungeon floor and its monsters, the running attack, spell and technique, the
// phases of the modes and the random generator. Times of the clock are left out, so a game
// played alike from another moment sums alike. Reading it changes nothing.
uint64_t GameStateSum();
