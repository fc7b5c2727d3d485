// Small pieces shared by the readers of the tools' readable sources.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// s without blanks at either end.
std::string_view TrimSource(std::string_view s);

// A number: decimal with an optional sign, 0x hexadecimal, or a character 'c'; at most 32 bits
// of magnitude. Nothing for anything else.
std::optional<int64_t> ParseSourceNumber(std::string_view s);
