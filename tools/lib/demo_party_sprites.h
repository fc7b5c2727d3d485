// The party's sprite files of the demo, drawn from the art package's walking figures: for each
// of the eight characters "char<m>00.msa" (and member 0's field set "char000b.msa") with
// animations 0-7 standing and 8-15 walking in the eight direction codes (0 down, 1 down-left,
// 2 left, 3 up-left, 4 up, 5 up-right, 6 right, 7 down-right), the menus' portrait set
// "char<m>09.msa" (facing down: 0 standing, 1 walking), and the sheet picture they cut.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/lib/pac_writer.h"

// The art package's graphics folder (graphics/ of freedink-data).
std::filesystem::path DemoArtGraphicsDir();

// Member m's face for the message window and the menus, width x height: the head and
// shoulders of the figure it wears (facing down, standing) three times its size on a framed
// ground, in the package's palette. Nothing when the package is missing.
std::optional<std::vector<uint8_t>> DemoMemberFace(int32_t member, int32_t width, int32_t height);

// Members for "grpdata.pac". False with a message naming the missing file when the package is
// not there.
bool BuildDemoPartySprites(const std::filesystem::path& graphics,
                           std::vector<PacMemberSource>* members, std::string* error);
