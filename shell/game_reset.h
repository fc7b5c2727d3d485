// The one reset of the game's state. Every table, record, machine and counter of the game is
// listed beside its definition (core/state_registry.h); this brings all of them back to their
// start-up values, freeing what play loaded on the way.
#pragma once

enum class GameReset {
  // As the program is before its first frame: nothing started or loaded, frame state 0. For a
  // program that runs the game more than once (a test, a replay run).
  kProgramStart,
  // What the title finds when play has ended (a return to the title, a game over, the end of
  // the ending): a game's state as the start-up leaves it, its subsystems started again in the
  // start-up's order. The program's own state lives on: the settings, the built fonts, the
  // window and display, the input devices, the sound device and the music window, the front
  // end's stage with the pictures it keeps, the debug start dialog and the typed words.
  kReturnToTitle,
};

void ResetGame(GameReset reset);
