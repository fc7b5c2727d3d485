#include "world/script_opcodes.h"

#include <array>

#include "core/byte_reader.h"

namespace {

struct NamedOpcode {
  uint8_t opcode;
  ScriptOpcodeInfo info;
};

// Machine opcodes 1-40 and the 148 game commands 0x40-0xD3.
constexpr NamedOpcode kNamedOpcodes[] = {
    {1, {"OpEnd", ""}},
    {2, {"OpMovVar", "vv"}},
    {3, {"OpMovImm", "vi"}},
    {4, {"OpSwap", "vv"}},
    {5, {"OpRandom", "v"}},
    {6, {"OpJumpIfVar", "vcva"}},
    {7, {"OpJumpIfImm", "vcia"}},
    {8, {"OpBranchVar", "vcvaa"}},
    {9, {"OpBranchImm", "vciaa"}},
    {10, {"OpLoop", "va"}},
    {11, {"OpJump", "a"}},
    {12, {"OpInc", "v"}},
    {13, {"OpDec", "v"}},
    {14, {"OpNot", "v"}},
    {15, {"OpNeg", "v"}},
    {16, {"OpAddVar", "vv"}},
    {17, {"OpAddImm", "vi"}},
    {18, {"OpSubVar", "vv"}},
    {19, {"OpSubImm", "vi"}},
    {20, {"OpMulVar", "vv"}},
    {21, {"OpMulImm", "vi"}},
    {22, {"OpDivVar", "vv"}},
    {23, {"OpDivImm", "vi"}},
    {24, {"OpModVar", "vv"}},
    {25, {"OpModImm", "vi"}},
    {26, {"OpAndVar", "vv"}},
    {27, {"OpAndImm", "vi"}},
    {28, {"OpOrVar", "vv"}},
    {29, {"OpOrImm", "vi"}},
    {30, {"OpXorVar", "vv"}},
    {31, {"OpXorImm", "vi"}},
    {32, {"OpEval", "ve"}},
    {33, {"OpPushVars", ""}},
    {34, {"OpPopVars", ""}},
    {35, {"OpCall", "n"}},
    {36, {"OpReturn", ""}},
    {37, {"OpWaitFrames", "w"}},
    {38, {"OpWaitMs", "w"}},
    {39, {"OpYield", ""}},
    {40, {"OpLoadScript", "S"}},
    {0x40, {"SetGameVar", "14"}},
    {0x41, {"GetGameVar", "1B"}},
    {0x42, {"RunScriptFile", "S"}},
    {0x43, {"ChangeMap", "1"}},
    {0x44, {"EnterBaseMap", ""}},
    {0x45, {"OverlayMap", "S44"}},
    {0x46, {"FillCollisionRect", "44441"}},
    {0x47, {"SetColorCycle", "11111"}},
    {0x48, {"LoadParallaxBackground", "111"}},
    {0x49, {"SetFieldIris", "1"}},
    {0x4A, {"SetMapCenter", "1"}},
    {0x4B, {"SetCamera", "444"}},
    {0x4C, {"SetCameraFine", "444"}},
    {0x4D, {"MoveCamera", "4441"}},
    {0x4E, {"MoveCameraFine", "4441"}},
    {0x4F, {"MoveCameraPath", "1S"}},
    {0x50, {"WaitCameraMove", ""}},
    {0x51, {"ReloadPartySprites", "1"}},
    {0x52, {"LoadUnitAnime", "111L"}},
    {0x53, {"LoadNpcAnimeSecond", "11L"}},
    {0x54, {"LoadMonsterKinds", "44444"}},
    {0x55, {"UnloadNpcAnime", "11"}},
    {0x56, {"LoadFeelMarks", ""}},
    {0x57, {"ClearFeelMarks", ""}},
    {0x58, {"SetFeel", "112211"}},
    {0x59, {"AdvanceFeel", "1"}},
    {0x5A, {"RegisterPc", "111S1"}},
    {0x5B, {"RegisterNpc", "111S1"}},
    {0x5C, {"RegisterNpcMonster", "111"}},
    {0x5D, {"UnregisterUnit", "1"}},
    {0x5E, {"RegisterEventSprite", "11"}},
    {0x5F, {"UnregisterEventSprite", "1"}},
    {0x60, {"SetUnitEx", "11"}},
    {0x61, {"ResetUnitEx", "11"}},
    {0x62, {"SetAnimeNo", "11"}},
    {0x63, {"SetAnimeMode", "11"}},
    {0x64, {"SetAnimePri", "11"}},
    {0x65, {"WaitAnime", "1"}},
    {0x66, {"SetAnimeDisp", "11"}},
    {0x67, {"SetPartyVisible", "1"}},
    {0x68, {"SetAnimeShadow", "11"}},
    {0x69, {"GetUnitPos", "1BBBB"}},
    {0x6A, {"SetUnitPos", "14441"}},
    {0x6B, {"SetUnitPosFine", "14441"}},
    {0x6C, {"SetUnitPosOffset", "144"}},
    {0x6D, {"SetNpcNoTurn", "11"}},
    {0x6E, {"SetUnitPose", "11"}},
    {0x6F, {"SetUnitDir", "11"}},
    {0x70, {"SetUnitDel", "11"}},
    {0x71, {"SetUnitMove", "144411"}},
    {0x72, {"SetUnitMoveFine", "144411"}},
    {0x73, {"SetUnitMoveScript", "111S"}},
    {0x74, {"SetUnitJump", "144411"}},
    {0x75, {"SetUnitJumpFine", "144411"}},
    {0x76, {"SetUnitRandom", "11144441"}},
    {0x77, {"WaitUnitMove", "1"}},
    {0x78, {"RefreshFieldView", ""}},
    {0x79, {"JumpViewTo", "4441"}},
    {0x7A, {"ShowUnitMessage", "1111"}},
    {0x7B, {"ShowUnitMessageQuick", "11"}},
    {0x7C, {"ShowNarrationWindow", "1"}},
    {0x7D, {"ShowMessageAt", "111S1"}},
    {0x7E, {"HideMessageWindow", ""}},
    {0x7F, {"SetMessageFrame", "1"}},
    {0x80, {"MoveMessageWindow", "44"}},
    {0x81, {"ShakeMessageWindow", "1"}},
    {0x82, {"StepMessageFace", "1"}},
    {0x83, {"ShowMessageFace", "21"}},
    {0x84, {"ChangeFace", "11"}},
    {0x85, {"SetName", "1S1"}},
    {0x86, {"SetTextFace", "11S"}},
    {0x87, {"SetNarrationText", "S"}},
    {0x88, {"AppendText", "S"}},
    {0x89, {"ClearSpeaker", ""}},
    {0x8A, {"WaitMessage", ""}},
    {0x8B, {"WaitTicks", "1"}},
    {0x8C, {"WaitMs", "4"}},
    {0x8D, {"AddChoice", "S"}},
    {0x8E, {"ChoiceInput", "B"}},
    {0x8F, {"ShakeScreen", "111"}},
    {0x90, {"SetEventArea", "144444411"}},
    {0x91, {"ClearEventArea", "1"}},
    {0x92, {"SetNpcTalkBox", "11"}},
    {0x93, {"SetNpcTalkBoxEx", "1111"}},
    {0x94, {"ClearNpcTalkBox", "1"}},
    {0x95, {"FadeFieldToNormal", "1"}},
    {0x96, {"FadeFieldToBlack", "1"}},
    {0x97, {"FadeFieldTint", "1111"}},
    {0x98, {"WaitFieldFade", ""}},
    {0x99, {"SetFieldPaletteLevel", "1"}},
    {0x9A, {"TintUnitAnime", "111"}},
    {0x9B, {"SetMapExit", "122222222211"}},
    {0x9C, {"SetDoor", "122222211"}},
    {0x9D, {"SetMapExitLabel", "1222222111"}},
    {0x9E, {"SetDoorLabel", "12221111"}},
    {0x9F, {"SetDoorOpen", "11"}},
    {0xA0, {"SetChest", "12222"}},
    {0xA1, {"SetChestGold", "12224"}},
    {0xA2, {"RunFacility", "11"}},
    {0xA3, {"RunSlotMachine", "11"}},
    {0xA4, {"WaitForever", ""}},
    {0xA5, {"BossBattle", ""}},
    {0xA6, {"OpenEventPictures", "1"}},
    {0xA7, {"CloseEventPictures", ""}},
    {0xA8, {"LoadEventPicture", "11L"}},
    {0xA9, {"LoadEventPictureHiColour", "11"}},
    {0xAA, {"FreeEventPicture", "1"}},
    {0xAB, {"FreeEventPictureHiColour", "1"}},
    {0xAC, {"SetEventPictureLayer", "11111"}},
    {0xAD, {"SetEventPictureLayerHiColour", "1111"}},
    {0xAE, {"SetEventColourLayer", "11111111"}},
    {0xAF, {"ShowEventLayer", "11"}},
    {0xB0, {"SetEventLayerBlend", "11"}},
    {0xB1, {"SetEventLayerColour", "1111111"}},
    {0xB2, {"SetEventLayerRects", "122222222"}},
    {0xB3, {"EventPictureTransition", "1111"}},
    {0xB4, {"TransferToMoveScreen", "1"}},
    {0xB5, {"TransferToDungeon", "111"}},
    {0xB6, {"PlayBgm", "11"}},
    {0xB7, {"StopBgm", ""}},
    {0xB8, {"FadeBgm", "12"}},
    {0xB9, {"WaitBgmFade", ""}},
    {0xBA, {"PlayVoice", "S"}},
    {0xBB, {"ReleaseVoiceChannel", ""}},
    {0xBC, {"PlaySoundOnChannel", "1S1"}},
    {0xBD, {"ReleaseSoundChannel", "1"}},
    {0xBE, {"FadeSoundChannel", "112"}},
    {0xBF, {"WaitSoundFade", "1"}},
    {0xC0, {"SetLifeBarVisible", "1"}},
    {0xC1, {"AddCharacterStat", "12"}},
    {0xC2, {"HealCharacter", "1221"}},
    {0xC3, {"SetPartyMember", "111"}},
    {0xC4, {"SetMoney", "4"}},
    {0xC5, {"AddMoney", "4"}},
    {0xC6, {"GetMoney", "B"}},
    {0xC7, {"AddItem", "22"}},
    {0xC8, {"CountItem", "22B"}},
    {0xC9, {"AskYesNo", "22221S"}},
    {0xCA, {"AskYesNoFit", "221S"}},
    {0xCB, {"CloseYesNo", ""}},
    {0xCC, {"ShakeScreenEx", "1111"}},
    {0xCD, {"SetEventPictureFullScreen", "1"}},
    {0xCE, {"SetUnitDelEx", "11"}},
    {0xCF, {"SetupMonsterBetArena", ""}},
    {0xD0, {"IsUnitRegistered", "1B"}},
    {0xD1, {"SetWeather", "1"}},
    {0xD2, {"ShowMonsterBetResult", ""}},
    {0xD3, {"GoToEnding", ""}},
};

constexpr std::array<ScriptOpcodeInfo, 256> MakeOpcodeTable() {
  std::array<ScriptOpcodeInfo, 256> table{};
  for (const auto& named : kNamedOpcodes) table[named.opcode] = named.info;
  return table;
}

constexpr std::array<ScriptOpcodeInfo, 256> kOpcodeTable = MakeOpcodeTable();

constexpr bool CountsGameCommands() {
  int count = 0;
  for (int op = kFirstGameCommand; op <= kLastGameCommand; ++op)
    if (!kOpcodeTable[op].name.empty()) ++count;
  return count == 148;
}
static_assert(CountsGameCommands(), "every opcode 0x40-0xD3 is a game command");

}  // namespace

const ScriptOpcodeInfo& GetScriptOpcodeInfo(uint8_t opcode) { return kOpcodeTable[opcode]; }

std::optional<uint8_t> FindScriptOpcode(std::string_view name) {
  for (const auto& named : kNamedOpcodes)
    if (named.info.name == name) return named.opcode;
  return std::nullopt;
}

std::optional<uint32_t> ScriptOperandLength(char kind, std::span<const uint8_t> code, uint32_t at) {
  uint64_t need = 0;
  switch (kind) {
    case 'v': case 'c': case 'n': case 'B': case 'L': need = 1; break;
    case 'w': need = 2; break;
    case 'i': case 'a': need = 4; break;
    case '1': need = 2; break;
    case '2': need = 3; break;
    case '4': need = 5; break;
    case 'S':
      if (at >= code.size()) return std::nullopt;
      need = 1u + code[at];
      break;
    case 'e':
      if (static_cast<uint64_t>(at) + 2 > code.size()) return std::nullopt;
      need = 2u + ByteReader(code).U16At(at);
      break;
    default:
      return std::nullopt;
  }
  if (static_cast<uint64_t>(at) + need > code.size()) return std::nullopt;
  return static_cast<uint32_t>(need);
}

namespace {

// Bytes of an operand kind whose size does not depend on the code, or 0.
constexpr uint32_t FixedOperandSize(char kind) {
  switch (kind) {
    case 'v': case 'c': case 'n': case 'B': case 'L': return 1;
    case 'w': case '1': return 2;
    case '2': return 3;
    case 'i': case 'a': return 4;
    case '4': return 5;
    default: return 0;
  }
}

// Counts the string and expression operands of an opcode.
constexpr int CountVariableOperands(std::string_view operands) {
  int n = 0;
  for (char kind : operands) n += FixedOperandSize(kind) == 0 ? 1 : 0;
  return n;
}

constexpr std::array<ScriptInstructionShape, 256> MakeShapes() {
  std::array<ScriptInstructionShape, 256> shapes{};
  for (int op = 0; op < 256; ++op) {
    ScriptInstructionShape& s = shapes[op];
    uint32_t at = 1;
    bool variable = false;
    for (char kind : kOpcodeTable[op].operands) {
      const uint32_t size = FixedOperandSize(kind);
      if (size == 0) {
        variable = true;
        s.variable_at = static_cast<uint8_t>(at);
        s.variable_kind = kind;
      } else if (variable) {
        s.tail = static_cast<uint8_t>(s.tail + size);
      } else {
        at += size;
      }
    }
    s.fixed_length = variable ? 0 : static_cast<uint8_t>(at);
  }
  return shapes;
}

constexpr bool AtMostOneVariableOperand() {
  for (const auto& info : kOpcodeTable)
    if (CountVariableOperands(info.operands) > 1) return false;
  return true;
}
static_assert(AtMostOneVariableOperand(), "the shapes describe one string or expression at most");

constexpr std::array<ScriptInstructionShape, 256> kShapes = MakeShapes();
static_assert(kShapes[0].fixed_length == 1 && kShapes[9].fixed_length == 15);
static_assert(kShapes[32].fixed_length == 0 && kShapes[32].variable_at == 2 &&
              kShapes[32].variable_kind == 'e' && kShapes[32].tail == 0);
static_assert(kShapes[0x45].variable_at == 1 && kShapes[0x45].tail == 10);  // OverlayMap "S44"

}  // namespace

const std::array<ScriptInstructionShape, 256> ScriptInstructionShapes = kShapes;

std::optional<uint32_t> ScriptInstructionLength(std::span<const uint8_t> code, uint32_t pc) {
  const uint32_t size = ScriptInstructionSize(code, pc);
  if (size == 0) return std::nullopt;
  return size;
}
