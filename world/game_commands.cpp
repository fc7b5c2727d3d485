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

uint32_t BossBattleSwitch = 1;

namespace {

uint32_t g_wait_ticks_counter = 0;
uint32_t g_wait_ms_start = 0;
bool g_wait_ms_started = false;
uint32_t g_boss_battle_counter = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(BossBattleSwitch, g_wait_ms_start, g_wait_ms_started, g_wait_ticks_counter,
                  g_boss_battle_counter);

// Script coordinates are in 8-pixel units; sums wrap as the 32-bit arithmetic they are.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int32_t Times8(int32_t v) { return Wrap(int64_t{v} * 8); }
// An expression of 254 means no face picture.
int32_t FaceExpression(int32_t e) { return e == 254 ? 256 : e; }

struct Operands {
  ScriptContext& c;
  uint32_t cursor;
  int32_t V1() { return ReadCommandOperand(&cursor, 1); }
  int32_t V2() { return ReadCommandOperand(&cursor, 2); }
  int32_t V4() { return ReadCommandOperand(&cursor, 4); }
  uint8_t B() { return ReadCommandByte(&cursor); }
  char* S(char* buffer) {
    ReadCommandString(&cursor, buffer);
    return buffer;
  }
  void Store(uint8_t var, int32_t value) { WriteScriptVariable(c, var, value); }
  // Flow: advance behind the last operand and go on, or yield.
  int32_t Continue() {
    c.ProgramCounter = cursor;
    return 1;
  }
  int32_t Yield() {
    c.ProgramCounter = cursor;
    return 0;
  }
};

}  // namespace

void ResetGameCommandCounters() {
  g_wait_ticks_counter = 0;
  g_wait_ms_start = 0;
  g_wait_ms_started = false;
  g_boss_battle_counter = 0;
}

uint32_t GameCommandWork(uint8_t opcode) {
  // Commands that load, free or rebuild pictures, sounds, units or maps: at most 64 fit in one
  // tick's bound, however cheap the rest of the tick is.
  constexpr uint32_t kHeavy = kScriptInstructionsPerTick / 64;
  // Any other game command changes game state that the frame then acts on: at most 4096 a tick,
  // so that a loop of them cannot hold a tick for long. The machine's own instructions weigh 1.
  constexpr uint32_t kCommand = kScriptInstructionsPerTick / 4096;
  switch (opcode) {
    case 0x42:  // RunScriptFile
    case 0x43:  // ChangeMap
    case 0x44:  // EnterBaseMap
    case 0x45:  // OverlayMap
    case 0x48:  // LoadParallaxBackground
    case 0x4F:  // MoveCameraPath
    case 0x51:  // ReloadPartySprites
    case 0x52:  // LoadUnitAnime
    case 0x53:  // LoadNpcAnimeSecond
    case 0x54:  // LoadMonsterKinds
    case 0x55:  // UnloadNpcAnime
    case 0x56:  // LoadFeelMarks
    case 0x57:  // ClearFeelMarks
    case 0x5A:  // RegisterPc
    case 0x5B:  // RegisterNpc
    case 0x5C:  // RegisterNpcMonster
    case 0x5D:  // UnregisterUnit
    case 0x5E:  // RegisterEventSprite
    case 0x78:  // RefreshFieldView
    case 0x79:  // JumpViewTo
    case 0x83:  // ShowMessageFace
    case 0x84:  // ChangeFace
    case 0x86:  // SetTextFace
    case 0xA2:  // RunFacility
    case 0xA3:  // RunSlotMachine
    case 0xA5:  // BossBattle
    case 0xA6:  // OpenEventPictures
    case 0xA7:  // CloseEventPictures
    case 0xA8:  // LoadEventPicture
    case 0xA9:  // LoadEventPictureHiColour
    case 0xAA:  // FreeEventPicture
    case 0xAB:  // FreeEventPictureHiColour
    case 0xB3:  // EventPictureTransition
    case 0xB4:  // TransferToMoveScreen
    case 0xB5:  // TransferToDungeon
    case 0xB6:  // PlayBgm
    case 0xB7:  // StopBgm
    case 0xBA:  // PlayVoice
    case 0xBB:  // ReleaseVoiceChannel
    case 0xBC:  // PlaySoundOnChannel
    case 0xBD:  // ReleaseSoundChannel
    case 0xC3:  // SetPartyMember
    case 0xCD:  // SetEventPictureFullScreen
    case 0xCF:  // SetupMonsterBetArena
    case 0xD2:  // ShowMonsterBetResult
      return kHeavy;
    default:
      return kCommand;
  }
}

int32_t ReadCommandOperand(uint32_t* cursor, int32_t width) {
  const ScriptContext* c = CurrentScriptContext();
  if (!c || !cursor) return 0;
  const uint32_t at = *cursor;
  const uint8_t kind = ScriptCodeByte(*c, at);
  // The instruction was checked to lie inside the code; past its end the reader gives 0.
  ByteReader code(c->Code);
  int32_t value;
  if (width == 2) {
    value = code.I16At(at + size_t{1});
  } else if (width == 4) {
    value = code.I32At(at + size_t{1});
  } else {
    width = 1;
    value = code.U8At(at + size_t{1});
  }
  *cursor = at + 1 + static_cast<uint32_t>(width);
  if (kind != 0) return value;
  // A variable number outside 0-47 reads 0 (reported by the reader).
  return ReadScriptVariable(*c, static_cast<uint32_t>(value));
}

uint8_t ReadCommandByte(uint32_t* cursor) {
  const ScriptContext* c = CurrentScriptContext();
  if (!c || !cursor) return 0;
  return ScriptCodeByte(*c, (*cursor)++);
}

void ReadCommandString(uint32_t* cursor, char* buffer) {
  const ScriptContext* c = CurrentScriptContext();
  if (!buffer) return;
  buffer[0] = 0;
  if (!c || !cursor) return;
  const uint32_t length = ScriptCodeByte(*c, *cursor);
  for (uint32_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(ScriptCodeByte(*c, *cursor + 1 + i));
  buffer[length] = 0;
  *cursor += 1 + length;
}

int32_t ExecScriptGameCommand(uint8_t opcode) {
  ScriptContext* cp = CurrentScriptContext();
  if (!cp || opcode < kFirstGameCommand || opcode > kLastGameCommand) return 0;
  Operands o{*cp, cp->ProgramCounter + 1};
  char s[256];
  switch (opcode) {
    case 0x40: {
      int32_t index = o.V1();
      int32_t value = o.V4();
      GameVariables[static_cast<uint32_t>(index) & 255] = value;
      return o.Continue();
    }
    case 0x41: {
      int32_t index = o.V1();
      uint8_t var = o.B();
      o.Store(var, GameVariables[static_cast<uint32_t>(index) & 255]);
      return o.Continue();
    }
    case 0x42:
      // The script has been replaced; its block 0 runs from the next tick.
      RunScriptFile(o.S(s));
      return 0;
    case 0x43: ChangeMap(o.V1()); return o.Continue();
    case 0x44: EnterBaseMap(); return o.Continue();
    case 0x45: {
      o.S(s);
      int32_t x = o.V4(), y = o.V4();
      OverlayMapCmd(s, x, y);
      return o.Continue();
    }
    case 0x46: {
      int32_t x1 = o.V4(), y1 = o.V4(), x2 = o.V4(), y2 = o.V4(), v = o.V1();
      FillCollisionRectCmd(x1, y1, x2, y2, v);
      return o.Continue();
    }
    case 0x47: {
      int32_t slot = o.V1(), first = o.V1(), count = o.V1(), delay = o.V1(), mode = o.V1();
      SetFieldColorCycleCmd(slot, first, count, delay, mode);
      return o.Continue();
    }
    case 0x48: {
      int32_t picture = o.V1(), factor = o.V1(), tile = o.V1();
      LoadParallaxBackgroundCmd(picture, factor, tile);
      return o.Continue();
    }
    case 0x49: SetFieldIrisCmd(o.V1()); return o.Continue();
    case 0x4A: SetMapCenter(o.V1()); return o.Continue();
    case 0x4B: case 0x4D: {
      int32_t x = o.V4(), y = o.V4(), z = o.V4();
      int32_t cx = Wrap(int64_t{x} * 8 - 288), cy = Wrap(int64_t{y} * 8 - 240 - int64_t{z} * 8);
      if (opcode == 0x4B) {
        SetFieldCameraCmd(cx, cy, Times8(z));
      } else {
        int32_t speed = o.V1();
        StartCameraMoveCmd(cx, cy, Times8(z), 2, speed, nullptr);
      }
      return o.Continue();
    }
    case 0x4C: case 0x4E: {
      int32_t x = o.V4(), y = o.V4(), z = o.V4();
      int32_t cx = Wrap(int64_t{x} - 288), cy = Wrap(int64_t{y} - z - 240);
      if (opcode == 0x4C) {
        SetFieldCameraCmd(cx, cy, z);
      } else {
        int32_t speed = o.V1();
        StartCameraMoveCmd(cx, cy, z, 2, speed, nullptr);
      }
      return o.Continue();
    }
    case 0x4F: {
      int32_t speed = o.V1();
      StartCameraMoveCmd(0, 0, 0, 4, speed, o.S(s));
      return o.Continue();
    }
    case 0x50:
      if (IsCameraMovingCmd()) return 0;
      return o.Continue();
    case 0x51: ReloadPartySprites(o.V1()); return o.Continue();
    case 0x52: {
      int32_t target = o.V1(), kind = o.V1(), number = o.V1();
      LoadUnitAnime(target, kind, number, o.B());
      return o.Continue();
    }
    case 0x53: {
      int32_t target = o.V1(), number = o.V1();
      LoadUnitAnime(target, 2, number, o.B());
      return o.Continue();
    }
    case 0x54: {
      int32_t k[5];
      for (int32_t& kind : k) kind = Wrap(int64_t{o.V4()} + 1);
      LoadMonsterKinds(k[0], k[1], k[2], k[3], k[4]);
      return o.Continue();
    }
    case 0x55: {
      int32_t target = o.V1(), kind = o.V1();
      UnloadNpcAnimeCmd(target, kind);
      return o.Continue();
    }
    case 0x56: LoadFeelMarksCmd(); return o.Continue();
    case 0x57: ClearFeelMarksCmd(); return o.Continue();
    case 0x58: {
      int32_t mark = o.V1(), unit = o.V1(), dx = o.V2(), dy = o.V2(), anime = o.V1(), mode = o.V1();
      SetFeel(mark, unit, dx, Wrap(int64_t{dy} + 8), anime, mode);
      return o.Continue();
    }
    case 0x59: AdvanceFeelCmd(o.V1()); return o.Continue();
    case 0x5A: case 0x5B: {
      int32_t unit = o.V1(), second = o.V1(), face = o.V1();
      o.S(s);
      int32_t colour = o.V1();
      if (opcode == 0x5A)
        RegisterPc(unit, second, face, s, colour);
      else
        RegisterNpc(unit, second, face, s, colour);
      return o.Continue();
    }
    case 0x5C: {
      int32_t unit = o.V1(), kind = o.V1(), level = o.V1();
      RegisterNpcMonster(unit, kind, level);
      return o.Continue();
    }
    case 0x5D: UnregisterUnit(o.V1()); return o.Continue();
    case 0x5E: {
      int32_t unit = o.V1(), anime = o.V1();
      RegisterEventSprite(unit, anime);
      return o.Continue();
    }
    case 0x5F: UnregisterEventSprite(o.V1()); return o.Continue();
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x66: case 0x68: case 0x6D:
    case 0x6E: case 0x6F: case 0x70: case 0xCE: {
      int32_t unit = o.V1(), value = o.V1();
      switch (opcode) {
        case 0x60: SetUnitEx(unit, value); break;
        case 0x61: ResetUnitEx(unit, value); break;
        case 0x62: SetAnimeNo(unit, value); break;
        case 0x63: SetAnimeMode(unit, value); break;
        case 0x64: SetAnimePri(unit, value); break;
        case 0x66: SetAnimeDisp(unit, value); break;
        case 0x68: SetAnimeShadow(unit, value); break;
        case 0x6D: SetNpcNoTurn(unit, value); break;
        case 0x6E: SetUnitPose(unit, value); break;
        case 0x6F: SetUnitDir(unit, value); break;
        case 0x70: SetUnitDel(unit, value, 0); break;
        default: SetUnitDel(unit, value, 1); break;
      }
      return o.Continue();
    }
    case 0x65:
      if (WaitAnime(o.V1())) return 0;
      return o.Yield();
    case 0x67: SetPartyVisible(o.V1()); return o.Continue();
    case 0x69: {
      int32_t unit = o.V1();
      uint8_t vx = o.B(), vy = o.B(), vz = o.B(), vd = o.B();
      int32_t x, y, z, d;
      GetUnitPos(unit, &x, &y, &z, &d);
      o.Store(vx, x >> 3);
      o.Store(vy, y >> 3);
      o.Store(vz, z >> 3);
      o.Store(vd, d);
      return o.Continue();
    }
    case 0x6A: case 0x6B: {
      int32_t unit = o.V1(), x = o.V4(), y = o.V4(), z = o.V4(), d = o.V1();
      if (opcode == 0x6A)
        SetUnitPos(unit, Times8(x), Times8(y), Times8(z), d);
      else
        SetUnitPos(unit, x, y, z, d);
      return o.Continue();
    }
    case 0x6C: {
      int32_t unit = o.V1(), dx = o.V4(), dy = o.V4();
      int32_t x, y, z, d;
      GetUnitPos(unit, &x, &y, &z, &d);
      SetUnitPos(unit, Wrap(int64_t{x} + dx), Wrap(int64_t{y} + dy), z, d);
      return o.Continue();
    }
    case 0x71: case 0x72: case 0x74: case 0x75: {
      int32_t unit = o.V1(), x = o.V4(), y = o.V4(), z = o.V4(), a = o.V1(), speed = o.V1();
      if (opcode == 0x71 || opcode == 0x74) {
        x = Times8(x);
        y = Times8(y);
        z = Times8(z);
      }
      if (opcode <= 0x72)
        SetUnitMove(unit, x, y, z, a, speed, nullptr);
      else
        SetUnitJump(unit, x, y, z, a, speed);
      return o.Continue();
    }
    case 0x73: {
      int32_t unit = o.V1(), kind = o.V1(), speed = o.V1();
      SetUnitMove(unit, 0, 0, 0, kind, speed, o.S(s));
      return o.Continue();
    }
    case 0x76: {
      int32_t unit = o.V1(), leg = o.V1(), pause = o.V1();
      int32_t x1 = o.V4(), y1 = o.V4(), x2 = o.V4(), y2 = o.V4(), speed = o.V1();
      SetUnitRandom(unit, leg, pause, x1, y1, x2, y2, speed);
      return o.Continue();
    }
    case 0x77:
      if (WaitUnitMove(o.V1())) return 0;
      return o.Continue();
    case 0x78: RefreshFieldView(); return o.Continue();
    case 0x79: {
      int32_t x = o.V4(), y = o.V4(), z = o.V4(), d = o.V1();
      JumpViewTo(Times8(x), Wrap((int64_t{y} - z) * 8), Times8(z), d);
      return o.Continue();
    }
    case 0x7A: {
      int32_t unit = o.V1(), e = o.V1(), curve = o.V1(), frame = o.V1();
      ShowUnitMessage(unit, FaceExpression(e), curve, 1, frame);
      return o.Continue();
    }
    case 0x7B: {
      int32_t unit = o.V1(), e = o.V1();
      ShowUnitMessage(unit, FaceExpression(e), 1, 1, 1);
      return o.Continue();
    }
    case 0x7C: ShowUnitMessage(kNarratorUnit, 256, 3, 1, o.V1()); return o.Continue();
    case 0x7D: {
      int32_t member = o.V1(), e = o.V1(), curve = o.V1();
      o.S(s);
      int32_t colour = o.V1();
      ShowMessageAt(member, FaceExpression(e), curve, s, colour);
      return o.Continue();
    }
    case 0x7E: ShowUnitMessage(kNarratorUnit, 0, 0, 0, 0); return o.Continue();
    case 0x7F: SetMessageFrameCmd(o.V1()); return o.Continue();
    case 0x80: {
      int32_t x = o.V4(), y = o.V4();
      MoveMessageWindow(x, y);
      return o.Continue();
    }
    case 0x81:
      if (ShakeMessageWindowStep(o.V1())) return 0;
      return o.Continue();
    case 0x82:
      if (!StepMessageFace(o.V1())) return 0;
      return o.Yield();
    case 0x83: {
      int32_t face = o.V2(), e = o.V1();
      ShowMessageFace(face, FaceExpression(e));
      return o.Continue();
    }
    case 0x84: {
      int32_t unit = o.V1(), e = o.V1();
      ChangeFace(unit, FaceExpression(e));
      return o.Continue();
    }
    case 0x85: {
      int32_t unit = o.V1();
      o.S(s);
      SetName(unit, s, o.V1());
      return o.Continue();
    }
    case 0x86: {
      int32_t unit = o.V1(), e = o.V1();
      o.S(s);
      ChangeFace(unit, FaceExpression(e));
      SetText(unit, s);
      return o.Continue();
    }
    case 0x87:
      o.S(s);
      ShowMessageFace(256, 256);
      SetText(kNarratorUnit, s);
      return o.Continue();
    case 0x88: AppendMessageText(o.S(s)); return o.Continue();
    case 0x89: SetNoSpeakerCmd(); return o.Continue();
    case 0x8A:
      if (IsMessageWaiting()) return 0;
      ReleaseSoundChannel0Cmd();
      return o.Continue();
    case 0x8B: {
      int32_t n = o.V1();
      if (int64_t{++g_wait_ticks_counter} <= n) return 0;
      g_wait_ticks_counter = 0;
      return o.Continue();
    }
    case 0x8C: {
      int32_t n = o.V4();
      const uint32_t now = platform::NowMs();
      if (!g_wait_ms_started) {
        g_wait_ms_started = true;
        g_wait_ms_start = now;
      }
      if (static_cast<int32_t>(now - (g_wait_ms_start + static_cast<uint32_t>(n))) <= 0) return 0;
      g_wait_ms_started = false;
      g_wait_ms_start = 0;
      return o.Continue();
    }
    case 0x8D: AddChoiceBar(o.S(s)); return o.Continue();
    case 0x8E: {
      uint8_t var = o.B();
      int32_t line = ChoiceInput();
      if (line == -1) return 0;
      o.Store(var, line);
      return o.Yield();
    }
    case 0x8F: case 0xCC: {
      int32_t mode = o.V1(), wave = o.V1(), speed = o.V1();
      int32_t percent = opcode == 0xCC ? o.V1() : 100;
      ShakeScreenCmd(mode, wave, speed, percent);
      return o.Continue();
    }
    case 0x90: {
      int32_t area = o.V1(), x1 = o.V4(), y1 = o.V4(), z1 = o.V4(), x2 = o.V4(), y2 = o.V4(),
              z2 = o.V4(), label = o.V1(), kind = o.V1();
      SetEventArea(area, x1, y1, z1, x2, y2, z2, label, kind);
      return o.Continue();
    }
    case 0x91: ClearEventArea(o.V1()); return o.Continue();
    case 0x92: {
      int32_t unit = o.V1(), label = o.V1();
      SetNpcTalkBox(unit, label, 0, 0, 0);
      return o.Continue();
    }
    case 0x93: {
      int32_t unit = o.V1(), label = o.V1(), width = o.V1(), depth = o.V1();
      SetNpcTalkBox(unit, label, 1, width, depth);
      return o.Continue();
    }
    case 0x94: ClearNpcTalkBox(o.V1()); return o.Continue();
    case 0x95: StartFieldTintFadeCmd(128, 128, 128, o.V1() & 255, 1); return o.Continue();
    case 0x96: StartFieldTintFadeCmd(0, 0, 0, o.V1() & 255, 1); return o.Continue();
    case 0x97: {
      int32_t r = o.V1(), g = o.V1(), b = o.V1(), frames = o.V1();
      StartFieldTintFadeCmd(r & 255, g & 255, b & 255, frames & 255, 0);
      return o.Continue();
    }
    case 0x98:
      if (IsFieldTintFadingCmd()) return 0;
      return o.Continue();
    case 0x99: SetFieldPaletteLevelCmd(o.V1()); return o.Continue();
    case 0x9A: {
      int32_t number = o.V1(), which = o.V1(), operation = o.V1();
      TintUnitAnime(number, which, operation);
      return o.Continue();
    }
    case 0x9B: case 0x9D: {
      int32_t exit = o.V1(), x1 = o.V2(), y1 = o.V2(), z1 = o.V2(), x2 = o.V2(), y2 = o.V2(),
              z2 = o.V2();
      int32_t dx = 0, dy = 0, dz = 0, label = 0;
      if (opcode == 0x9B) {
        dx = o.V2();
        dy = o.V2();
        dz = o.V2();
      }
      int32_t trigger = o.V1();
      if (opcode == 0x9D) label = o.V1();
      int32_t sound = o.V1();
      SetMapExit(exit, x1, y1, z1, x2, y2, z2, dx, dy, dz, trigger, label, sound);
      return o.Continue();
    }
    case 0x9C: {
      int32_t door = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), dx = o.V2(), dy = o.V2(),
              dz = o.V2(), anime = o.V1(), sound = o.V1();
      SetDoor(door, x, y, z, dx, dy, dz, anime, 0, 1, sound);
      return o.Continue();
    }
    case 0x9E: {
      int32_t door = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), anime = o.V1(), label = o.V1(),
              opens = o.V1(), sound = o.V1();
      SetDoor(door, x, y, z, 0, 0, 0, anime, label, opens, sound);
      return o.Continue();
    }
    case 0x9F: {
      int32_t door = o.V1(), open = o.V1();
      if (open)
        OpenDoorCmd(door);
      else
        CloseDoorCmd(door);
      return o.Continue();
    }
    case 0xA0: {
      int32_t flag = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), item = o.V2();
      SetChest(flag, x, y, z, item, 0);
      return o.Continue();
    }
    case 0xA1: {
      int32_t flag = o.V1(), x = o.V2(), y = o.V2(), z = o.V2(), gold = o.V4();
      SetChest(flag, x, y, z, -1, gold);
      return o.Continue();
    }
    case 0xA2: case 0xA3: {
      int32_t a = o.V1(), b = o.V1();
      int32_t closed = opcode == 0xA2 ? ScriptRunFacility(a, b) : ScriptRunSlotMachine(a, b);
      if (!closed) return 0;
      return o.Yield();
    }
    case 0xA4:
      NopCmd();
      return 0;
    case 0xA5: {
      if (++g_boss_battle_counter < 4) return 0;
      g_boss_battle_counter = 0;
      if (BossBattleSwitch != 0 && !ScriptRunFieldBattle()) return 0;
      SetLifeBarVisibleCmd(0);
      return o.Yield();
    }
    case 0xA6: OpenEventPicturesCmd(o.V1()); return o.Continue();
    case 0xA7: CloseEventPicturesCmd(); return o.Continue();
    case 0xA8: {
      int32_t slot = o.V1(), number = o.V1();
      LoadEventPictureCmd(slot, number, o.B());
      return o.Continue();
    }
    case 0xA9: {
      int32_t slot = o.V1(), number = o.V1();
      if (number == 255) {
        MakeEventPictureWorkBufferCmd(slot);
        return o.Yield();
      }
      LoadEventPictureHiColourCmd(slot, number);
      return o.Continue();
    }
    case 0xAA: FreeEventPictureCmd(o.V1()); return o.Continue();
    case 0xAB: FreeEventPictureHiColourCmd(o.V1()); return o.Continue();
    case 0xAC: {
      int32_t layer = o.V1(), slot = o.V1(), order = o.V1(), visible = o.V1(), transparent = o.V1();
      SetEventPictureLayerCmd(layer, slot, order, visible, transparent);
      return o.Continue();
    }
    case 0xAD: {
      int32_t layer = o.V1(), slot = o.V1(), order = o.V1(), visible = o.V1();
      SetEventPictureLayerHiColourCmd(layer, slot, order, visible);
      return o.Continue();
    }
    case 0xAE: {
      int32_t layer = o.V1(), order = o.V1(), visible = o.V1(), operation = o.V1(), level = o.V1(),
              r = o.V1(), g = o.V1(), b = o.V1();
      SetEventColourLayerCmd(layer, order, visible, operation, level, r, g, b);
      return o.Continue();
    }
    case 0xAF: {
      int32_t layer = o.V1(), shown = o.V1();
      ShowEventLayerCmd(layer, shown);
      return o.Continue();
    }
    case 0xB0: {
      int32_t layer = o.V1(), order = o.V1();
      SetEventLayerBlendCmd(layer, order);
      return o.Continue();
    }
    case 0xB1: {
      int32_t layer = o.V1(), operation = o.V1(), level = o.V1(), r = o.V1(), g = o.V1(),
              b = o.V1(), fixed = o.V1();
      SetEventLayerColourCmd(layer, operation, level, r, g, b, fixed);
      return o.Continue();
    }
    case 0xB2: {
      int32_t layer = o.V1();
      int32_t v[8];
      for (int32_t& value : v) value = o.V2();
      SetEventLayerRectsCmd(layer, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      return o.Continue();
    }
    case 0xB3: {
      int32_t layer = o.V1(), slot = o.V1(), kind = o.V1(), speed = o.V1();
      if (!EventPictureTransitionCmd(layer, slot, kind, speed)) return 0;
      return o.Yield();
    }
    case 0xB4: TransferToMoveScreen(o.V1()); return o.Continue();
    case 0xB5: {
      int32_t dungeon = o.V1(), p1 = o.V1(), p2 = o.V1();
      TransferToDungeon(dungeon, p1, p2);
      return o.Continue();
    }
    case 0xB6: {
      int32_t number = o.V1(), loop = o.V1();
      PlayBgmCmd(number, loop);
      return o.Continue();
    }
    case 0xB7: StopBgmCmd(); return o.Continue();
    case 0xB8: {
      int32_t volume = o.V1(), frames = o.V2();
      FadeBgmCmd(volume, frames);
      return o.Continue();
    }
    case 0xB9:
      if (GetBgmFadeFramesCmd() > 0) return 0;
      return o.Yield();
    case 0xBA:
      if (PlayVoiceCmd(o.S(s))) return 0;
      return o.Yield();
    case 0xBB: ReleaseSoundChannel0Cmd(); return o.Continue();
    case 0xBC: {
      int32_t channel = o.V1();
      o.S(s);
      PlaySoundOnChannelCmd(channel, s, o.V1());
      return o.Continue();
    }
    case 0xBD: ReleaseSoundChannelCmd(o.V1()); return o.Continue();
    case 0xBE: {
      int32_t channel = o.V1(), volume = o.V1(), frames = o.V2();
      FadeSoundChannelCmd(channel, volume, frames);
      return o.Continue();
    }
    case 0xBF:
      if (GetSoundFadeFramesCmd(o.V1()) > 0) return 0;
      return o.Yield();
    case 0xC0: SetLifeBarVisibleCmd(o.V1()); return o.Continue();
    case 0xC1: {
      int32_t member = o.V1(), value = o.V2();
      AddCharacterStat(member, value);
      return o.Continue();
    }
    case 0xC2: {
      int32_t member = o.V1(), hp = o.V2(), mp = o.V2(), cure = o.V1();
      HealCharacter(member, hp, mp, cure);
      return o.Continue();
    }
    case 0xC3: {
      int32_t member = o.V1(), level = o.V1(), join = o.V1();
      SetPartyMember(member, level, join);
      return o.Continue();
    }
    case 0xC4: SetMoneyCmd(o.V4()); return o.Continue();
    case 0xC5: AddMoneyCmd(o.V4()); return o.Continue();
    case 0xC6: o.Store(o.B(), GetMoneyCmd()); return o.Continue();
    case 0xC7: {
      int32_t item = o.V2(), count = o.V2();
      AddItemCmd(item, count);
      return o.Continue();
    }
    case 0xC8: {
      int32_t item = o.V2();
      o.V2();  // read and not used
      uint8_t var = o.B();
      o.Store(var, CountItemAllCmd(item));
      return o.Continue();
    }
    case 0xC9: {
      int32_t x = o.V2(), y = o.V2(), w = o.V2(), h = o.V2(), style = o.V1();
      if (!AskYesNo(0, x, y, w, h, style, o.S(s))) return 0;
      return o.Yield();
    }
    case 0xCA: {
      int32_t x = o.V2(), y = o.V2(), style = o.V1();
      o.S(s);
      int32_t w = 0, n = 0;
      MeasureTagText(s, &w, &n);
      if (!AskYesNo(0, Wrap(int64_t{x} - (w * 10 + 8)), Wrap(int64_t{y} - (n * 12 + 8)), w * 20 + 16,
                    n * 24 + 16, style, s))
        return 0;
      return o.Yield();
    }
    case 0xCB: CloseYesNo(); return o.Continue();
    case 0xCD: SetEventPictureFullScreenCmd(o.V1()); return o.Continue();
    case 0xCF: ScriptSetupMonsterBetArena(); return o.Continue();
    case 0xD0: {
      int32_t unit = o.V1();
      o.Store(o.B(), IsUnitRegistered(unit));
      return o.Continue();
    }
    case 0xD1: SetFieldEffect(o.V1()); return o.Continue();
    case 0xD2: ScriptShowMonsterBetResult(); return o.Continue();
    case 0xD3:
      // Every event has been stopped; the script is gone.
      GoToEnding(1);
      return 0;
    default:
      return 0;
  }
}
