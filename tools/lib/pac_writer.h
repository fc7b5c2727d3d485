// Builds PAC archives: "PAC_FILE" and a NUL, the member count, 20-byte directory entries
// (16-byte name, offset = data position - 4) and the members' data in directory order.
// Each member's data is a 4-byte tag ("IEL1" when packed), the unpacked size and the
// LZSS stream or the bytes as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pac_archive.h"

struct PacMemberSource {
  std::string name;           // 1 to 15 bytes, no NUL; the reader matches it without case
  std::vector<uint8_t> data;  // what the reader gives back for this member
  bool stored = false;        // keep the bytes unpacked (tag "STOR")
};

// The largest unpacked member the game reads.
constexpr uint32_t kPacMaxMemberSize = kPacMaxUnpackedSize;

// True for a name that fits a directory entry.
bool IsValidPacMemberName(std::string_view name);

// The member data: tag, unpacked size, then the packed stream or the stored bytes.
std::vector<uint8_t> BuildPacMember(std::span<const uint8_t> data, bool stored);

// The whole archive. Throws std::invalid_argument for a name that does not fit an entry or
// data larger than kPacMaxMemberSize. Duplicate names are kept (the reader takes the first).
std::vector<uint8_t> BuildPacArchive(const std::vector<PacMemberSource>& members);

// Builds the archive and writes it safely; false when the file cannot be written.
bool WritePacArchive(const std::filesystem::path& path,
                     const std::vector<PacMemberSource>& members);
