// Conversion between the game's byte encodings and UTF-8 for the desktop.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class TextEncoding { Big5, ShiftJis, Utf8 };

// Invalid sequences become '?'; never fails.
std::string ToUtf8(std::string_view bytes, TextEncoding from);
std::string Utf8ToBig5(std::string_view utf8);

}  // namespace platform
