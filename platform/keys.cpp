// PC scan codes (the key codes of the game's input) and their names for scripted input.
#include <array>
#include <string_view>

namespace platform {
namespace {

// Names must be in upper case, because the lookup raises only the name it is given, and must hold
// no blanks, because script lines are split at them.
struct KeyName {
  std::string_view name;
  int code;
};

// Several codes from 0x80 up are another key's code plus 0x80: NUMPADENTER 0x9C is RETURN 0x1C +
// 0x80, and RCONTROL 0x9D is LCONTROL 0x1D + 0x80. New codes should stay below 256, the range that
// ResetHeadless releases.
constexpr KeyName kKeyNames[] = {
    {"ESCAPE", 0x01}, {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06},
    {"6", 0x07}, {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"MINUS", 0x0C},
    {"EQUALS", 0x0D}, {"BACK", 0x0E}, {"TAB", 0x0F}, {"Q", 0x10}, {"W", 0x11}, {"E", 0x12},
    {"R", 0x13}, {"T", 0x14}, {"Y", 0x15}, {"U", 0x16}, {"I", 0x17}, {"O", 0x18},
    {"P", 0x19}, {"LBRACKET", 0x1A}, {"RBRACKET", 0x1B}, {"RETURN", 0x1C},
    {"LCONTROL", 0x1D}, {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21}, {"G", 0x22},
    {"H", 0x23}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"SEMICOLON", 0x27},
    {"APOSTROPHE", 0x28}, {"GRAVE", 0x29}, {"LSHIFT", 0x2A}, {"BACKSLASH", 0x2B},
    {"Z", 0x2C}, {"X", 0x2D}, {"C", 0x2E}, {"V", 0x2F}, {"B", 0x30}, {"N", 0x31},
    {"M", 0x32}, {"COMMA", 0x33}, {"PERIOD", 0x34}, {"SLASH", 0x35}, {"RSHIFT", 0x36},
    {"MULTIPLY", 0x37}, {"LMENU", 0x38}, {"SPACE", 0x39}, {"CAPITAL", 0x3A}, {"F1", 0x3B},
    {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41},
    {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"NUMLOCK", 0x45}, {"SCROLL", 0x46},
    {"NUMPAD7", 0x47}, {"NUMPAD8", 0x48}, {"NUMPAD9", 0x49}, {"SUBTRACT", 0x4A},
    {"NUMPAD4", 0x4B}, {"NUMPAD5", 0x4C}, {"NUMPAD6", 0x4D}, {"ADD", 0x4E},
    {"NUMPAD1", 0x4F}, {"NUMPAD2", 0x50}, {"NUMPAD3", 0x51}, {"NUMPAD0", 0x52},
    {"DECIMAL", 0x53}, {"F11", 0x57}, {"F12", 0x58}, {"NUMPADENTER", 0x9C},
    {"RCONTROL", 0x9D}, {"DIVIDE", 0xB5}, {"SYSRQ", 0xB7}, {"RMENU", 0xB8},
    {"PAUSE", 0xC5}, {"HOME", 0xC7}, {"UP", 0xC8}, {"PRIOR", 0xC9}, {"LEFT", 0xCB},
    {"RIGHT", 0xCD}, {"END", 0xCF}, {"DOWN", 0xD0}, {"NEXT", 0xD1}, {"INSERT", 0xD2},
    {"DELETE", 0xD3}, {"LWIN", 0xDB}, {"RWIN", 0xDC}, {"APPS", 0xDD},
    {"OEM_102", 0x56}, {"F13", 0x64}, {"F14", 0x65}, {"F15", 0x66}, {"KANA", 0x70},
    {"ABNT_C1", 0x73}, {"CONVERT", 0x79}, {"NOCONVERT", 0x7B}, {"YEN", 0x7D},
    {"NUMPADEQUALS", 0x8D}, {"NUMPADCOMMA", 0xB3},
};

// Changes ASCII letters only, whatever the locale; digits and the underscore in "ABNT_C1" pass
// through.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int ScanCodeFromName(std::string_view name) {
  for (const KeyName& k : kKeyNames) {
    // Equal length is required, so "F1" cannot match "F10", and one index is valid for both names
    // below.
    if (k.name.size() != name.size()) continue;
    bool same = true;
    // The loop stops at the first difference. "up" is compared as U and P and yields 0xC8.
    for (size_t i = 0; i < name.size() && same; ++i) same = Upper(name[i]) == k.name[i];
    if (same) return k.code;
  }
  // No code in the table is negative, so InputAction can test for less than 0. An empty name ends
  // here too.
  return -1;
}

}  // namespace platform
