// PAC archives and their LZSS-packed members: the one way the game reads pictures, animation
// files and maps out of "grpdata.pac" and "mapdata.pac".
//
// An archive is "PAC_FILE" and a NUL, a signed 32-bit member count N and N 20-byte directory
// entries (a NUL-terminated name of at most 15 characters in 16 bytes, then a u32 offset);
// a member's data starts at offset + 4 and runs to the next member's data, the last one to
// the end of the file. The data is a 4-byte tag ("IEL1" for a packed member, anything else
// for a stored one), the u32 unpacked size, then the LZSS stream or the bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

// Members that claim to unpack to more than this are refused rather than allocated.
constexpr uint32_t kPacMaxUnpackedSize = 64u << 20;

// Reads the member `member_name` (letter case ignored; the first entry of that name wins) of
// the archive `archive` in the data folder. On success the unpacked member replaces *out and
// the result is the member's directory index + 1; on any failure the result is 0 and *out is
// left as it was. The archive is opened and its directory read anew on every call.
int32_t ReadPacMember(std::string_view archive, std::string_view member_name,
                      std::vector<uint8_t>* out);
// The same on an archive that is already open (the archive tool, the fuzz targets).
// *filled, when given, receives how many of the unpacked bytes the member's data gave: fewer
// than the head's size when the data is cut off (the rest stay zero, as the game reads it).
int32_t ReadPacMemberFrom(std::FILE* archive, std::string_view member_name,
                          std::vector<uint8_t>* out, size_t* filled = nullptr);

// ReadPacMember for a member read again and again (the party's sprite sheets are loaded anew
// on every map change): the unpacked members of at least kKeptPacMemberMin bytes read lately,
// kKeptPacMembersMax bytes of them at most, are kept while their archive stays the same file
// (the same file, size and change time) and given again without unpacking. Nothing on failure,
// with ReadPacMember's messages.
constexpr size_t kKeptPacMemberMin = size_t{32} << 10;
constexpr size_t kKeptPacMembersMax = size_t{6} << 20;
std::shared_ptr<const std::vector<uint8_t>> ReadPacMemberKept(std::string_view archive,
                                                              std::string_view member_name);

// A member read in two steps: its data as the archive stores it (the 8-byte head and the
// packed stream or the bytes), read and checked as ReadPacMember reads it, with the same
// results and messages; and later unpacked, whole or only its first bytes. The unpacked whole
// is what ReadPacMember gives.
int32_t ReadPacMemberStored(std::string_view archive, std::string_view member_name,
                            std::vector<uint8_t>* stored);
uint32_t PacMemberUnpackedSize(std::span<const uint8_t> stored);
void UnpackPacMember(std::span<const uint8_t> stored, std::vector<uint8_t>* out,
                     size_t* filled = nullptr);
// The first head.size() bytes of the unpacked member (zero past its end).
void UnpackPacMemberHead(std::span<const uint8_t> stored, std::span<uint8_t> head);

// One directory entry as the archive tool lists it.
struct PacMemberInfo {
  std::string name;
  uint32_t offset = 0;        // the entry's offset field: the data's position less 4
  uint64_t length = 0;        // bytes of member data, the 8-byte head included
  bool packed = false;        // tag "IEL1"
  uint32_t unpacked_size = 0;
};
// Reads and checks the directory. 1 on success, 0 when the file is no archive, its directory
// does not fit the file or its members' extents are not in order.
int32_t ReadPacDirectory(std::FILE* archive, std::vector<PacMemberInfo>* members);

// Whether an archive of the data folder can be read at all: there, a regular file (no link is
// followed), and its directory whole, in order and inside the file.
enum class PacArchiveState { kReadable, kMissing, kUnreadable, kDamaged };
struct PacArchiveCheck {
  PacArchiveState state = PacArchiveState::kReadable;
  platform::DataFileCheck file;  // why it cannot be read
};
PacArchiveCheck CheckPacArchive(std::string_view archive);
// Says on standard error (once per member and run) that a member the game asked for could not
// be read: missing from the directory, or listed there but damaged.
void SayPacMemberUnusable(std::string_view archive, std::string_view member_name);

// Unpacks one LZSS stream into `output` and returns 1. Never writes past output.size(): a
// stream that would give more is cut off there. Output bytes the stream does not reach are
// left as they were. The ring starts with positions 0-4077 as spaces and 4078-4095 as zero,
// the write position at 4078. *written, when given, receives the number of bytes produced.
int32_t DecodeLzss(std::span<uint8_t> output, std::span<const uint8_t> input,
                   size_t* written = nullptr);
