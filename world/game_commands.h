// The game commands 0x40-0xD3 of the script language: operand decoding and dispatch to the
// operations of the event runtime, with the commands' own waiting counters.
#pragma once

#include <cstdint>

// 1 at program start; 0 (the debug start dialog's boss-battle abort box) makes the
// boss-battle command skip its battle.
extern uint32_t BossBattleSwitch;

// 1 continue (the next instruction runs in the same tick), 0 yield. Opcodes outside
// 0x40-0xD3 yield without touching the program counter.
int32_t ExecScriptGameCommand(uint8_t opcode);

// The work units a game command counts against the tick's bound: 1 for most, many for those
// that load files or rebuild the field (a map change, pictures, animations, a camera path).
uint32_t GameCommandWork(uint8_t opcode);

// Operand readers over the current script context's code; each advances the cursor.
// A value operand: a kind byte, then 1, 2 or 4 bytes (zero-, sign-extended, unchanged); kind 0
// names a local variable whose value is the operand. Any width but 2 and 4 reads one byte.
int32_t ReadCommandOperand(uint32_t* cursor, int32_t width);
uint8_t ReadCommandByte(uint32_t* cursor);
// Copies the string into the 256-byte buffer and ends it with a zero byte.
void ReadCommandString(uint32_t* cursor, char* buffer);

// The counters of WaitTicks, WaitMs and BossBattle back to their start (a new program).
void ResetGameCommandCounters();
