// The check that the one reset brings the whole game back: every variable of the game, found in
// the list the build writes beside each test program (tests/support/list_game_globals.sh), is
// copied when the program begins, and compared with that copy after a reset.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Takes the copy (once, before the first test; the harness asks for it).
void RememberGameVariablesAtStart();

// One line per variable of the game whose bytes differ from the copy: its name, the first
// byte that differs and whether the reset knows the variable. Empty when all are as they were.
// The few variables inside functions that hold what a function built once on first use (a
// conversion's memo, the font library, a processor switch) or the text it returns are not
// compared.
std::vector<std::string> GameVariablesChangedSinceStart();

}  // namespace testing_support
