// The game's texts are written readably (UTF-8) in the source and used as Big5 bytes at run time.
#pragma once

#include <string>
#include <string_view>

// The Big5 bytes of a UTF-8 text. Converted once and kept, so the result stays valid.
const std::string& ToBig5(std::string_view utf8);
