/*
 * Decodes and runs the game-specific commands of an event script, one opcode per call, for the
 * current script context. ExecScriptGameCommand reads the operands through a private cursor, hands
 * them to the game function behind the command, and returns 1 to let the script run on or 0 to
 * stop it for now. The program counter is written only when a command is finished, so a waiting
 * command returns 0 with the counter untouched and is decoded afresh on the next visit. Waits that
 * must count visits or time between visits keep their progress in counters shared by the whole
 * module. GameCommandWork gives the weight of an opcode against the instruction bound of a tick.
 */
#include "world/game_commands.h"

#include <cstring>

#include "core/byte_reader.h"
#include "core/state_registry.h"
#include "platform/clock.h"
#include "world/event_host.h"
#include "world/event_pictures.h"
#include "world/event_triggers.h"
#include "world/game_variables.h"
#include "world/message_commands.h"
#include "world/party_script_commands.h"
#include "world/screen_commands.h"
#include "world/screen_effect_commands.h"
#include "world/script_opcodes.h"
#include "world/sound_commands.h"
#include "world/transfers.h"

// Nonzero lets BossBattle run its field battle. With 0 the command skips the battle but still
// hides the life bars and moves on.
uint32_t BossBattleSwitch = 1;

namespace {

// Visits made so far to the WaitTicks command in progress. It belongs to no particular context, so
// a wait cut off midway leaves its count here until ResetGameCommandCounters clears it.
uint32_t g_wait_ticks_counter = 0;
// Clock reading at the first visit to WaitMs. Zero is a legal reading, so g_wait_ms_started, not
// this value, tells whether a wait is running.
uint32_t g_wait_ms_start = 0;
bool g_wait_ms_started = false;
// Visits to BossBattle since the last time it got past its delay; it runs from 0 to 3 between
// visits.
uint32_t g_boss_battle_counter = 0;
// The constant exists for its initialiser, which makes the ListGameState call during static
// initialisation. A new counter that outlives one call belongs in this list as well as in
// ResetGameCommandCounters.
[[maybe_unused]] const bool kStateListed =
    ListGameState(BossBattleSwitch, g_wait_ms_start, g_wait_ms_started, g_wait_ticks_counter,
                  g_boss_battle_counter);

// Script coordinates are in 8-pixel units; sums wrap as the 32-bit arithmetic they are.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Multiplying in 64 bits first avoids signed overflow, which C++ leaves undefined; 268435456 comes
// out as -2147483648.
int32_t Times8(int32_t v) { return Wrap(int64_t{v} * 8); }
// An expression of 254 means no face picture.
int32_t FaceExpression(int32_t e) { return e == 254 ? 256 : e; }

// Each read moves the cursor, so reads must happen in the order the bytes lie in the script.
// Separate declarators are evaluated left to right, but the arguments of one call are not, so a
// call may contain at most one read. The context's ProgramCounter stays on the opcode until
// Continue or Yield.
struct Operands {
  ScriptContext& c;
  uint32_t cursor;
  // A literal of width 1 is unsigned, 0 to 255, while widths 2 and 4 are signed. These ranges hold
  // for literals only: a value taken from a script variable is passed on without being narrowed,
  // so even V1 can return a negative or large number.
  int32_t V1() { return ReadCommandOperand(&cursor, 1); }
  int32_t V2() { return ReadCommandOperand(&cursor, 2); }
  int32_t V4() { return ReadCommandOperand(&cursor, 4); }
  uint8_t B() { return ReadCommandByte(&cursor); }
  // The buffer must hold 256 bytes. It is returned so that the read can stand directly in an
  // argument list, and a second read into the same buffer replaces the first text.
  char* S(char* buffer) {
    ReadCommandString(&cursor, buffer);
    return buffer;
  }
  // A string operand that the player reads: a script's texts are Big5 bytes.
  Big5View Text(char* buffer) { return Big5View::FromBytes(S(buffer)); }
  // The variable number comes from B, as a raw byte. Reading it with V1 could fetch the content of
  // a variable instead of naming the one to write.
  void Store(uint8_t var, int32_t value) { WriteScriptVariable(c, var, value); }
  // Flow: advance behind the last operand and go on, or yield.
  int32_t Continue() {
    // For a command without operands the cursor is just one past the opcode, so this steps to the
    // next instruction.
    c.ProgramCounter = cursor;
    return 1;
  }
  // Finishes the command but still stops the script for now. A bare return 0 differs in that it
  // leaves ProgramCounter on the opcode, which makes the same command run again.
  int32_t Yield() {
    c.ProgramCounter = cursor;
    return 0;
  }
};

}  // namespace

// Drops any wait in progress, so that the next WaitTicks, WaitMs or BossBattle starts from the
// beginning. BossBattleSwitch is a setting and not progress, and keeps its value.
void ResetGameCommandCounters() {
  g_wait_ticks_counter = 0;
  g_wait_ms_start = 0;
  g_wait_ms_started = false;
  g_boss_battle_counter = 0;
}

// The weights are integer quotients of the tick's bound, so kScriptInstructionsPerTick has to be
// at least 4096; below that an ordinary command would weigh 0 and no longer count. With a bound
// that is a multiple of 4096, one heavy command weighs as much as 64 ordinary ones.
uint32_t GameCommandWork(uint8_t opcode) {
  // Commands that load, free or rebuild pictures, sounds, units or maps: at most 64 fit in one
  // tick's bound, however cheap the rest of the tick is.
  constexpr uint32_t kHeavy = kScriptInstructionsPerTick / 64;
  // Any other game command changes game state that the frame then acts on: at most 4096 a tick,
  // so that a loop of them cannot hold a tick for long. The machine's own instructions weigh 1.
  constexpr uint32_t kCommand = kScriptInstructionsPerTick / 4096;
  switch (static_cast<ScriptOp>(opcode)) {
    case ScriptOp::RunScriptFile:
    case ScriptOp::ChangeMap:
    case ScriptOp::EnterBaseMap:
    case ScriptOp::OverlayMap:
    case ScriptOp::LoadParallaxBackground:
    case ScriptOp::MoveCameraPath:
    case ScriptOp::ReloadPartySprites:
    case ScriptOp::LoadUnitAnime:
    case ScriptOp::LoadNpcAnimeSecond:
    case ScriptOp::LoadMonsterKinds:
    case ScriptOp::UnloadNpcAnime:
    case ScriptOp::LoadFeelMarks:
    case ScriptOp::ClearFeelMarks:
    case ScriptOp::RegisterPc:
    case ScriptOp::RegisterNpc:
    case ScriptOp::RegisterNpcMonster:
    case ScriptOp::UnregisterUnit:
    case ScriptOp::RegisterEventSprite:
    case ScriptOp::RefreshFieldView:
    case ScriptOp::JumpViewTo:
    case ScriptOp::ShowMessageFace:
    case ScriptOp::ChangeFace:
    case ScriptOp::SetTextFace:
    case ScriptOp::RunFacility:
    case ScriptOp::RunSlotMachine:
    case ScriptOp::BossBattle:
    case ScriptOp::OpenEventPictures:
    case ScriptOp::CloseEventPictures:
    case ScriptOp::LoadEventPicture:
    case ScriptOp::LoadEventPictureHiColour:
    case ScriptOp::FreeEventPicture:
    case ScriptOp::FreeEventPictureHiColour:
    case ScriptOp::EventPictureTransition:
    case ScriptOp::TransferToMoveScreen:
    case ScriptOp::TransferToDungeon:
    case ScriptOp::PlayBgm:
    case ScriptOp::StopBgm:
    case ScriptOp::PlayVoice:
    case ScriptOp::ReleaseVoiceChannel:
    case ScriptOp::PlaySoundOnChannel:
    case ScriptOp::ReleaseSoundChannel:
    case ScriptOp::SetPartyMember:
    case ScriptOp::SetEventPictureFullScreen:
    case ScriptOp::SetupMonsterBetArena:
    case ScriptOp::ShowMonsterBetResult:
      return kHeavy;
    // Opcodes not listed above get the lighter weight, so a new command that loads or rebuilds
    // resources must be added to the list to be bounded as heavy.
    default:
      return kCommand;
  }
}

// An operand is a kind byte followed by a value of the given width. Kind 0 makes the value a
// variable number, any other kind makes it a literal: at width 1 the bytes 0, 5 yield the content
// of variable 5, and 1, 5 yield 5. The cursor moves by 1 + width, that is 2, 3 or 5 bytes.
int32_t ReadCommandOperand(uint32_t* cursor, int32_t width) {
  const ScriptContext* c = CurrentScriptContext();
  // Without a context the cursor does not move, and the caller sees a 0 like any other operand.
  if (!c || !cursor) return 0;
  const uint32_t at = *cursor;
  const uint8_t kind = ScriptCodeByte(*c, at);
  // The instruction was checked to lie inside the code; past its end the reader gives 0.
  ByteReader code(c->Code);
  int32_t value;
  // Adding in size_t keeps a position near the top of the 32-bit range from wrapping to the start
  // of the code where size_t is 64 bits wide.
  if (width == 2) {
    value = code.I16At(at + size_t{1});
  } else if (width == 4) {
    value = code.I32At(at + size_t{1});
  } else {
    // Any other width is read as one byte, and width is set to match because the cursor advance
    // below uses it.
    width = 1;
    value = code.U8At(at + size_t{1});
  }
  *cursor = at + 1 + static_cast<uint32_t>(width);
  // A negative number read as a variable turns into a huge unsigned one in the cast below, -1 into
  // 4294967295, and so falls under the out-of-range rule.
  if (kind != 0) return value;
  // A variable number outside 0-47 reads 0 (reported by the reader).
  return ReadScriptVariable(*c, static_cast<uint32_t>(value));
}

// Reads a bare byte with no kind byte before it, as used for destination variables and fixed
// flags. Mixing this up with a width 1 operand shifts the rest of the command by one byte.
uint8_t ReadCommandByte(uint32_t* cursor) {
  const ScriptContext* c = CurrentScriptContext();
  if (!c || !cursor) return 0;
  return ScriptCodeByte(*c, (*cursor)++);
}

// A string is stored as a length byte and then that many bytes, without a terminator. The length
// reaches 255, so with the added zero the buffer needs 256 bytes. A string of 3 bytes moves the
// cursor by 4.
void ReadCommandString(uint32_t* cursor, char* buffer) {
  const ScriptContext* c = CurrentScriptContext();
  if (!buffer) return;
  // Done before the other checks, so that a caller without a context or cursor gets an empty
  // string and not stale bytes.
  buffer[0] = 0;
  if (!c || !cursor) return;
  const uint32_t length = ScriptCodeByte(*c, *cursor);
  for (uint32_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(ScriptCodeByte(*c, *cursor + 1 + i));
  buffer[length] = 0;
  *cursor += 1 + length;
}

// Returns 1 when the script may go straight on and 0 when it must stop for now. With no context,
// or an opcode outside the game range, it returns 0 and changes nothing. A repeated command reads
// its operands again on each visit, so an operand taken from a variable follows later changes of
// that variable.
int32_t ExecScriptGameCommand(uint8_t opcode) {
  ScriptContext* cp = CurrentScriptContext();
  if (!cp || opcode < kFirstGameCommand || opcode > kLastGameCommand) return 0;
  // ProgramCounter stands on the opcode byte, so the operands start one byte later.
  Operands o{*cp, cp->ProgramCounter + 1};
  // One buffer serves the strings of all cases; its size is the most ReadCommandString can write.
  char s[256];
  const ScriptOp op = static_cast<ScriptOp>(opcode);
  switch (op) {
    case ScriptOp::SetGameVar: {
      int32_t index = o.V1();
      int32_t value = o.V4();
      // The mask folds the index into 0-255: 256 from a variable becomes 0 and -1 becomes 255.
      GameVariables[static_cast<uint32_t>(index) & 255] = value;
      return o.Continue();
    }
    case ScriptOp::GetGameVar: {
      int32_t index = o.V1();
      uint8_t var = o.B();
      o.Store(var, GameVariables[static_cast<uint32_t>(index) & 255]);
      return o.Continue();
    }
    case ScriptOp::RunScriptFile:
      // The script has been replaced; its block 0 runs from the next tick.
      RunScriptFile(o.S(s));
      // Continue or Yield must not be used here, as either would set ProgramCounter to a position
      // counted in the old script.
      return 0;
    case ScriptOp::ChangeMap: ChangeMap(o.V1()); return o.Continue();
    case ScriptOp::EnterBaseMap: EnterBaseMap(); return o.Continue();
    case ScriptOp::OverlayMap: {
      o.S(s);
      int32_t x = o.V4(), y = o.V4();
      OverlayMapCmd(s, x, y);
      return o.Continue();
    }
    case ScriptOp::FillCollisionRect: {
      int32_t x1 = o.V4(), y1 = o.V4(), x2 = o.V4(), y2 = o.V4(), v = o.V1();
      FillCollisionRectCmd(x1, y1, x2, y2, v);
      return o.Continue();
    }
    case ScriptOp::SetColorCycle: {
      int32_t slot = o.V1(), first = o.V1(), count = o.V1(), delay = o.V1(), mode = o.V1();
      SetFieldColorCycleCmd(slot, first, count, delay, mode);
      return o.Continue();
    }
    case ScriptOp::LoadParallaxBackground: {
      int32_t picture = o.V1(), factor = o.V1(), tile = o.V1();
      LoadParallaxBackgroundCmd(picture, factor, tile);
      return o.Continue();
    }
    case ScriptOp::SetFieldIris: SetFieldIrisCmd(o.V1()); return o.Continue();
    case ScriptOp::SetMapCenter: SetMapCenter(o.V1()); return o.Continue();
    // The script names the point where the leader should appear, and the camera is set back from
    // it by 288 and 240 pixels, which are the 36 and 30 units of the leader's offset in the field
    // walk. Height lifts the picture, so it comes off y. For x 50, y 40, z 2 the camera goes to
    // 112, 64 with height 16.
    case ScriptOp::SetCamera: case ScriptOp::MoveCamera: {
      int32_t x = o.V4(), y = o.V4(), z = o.V4();
      int32_t cx = Wrap(int64_t{x} * 8 - 288), cy = Wrap(int64_t{y} * 8 - 240 - int64_t{z} * 8);
      if (op == ScriptOp::SetCamera) {
        SetFieldCameraCmd(cx, cy, Times8(z));
      } else {
        // Only the moving form carries a speed operand; reading it for SetCamera would swallow the
        // start of the next instruction. Mode 2 is the value of kCameraModeGlide.
        int32_t speed = o.V1();
        StartCameraMoveCmd(cx, cy, Times8(z), 2, speed, nullptr);
      }
      return o.Continue();
    }
    // The same placement with the operands already in pixels: 400, 320, 16 gives the camera
    // position 112, 64.
    case ScriptOp::SetCameraFine: case ScriptOp::MoveCameraFine: {
      int32_t x = o.V4(), y = o.V4(), z = o.V4();
      int32_t cx = Wrap(int64_t{x} - 288), cy = Wrap(int64_t{y} - z - 240);
      if (op == ScriptOp::SetCameraFine) {
        SetFieldCameraCmd(cx, cy, z);
      } else {
        int32_t speed = o.V1();
        StartCameraMoveCmd(cx, cy, z, 2, speed, nullptr);
      }
      return o.Continue();
    }
    case ScriptOp::MoveCameraPath: {
      int32_t speed = o.V1();
      // Mode 4 is the value of kCameraModePath. Such a move follows the letters of its text and
      // ignores the target, hence the zeros.
      StartCameraMoveCmd(0, 0, 0, 4, speed, o.S(s));
      return o.Continue();
    }
    case ScriptOp::WaitCameraMove:
      if (IsCameraMovingCmd()) return 0;
      return o.Continue();
    case ScriptOp::ReloadPartySprites: ReloadPartySprites(o.V1()); return o.Continue();
    case ScriptOp::LoadUnitAnime: {
      int32_t target = o.V1(), kind = o.V1(), number = o.V1();
      // The last argument is a raw byte, so a script can give it only as a fixed value and not
      // through a variable.
      LoadUnitAnime(target, kind, number, o.B());
      return o.Continue();
    }
    case ScriptOp::LoadNpcAnimeSecond: {
      int32_t target = o.V1(), number = o.V1();
      LoadUnitAnime(target, 2, number, o.B());
      return o.Continue();
    }
    case ScriptOp::LoadMonsterKinds: {
      int32_t k[5];
      // Each number is passed on one higher, so -1 in the script arrives as 0.
      for (int32_t& kind : k) kind = Wrap(int64_t{o.V4()} + 1);
      LoadMonsterKinds(k[0], k[1], k[2], k[3], k[4]);
      return o.Continue();
    }
    case ScriptOp::UnloadNpcAnime: {
      int32_t target = o.V1(), kind = o.V1();
      UnloadNpcAnimeCmd(target, kind);
      return o.Continue();
    }
    case ScriptOp::LoadFeelMarks: LoadFeelMarksCmd(); return o.Continue();
    case ScriptOp::ClearFeelMarks: ClearFeelMarksCmd(); return o.Continue();
    case ScriptOp::SetFeel: {
      int32_t mark = o.V1(), unit = o.V1(), dx = o.V2(), dy = o.V2(), anime = o.V1(), mode = o.V1();
      // The vertical offset is moved by 8 while the horizontal one goes through unchanged: a dy of
      // -8 arrives as 0.
      SetFeel(mark, unit, dx, Wrap(int64_t{dy} + 8), anime, mode);
      return o.Continue();
    }
    case ScriptOp::AdvanceFeel: AdvanceFeelCmd(o.V1()); return o.Continue();
    case ScriptOp::RegisterPc: case ScriptOp::RegisterNpc: {
      int32_t unit = o.V1(), second = o.V1(), face = o.V1();
      o.S(s);
      int32_t colour = o.V1();
      if (op == ScriptOp::RegisterPc)
        RegisterPc(unit, second, face, s, colour);
      else
        RegisterNpc(unit, second, face, s, colour);
      return o.Continue();
    }
    case ScriptOp::RegisterNpcMonster: {
      int32_t unit = o.V1(), kind = o.V1(), level = o.V1();
      RegisterNpcMonster(unit, kind, level);
      return o.Continue();
    }
    case ScriptOp::UnregisterUnit: UnregisterUnit(o.V1()); return o.Continue();
    case ScriptOp::RegisterEventSprite: {
      int32_t unit = o.V1(), anime = o.V1();
      RegisterEventSprite(unit, anime);
      return o.Continue();
    }
    case ScriptOp::UnregisterEventSprite: UnregisterEventSprite(o.V1()); return o.Continue();
    case ScriptOp::SetUnitEx: case ScriptOp::ResetUnitEx: case ScriptOp::SetAnimeNo:
    case ScriptOp::SetAnimeMode: case ScriptOp::SetAnimePri: case ScriptOp::SetAnimeDisp:
    case ScriptOp::SetAnimeShadow: case ScriptOp::SetNpcNoTurn:
    case ScriptOp::SetUnitPose: case ScriptOp::SetUnitDir: case ScriptOp::SetUnitDel:
    case ScriptOp::SetUnitDelEx: {
      int32_t unit = o.V1(), value = o.V1();
      // These commands share one operand layout, so they are decoded once and told apart here. The
      // default branch stands for SetUnitDelEx; an opcode added to the outer list without a case
      // of its own would run as that.
      switch (op) {
        case ScriptOp::SetUnitEx: SetUnitEx(unit, value); break;
        case ScriptOp::ResetUnitEx: ResetUnitEx(unit, value); break;
        case ScriptOp::SetAnimeNo: SetAnimeNo(unit, value); break;
        case ScriptOp::SetAnimeMode: SetAnimeMode(unit, value); break;
        case ScriptOp::SetAnimePri: SetAnimePri(unit, value); break;
        case ScriptOp::SetAnimeDisp: SetAnimeDisp(unit, value); break;
        case ScriptOp::SetAnimeShadow: SetAnimeShadow(unit, value); break;
        case ScriptOp::SetNpcNoTurn: SetNpcNoTurn(unit, value); break;
        case ScriptOp::SetUnitPose: SetUnitPose(unit, value); break;
        case ScriptOp::SetUnitDir: SetUnitDir(unit, value); break;
        case ScriptOp::SetUnitDel: SetUnitDel(unit, value, 0); break;
        default: SetUnitDel(unit, value, 1); break;
      }
      return o.Continue();
    }
    case ScriptOp::WaitAnime:
      if (WaitAnime(o.V1())) return 0;
      // Yield and not Continue: once WaitAnime returns 0 the command is over, yet the script still
      // pauses before the next one.
      return o.Yield();
    case ScriptOp::SetPartyVisible: SetPartyVisible(o.V1()); return o.Continue();
    case ScriptOp::GetUnitPos: {
      int32_t unit = o.V1();
      uint8_t vx = o.B(), vy = o.B(), vz = o.B(), vd = o.B();
      int32_t x, y, z, d;
      GetUnitPos(unit, &x, &y, &z, &d);
      // Pixels go back to script units by an arithmetic shift, which rounds down: 20 gives 2 and
      // -4 gives -1, where a division would give 0. The direction is no coordinate and is stored
      // as it is.
      o.Store(vx, x >> 3);
      o.Store(vy, y >> 3);
      o.Store(vz, z >> 3);
      o.Store(vd, d);
      return o.Continue();
    }
    case ScriptOp::SetUnitPos: case ScriptOp::SetUnitPosFine: {
      int32_t unit = o.V1(), x = o.V4(), y = o.V4(), z = o.V4(), d = o.V1();
      if (op == ScriptOp::SetUnitPos)
        SetUnitPos(unit, Times8(x), Times8(y), Times8(z), d);
      else
        SetUnitPos(unit, x, y, z, d);
      return o.Continue();
    }
    case ScriptOp::SetUnitPosOffset: {
      int32_t unit = o.V1(), dx = o.V4(), dy = o.V4();
      int32_t x, y, z, d;
      // The offset is added to the full pixel position, without the rounding of the GetUnitPos
      // command, so small offsets add up exactly. Height and direction are written back unchanged.
      GetUnitPos(unit, &x, &y, &z, &d);
      SetUnitPos(unit, Wrap(int64_t{x} + dx), Wrap(int64_t{y} + dy), z, d);
      return o.Continue();
    }
    case ScriptOp::SetUnitMove: case ScriptOp::SetUnitMoveFine: case ScriptOp::SetUnitJump:
    case ScriptOp::SetUnitJumpFine: {
      int32_t unit = o.V1(), x = o.V4(), y = o.V4(), z = o.V4(), a = o.V1(), speed = o.V1();
      if (op == ScriptOp::SetUnitMove || op == ScriptOp::SetUnitJump) {
        x = Times8(x);
        y = Times8(y);
        z = Times8(z);
      }
      // Relies on the order of the enum: both move opcodes must be numbered at or below
      // SetUnitMoveFine and both jump opcodes above it.
      if (op <= ScriptOp::SetUnitMoveFine)
        SetUnitMove(unit, x, y, z, a, speed, nullptr);
      else
        SetUnitJump(unit, x, y, z, a, speed);
      return o.Continue();
    }
    case ScriptOp::SetUnitMoveScript: {
      int32_t unit = o.V1(), kind = o.V1(), speed = o.V1();
      // The text takes the place of a target here, so the coordinates are zero.
      SetUnitMove(unit, 0, 0, 0, kind, speed, o.S(s));
      return o.Continue();
    }
    case ScriptOp::SetUnitRandom: {
      int32_t unit = o.V1(), leg = o.V1(), pause = o.V1();
      int32_t x1 = o.V4(), y1 = o.V4(), x2 = o.V4(), y2 = o.V4(), speed = o.V1();
      SetUnitRandom(unit, leg, pause, x1, y1, x2, y2, speed);
      return o.Continue();
    }
    case ScriptOp::WaitUnitMove:
      if (WaitUnitMove(o.V1())) return 0;
      return o.Continue();
    case ScriptOp::RefreshFieldView: RefreshFieldView(); return o.Continue();
    case ScriptOp::JumpViewTo: {
      int32_t x = o.V4(), y = o.V4(), z = o.V4(), d = o.V1();
      // Height is taken off y before scaling, so y 40 and z 2 give 304. Unlike SetCamera, no
      // screen offset is subtracted, as this call gets the place itself and not a camera corner.
      JumpViewTo(Times8(x), Wrap((int64_t{y} - z) * 8), Times8(z), d);
      return o.Continue();
    }
    case ScriptOp::ShowUnitMessage: {
      int32_t unit = o.V1(), e = o.V1(), curve = o.V1(), frame = o.V1();
      // FaceExpression turns 254 into 256, a value that a one-byte literal cannot hold; 255 passes
      // through as an ordinary number.
      ShowUnitMessage(unit, FaceExpression(e), curve, 1, frame);
      return o.Continue();
    }
    case ScriptOp::ShowUnitMessageQuick: {
      int32_t unit = o.V1(), e = o.V1();
      ShowUnitMessage(unit, FaceExpression(e), 1, 1, 1);
      return o.Continue();
    }
    case ScriptOp::ShowNarrationWindow:
      ShowUnitMessage(kNarratorUnit, 256, 3, 1, o.V1());
      return o.Continue();
    case ScriptOp::ShowMessageAt: {
      int32_t member = o.V1(), e = o.V1(), curve = o.V1();
      const Big5View name = o.Text(s);
      int32_t colour = o.V1();
      ShowMessageAt(member, FaceExpression(e), curve, name, colour);
      return o.Continue();
    }
    case ScriptOp::HideMessageWindow:
      // The fourth argument is 0 here and 1 in the commands that show a window.
      ShowUnitMessage(kNarratorUnit, 0, 0, 0, 0);
      return o.Continue();
    case ScriptOp::SetMessageFrame: SetMessageFrameCmd(o.V1()); return o.Continue();
    case ScriptOp::MoveMessageWindow: {
      int32_t x = o.V4(), y = o.V4();
      MoveMessageWindow(x, y);
      return o.Continue();
    }
    case ScriptOp::ShakeMessageWindow:
      if (ShakeMessageWindowStep(o.V1())) return 0;
      return o.Continue();
    case ScriptOp::StepMessageFace:
      // The result has the opposite sense to the shake above: 0 means not finished, so the command
      // repeats until it is nonzero.
      if (!StepMessageFace(o.V1())) return 0;
      return o.Yield();
    case ScriptOp::ShowMessageFace: {
      int32_t face = o.V2(), e = o.V1();
      ShowMessageFace(face, FaceExpression(e));
      return o.Continue();
    }
    case ScriptOp::ChangeFace: {
      int32_t unit = o.V1(), e = o.V1();
      ChangeFace(unit, FaceExpression(e));
      return o.Continue();
    }
    case ScriptOp::SetName: {
      int32_t unit = o.V1();
      o.S(s);
      SetName(unit, s, o.V1());
      return o.Continue();
    }
    case ScriptOp::SetTextFace: {
      int32_t unit = o.V1(), e = o.V1();
      const Big5View text = o.Text(s);
      ChangeFace(unit, FaceExpression(e));
      SetText(unit, text);
      return o.Continue();
    }
    case ScriptOp::SetNarrationText: {
      const Big5View text = o.Text(s);
      ShowMessageFace(256, 256);
      SetText(kNarratorUnit, text);
      return o.Continue();
    }
    case ScriptOp::AppendText: AppendMessageText(o.Text(s)); return o.Continue();
    case ScriptOp::ClearSpeaker: SetNoSpeakerCmd(); return o.Continue();
    case ScriptOp::WaitMessage:
      if (IsMessageWaiting()) return 0;
      // ReleaseVoiceChannel makes the same call, so getting past a message also gives up the voice
      // channel.
      ReleaseSoundChannel0Cmd();
      return o.Continue();
    case ScriptOp::WaitTicks: {
      int32_t n = o.V1();
      // Counts first and compares after: with n = 3, visits 1 to 3 stop and visit 4 goes on, while
      // n = 0 passes at once. Comparing as 64-bit signed numbers lets a negative n pass at once
      // too, where an unsigned comparison would make it a very long wait.
      if (int64_t{++g_wait_ticks_counter} <= n) return 0;
      g_wait_ticks_counter = 0;
      return o.Continue();
    }
    case ScriptOp::WaitMs: {
      int32_t n = o.V4();
      const uint32_t now = platform::NowMs();
      if (!g_wait_ms_started) {
        g_wait_ms_started = true;
        g_wait_ms_start = now;
      }
      // The unsigned difference read as signed survives the wrap of the 32-bit clock: from
      // 4294967290 with n = 10 the deadline is 4, and a reading of 5 gives 1 and ends the wait.
      // Reaching the deadline exactly still waits, so n = 0 needs the clock to move by at least 1
      // ms. This holds for spans below 2^31 ms.
      if (static_cast<int32_t>(now - (g_wait_ms_start + static_cast<uint32_t>(n))) <= 0) return 0;
      g_wait_ms_started = false;
      g_wait_ms_start = 0;
      return o.Continue();
    }
    case ScriptOp::AddChoice: AddChoiceBar(o.Text(s)); return o.Continue();
    case ScriptOp::ChoiceInput: {
      uint8_t var = o.B();
      int32_t line = ChoiceInput();
      // No line has been chosen yet, so nothing is stored and the variable keeps its old value
      // until the player decides.
      if (line == -1) return 0;
      o.Store(var, line);
      return o.Yield();
    }
    case ScriptOp::ShakeScreen: case ScriptOp::ShakeScreenEx: {
      int32_t mode = o.V1(), wave = o.V1(), speed = o.V1();
      // Only the extended form has this fourth operand; the plain one uses 100 and must not read
      // further.
      int32_t percent = op == ScriptOp::ShakeScreenEx ? o.V1() : 100;
      ShakeScreenCmd(mode, wave, speed, percent);
      return o.Continue();
    }
    case ScriptOp::SetEventArea: {
      int32_t area = o.V1(), x1 = o.V4(), y1 = o.V4(), z1 = o.V4(), x2 = o.V4(), y2 = o.V4(),
              z2 = o.V4(), label = o.V1(), kind = o.V1();
      SetEventArea(area, x1, y1, z1, x2, y2, z2, label, kind);
      return o.Continue();
    }
    case ScriptOp::ClearEventArea: ClearEventArea(o.V1()); return o.Continue();
    case ScriptOp::SetNpcTalkBox: {
      int32_t unit = o.V1(), label = o.V1();
      SetNpcTalkBox(unit, label, 0, 0, 0);
      return o.Continue();
    }
    case ScriptOp::SetNpcTalkBoxEx: {
      int32_t unit = o.V1(), label = o.V1(), width = o.V1(), depth = o.V1();
      SetNpcTalkBox(unit, label, 1, width, depth);
      return o.Continue();
    }
    case ScriptOp::ClearNpcTalkBox: ClearNpcTalkBox(o.V1()); return o.Continue();
    case ScriptOp::FadeFieldToNormal:
      StartFieldTintFadeCmd(128, 128, 128, o.V1() & 255, 1);
      return o.Continue();
    case ScriptOp::FadeFieldToBlack:
      StartFieldTintFadeCmd(0, 0, 0, o.V1() & 255, 1);
      return o.Continue();
    case ScriptOp::FadeFieldTint: {
      int32_t r = o.V1(), g = o.V1(), b = o.V1(), frames = o.V1();
      // The masks fold values from variables into a byte, so 300 arrives as 44 and a length of 256
      // frames as 0.
      StartFieldTintFadeCmd(r & 255, g & 255, b & 255, frames & 255, 0);
      return o.Continue();
    }
    case ScriptOp::WaitFieldFade:
      if (IsFieldTintFadingCmd()) return 0;
      return o.Continue();
    case ScriptOp::SetFieldPaletteLevel: SetFieldPaletteLevelCmd(o.V1()); return o.Continue();
    case ScriptOp::TintUnitAnime: {
      int32_t number = o.V1(), which = o.V1(), operation = o.V1();
      TintUnitAnime(number, which, operation);
      return o.Continue();
    }
    case ScriptOp::SetMapExit: case ScriptOp::SetMapExitLabel: {
      int32_t exit = o.V1(), x1 = o.V2(), y1 = o.V2(), z1 = o.V2(), x2 = o.V2(), y2 = o.V2(),
              z2 = o.V2();
      int32_t dx = 0, dy = 0, dz = 0, label = 0;
      // The two forms differ in layout: one has a three-word destination before the trigger, the
      // other a label after it. Whatever the form lacks stays 0 in the shared call, and the reads
      // below must keep this order.
      if (op == ScriptOp::SetMapExit) {
        dx = o.V2();
        dy = o.V2();
        dz = o.V2();
      }
      int32_t trigger = o.V1();
      if (op == ScriptOp::SetMapExitLabel) label = o.V1();
      int32_t sound = o.V1();
      SetMapExit(exit, x1, y1, z1, x2, y2, z2, dx, dy, dz, trigger, label, sound);
      return o.Continue();
    }
    case ScriptOp::SetDoor: {
      int32_t door = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), dx = o.V2(), dy = o.V2(),
              dz = o.V2(), anime = o.V1(), sound = o.V1();
      SetDoor(door, x, y, z, dx, dy, dz, anime, 0, 1, sound);
      return o.Continue();
    }
    case ScriptOp::SetDoorLabel: {
      int32_t door = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), anime = o.V1(), label = o.V1(),
              opens = o.V1(), sound = o.V1();
      // This form has no destination, so zeros go in its place; SetDoor above does the reverse
      // with label 0 and opens 1.
      SetDoor(door, x, y, z, 0, 0, 0, anime, label, opens, sound);
      return o.Continue();
    }
    case ScriptOp::SetDoorOpen: {
      int32_t door = o.V1(), open = o.V1();
      if (open)
        OpenDoorCmd(door);
      else
        CloseDoorCmd(door);
      return o.Continue();
    }
    case ScriptOp::SetChest: {
      int32_t flag = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), item = o.V2();
      SetChest(flag, x, y, z, item, 0);
      return o.Continue();
    }
    case ScriptOp::SetChestGold: {
      int32_t flag = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), gold = o.V4();
      // An item of -1 marks a chest that holds gold, while SetChest passes a real item and 0 gold.
      SetChest(flag, x, y, z, -1, gold);
      return o.Continue();
    }
    case ScriptOp::RunFacility: case ScriptOp::RunSlotMachine: {
      int32_t a = o.V1(), b = o.V1();
      int32_t closed =
          op == ScriptOp::RunFacility ? ScriptRunFacility(a, b) : ScriptRunSlotMachine(a, b);
      // The call is repeated with the same two operands on each visit until it reports that the
      // screen has closed.
      if (!closed) return 0;
      return o.Yield();
    }
    case ScriptOp::WaitForever:
      NopCmd();
      // ProgramCounter is never moved, so the script stays here until something outside this
      // command changes it.
      return 0;
    case ScriptOp::BossBattle: {
      // The first three visits only wait and the fourth goes on. The counter is cleared before the
      // battle call, so if ScriptRunFieldBattle returns 0, three more waiting visits come before
      // it is called again: visits 4, 8, 12 and so on.
      if (++g_boss_battle_counter < 4) return 0;
      g_boss_battle_counter = 0;
      if (BossBattleSwitch != 0 && !ScriptRunFieldBattle()) return 0;
      SetLifeBarVisibleCmd(0);
      return o.Yield();
    }
    case ScriptOp::OpenEventPictures: OpenEventPicturesCmd(o.V1()); return o.Continue();
    case ScriptOp::CloseEventPictures: CloseEventPicturesCmd(); return o.Continue();
    case ScriptOp::LoadEventPicture: {
      int32_t slot = o.V1(), number = o.V1();
      LoadEventPictureCmd(slot, number, o.B());
      return o.Continue();
    }
    case ScriptOp::LoadEventPictureHiColour: {
      int32_t slot = o.V1(), number = o.V1();
      // Number 255 is no picture but a request for a work buffer in the slot. It also ends with a
      // pause, whereas loading a picture lets the script run on.
      if (number == 255) {
        MakeEventPictureWorkBufferCmd(slot);
        return o.Yield();
      }
      LoadEventPictureHiColourCmd(slot, number);
      return o.Continue();
    }
    case ScriptOp::FreeEventPicture: FreeEventPictureCmd(o.V1()); return o.Continue();
    case ScriptOp::FreeEventPictureHiColour:
      FreeEventPictureHiColourCmd(o.V1());
      return o.Continue();
    case ScriptOp::SetEventPictureLayer: {
      int32_t layer = o.V1(), slot = o.V1(), order = o.V1(), visible = o.V1(), transparent = o.V1();
      SetEventPictureLayerCmd(layer, slot, order, visible, transparent);
      return o.Continue();
    }
    case ScriptOp::SetEventPictureLayerHiColour: {
      int32_t layer = o.V1(), slot = o.V1(), order = o.V1(), visible = o.V1();
      SetEventPictureLayerHiColourCmd(layer, slot, order, visible);
      return o.Continue();
    }
    case ScriptOp::SetEventColourLayer: {
      int32_t layer = o.V1(), order = o.V1(), visible = o.V1(), operation = o.V1(), level = o.V1(),
              r = o.V1(), g = o.V1(), b = o.V1();
      SetEventColourLayerCmd(layer, order, visible, operation, level, r, g, b);
      return o.Continue();
    }
    case ScriptOp::ShowEventLayer: {
      int32_t layer = o.V1(), shown = o.V1();
      ShowEventLayerCmd(layer, shown);
      return o.Continue();
    }
    case ScriptOp::SetEventLayerBlend: {
      int32_t layer = o.V1(), order = o.V1();
      SetEventLayerBlendCmd(layer, order);
      return o.Continue();
    }
    case ScriptOp::SetEventLayerColour: {
      int32_t layer = o.V1(), operation = o.V1(), level = o.V1(), r = o.V1(), g = o.V1(),
              b = o.V1(), fixed = o.V1();
      SetEventLayerColourCmd(layer, operation, level, r, g, b, fixed);
      return o.Continue();
    }
    case ScriptOp::SetEventLayerRects: {
      int32_t layer = o.V1();
      int32_t v[8];
      // The eight signed words must be read in this order, as their place in the array decides
      // which argument they become.
      for (int32_t& value : v) value = o.V2();
      SetEventLayerRectsCmd(layer, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      return o.Continue();
    }
    case ScriptOp::EventPictureTransition: {
      int32_t layer = o.V1(), slot = o.V1(), kind = o.V1(), speed = o.V1();
      if (!EventPictureTransitionCmd(layer, slot, kind, speed)) return 0;
      return o.Yield();
    }
    case ScriptOp::TransferToMoveScreen: TransferToMoveScreen(o.V1()); return o.Continue();
    case ScriptOp::TransferToDungeon: {
      int32_t dungeon = o.V1(), p1 = o.V1(), p2 = o.V1();
      TransferToDungeon(dungeon, p1, p2);
      return o.Continue();
    }
    case ScriptOp::PlayBgm: {
      int32_t number = o.V1(), loop = o.V1();
      PlayBgmCmd(number, loop);
      return o.Continue();
    }
    case ScriptOp::StopBgm: StopBgmCmd(); return o.Continue();
    case ScriptOp::FadeBgm: {
      int32_t volume = o.V1(), frames = o.V2();
      FadeBgmCmd(volume, frames);
      return o.Continue();
    }
    case ScriptOp::WaitBgmFade:
      if (GetBgmFadeFramesCmd() > 0) return 0;
      return o.Yield();
    case ScriptOp::PlayVoice:
      // A nonzero result repeats the whole command, name included, on the next visit; 0 ends it
      // with a pause.
      if (PlayVoiceCmd(o.S(s))) return 0;
      return o.Yield();
    case ScriptOp::ReleaseVoiceChannel: ReleaseSoundChannel0Cmd(); return o.Continue();
    case ScriptOp::PlaySoundOnChannel: {
      int32_t channel = o.V1();
      o.S(s);
      PlaySoundOnChannelCmd(channel, s, o.V1());
      return o.Continue();
    }
    case ScriptOp::ReleaseSoundChannel: ReleaseSoundChannelCmd(o.V1()); return o.Continue();
    case ScriptOp::FadeSoundChannel: {
      int32_t channel = o.V1(), volume = o.V1(), frames = o.V2();
      FadeSoundChannelCmd(channel, volume, frames);
      return o.Continue();
    }
    case ScriptOp::WaitSoundFade:
      if (GetSoundFadeFramesCmd(o.V1()) > 0) return 0;
      return o.Yield();
    case ScriptOp::SetLifeBarVisible: SetLifeBarVisibleCmd(o.V1()); return o.Continue();
    case ScriptOp::AddCharacterStat: {
      int32_t member = o.V1(), value = o.V2();
      AddCharacterStat(member, value);
      return o.Continue();
    }
    case ScriptOp::HealCharacter: {
      int32_t member = o.V1(), hp = o.V2(), mp = o.V2(), cure = o.V1();
      HealCharacter(member, hp, mp, cure);
      return o.Continue();
    }
    case ScriptOp::SetPartyMember: {
      int32_t member = o.V1(), level = o.V1(), join = o.V1();
      SetPartyMember(member, level, join);
      return o.Continue();
    }
    case ScriptOp::SetMoney: SetMoneyCmd(o.V4()); return o.Continue();
    case ScriptOp::AddMoney: AddMoneyCmd(o.V4()); return o.Continue();
    case ScriptOp::GetMoney: o.Store(o.B(), GetMoneyCmd()); return o.Continue();
    case ScriptOp::AddItem: {
      int32_t item = o.V2(), count = o.V2();
      AddItemCmd(item, count);
      return o.Continue();
    }
    case ScriptOp::CountItem: {
      int32_t item = o.V2();
      // The read has to stay even so: without it, B would take this operand's kind byte for the
      // variable number.
      o.V2();  // read and not used
      uint8_t var = o.B();
      o.Store(var, CountItemAllCmd(item));
      return o.Continue();
    }
    case ScriptOp::AskYesNo: {
      int32_t x = o.V2(), y = o.V2(), w = o.V2(), h = o.V2(), style = o.V1();
      // While there is no answer the command repeats, so the box gets the same position and text
      // on each visit.
      if (!AskYesNo(0, x, y, w, h, style, o.Text(s))) return 0;
      return o.Yield();
    }
    case ScriptOp::AskYesNoFit: {
      int32_t x = o.V2(), y = o.V2(), style = o.V1();
      const Big5View text = o.Text(s);
      int32_t w = 0, n = 0;
      MeasureTagText(text, &w, &n);
      // Centres the box on x, y. The measured size counts cells of 20 by 24 pixels with 8 pixels
      // of margin on each side, and half of the total is taken off the position. For w 10 and n 2
      // at 320, 240 the corner is 212, 208 and the box is 216 by 64.
      if (!AskYesNo(0, Wrap(int64_t{x} - (w * 10 + 8)), Wrap(int64_t{y} - (n * 12 + 8)), w * 20 + 16,
                    n * 24 + 16, style, text))
        return 0;
      return o.Yield();
    }
    case ScriptOp::CloseYesNo: CloseYesNo(); return o.Continue();
    case ScriptOp::SetEventPictureFullScreen:
      SetEventPictureFullScreenCmd(o.V1());
      return o.Continue();
    case ScriptOp::SetupMonsterBetArena: ScriptSetupMonsterBetArena(); return o.Continue();
    case ScriptOp::IsUnitRegistered: {
      // Read in its own statement because B follows in the call below; two reads in one argument
      // list could run in either order.
      int32_t unit = o.V1();
      o.Store(o.B(), IsUnitRegistered(unit));
      return o.Continue();
    }
    case ScriptOp::SetWeather: SetFieldEffect(o.V1()); return o.Continue();
    case ScriptOp::ShowMonsterBetResult: ScriptShowMonsterBetResult(); return o.Continue();
    case ScriptOp::GoToEnding:
      // Every event has been stopped; the script is gone.
      GoToEnding(1);
      // As with RunScriptFile, ProgramCounter must not be written here.
      return 0;
    default:
      // An opcode in the game range without a case stops the script on that instruction, since
      // ProgramCounter is not advanced.
      return 0;
  }
}
