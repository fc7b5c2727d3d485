// Whole files by the game's own names, and the search of a voice disc.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Whole files by the game's names: saves ("*.kxs") in the save folder, "kx00.dbg" in the
// settings folder, anything else read from the data folder (and never written there).
// count 0 reads the whole file; never more than the buffer holds.
uint32_t ReadWholeFile(std::string_view name, std::span<uint8_t> buffer, uint32_t count);
uint32_t WriteWholeFile(std::string_view name, std::span<const uint8_t> data);

// The path of folder\name+extension on a voice disc: the data folder first, then mounted
// optical media. Null when no disc holds it. The result stays valid until the next call.
const char* FindFileOnCdrom(std::string_view folder, std::string_view name,
                            std::string_view extension);
