// Which part of the game runs this frame: the value the frame state machine dispatches on; and
// which phase of its turn dungeon mode runs, the value its phase dispatcher reads. Kept on the
// ground floor so that every mode and subsystem can ask them or hand over to the next.
#pragma once

#include <cstdint>

enum GameStateValue : int32_t {
  kStateStartUp = 0,
  kStateOpening = 1,
  kStateTitle = 2,
  kStateFieldMapChange = 3,
  kStateField = 4,
  kStateWorldMap = 5,
  kStateDungeonPrepare = 6,
  kStateDungeon = 7,
  kStateEnding = 11,
  kStateShutdown = 12,
  kStateDebugDialog = 13,
};

// Sets the state; returns the one before.
int32_t SetGameState(int32_t state);
int32_t GetGameState();

// The turn state. Phases 8, 11, 16, 27 and above 33 have no handler.
enum DungeonPhaseId : int32_t {
  kPhaseCommand = 0,
  kPhaseTurn = 1,
  kPhaseStep = 2,
  kPhaseMonstersPlanStep = 3,
  kPhaseWalk = 4,
  kPhaseMonstersWalk = 5,
  kPhaseMonstersActStep = 6,
  kPhaseMonsterActionStep = 7,
  kPhaseBeginAction = 9,
  kPhaseAction = 10,
  kPhaseMonsters = 12,
  kPhaseMonsterAction = 13,
  kPhaseBeginCounter = 14,
  kPhaseCounter = 15,
  kPhaseUpStairs = 17,
  kPhaseDownStairs = 18,
  kPhaseChest = 19,
  kPhaseSwitch = 20,
  kPhaseBuildFloor = 21,
  kPhaseFadeOut = 22,
  kPhaseFadeIn = 23,
  kPhaseEscape = 24,
  kPhaseShop = 25,
  kPhaseStartBetFight = 26,
  kPhaseEndBetFight = 28,
  kPhaseStartFieldBattle = 29,
  kPhaseGameOver = 30,
  kPhaseFlashMembers = 31,
  kPhaseReturnToTitle = 32,
  kPhaseCountdownDeath = 33,
};

int32_t GetDungeonPhase();
// Stores the phase and returns the previous one.
int32_t SetDungeonPhase(int32_t phase);
