// The six character data files together: any bytes read into the tables, then every character
// joined, grown and stored; a stored record loads and stores back to the same bytes; what the
// party data reader prints builds the same files again.
//
// Input: six little-endian u16 lengths, then the six files' bytes one after another (Char.dat,
// Class.dat, ClssChng.dat, Tech.dat, MgcLarn.dat, TechLarn.dat); what is left over is a stored
// character record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "party/conditions.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "tools/lib/party_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  std::span<const uint8_t> in(data, size);
  std::array<size_t, kPartyFileCount> lengths{};
  for (size_t f = 0; f < kPartyFileCount; ++f) lengths[f] = in[2 * f] | (in[2 * f + 1] << 8);
  in = in.subspan(12);
  PartyFiles files;
  for (size_t f = 0; f < kPartyFileCount; ++f) {
    const size_t n = std::min(lengths[f], in.size());
    files.bytes[f].assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    in = in.subspan(n);
  }

  ReadCharacterFile(files[PartyFile::kChar]);
  ReadClassFile(files[PartyFile::kClass]);
  ReadClassChangeFile(files[PartyFile::kChange]);
  ReadTechniqueFile(files[PartyFile::kTech]);
  ReadMagicLearnFile(files[PartyFile::kMagicLearn]);
  ReadTechLearnFile(files[PartyFile::kTechLearn]);

  PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
  FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  ClearPartyMembers();
  for (int32_t m = 0; m < kPlayableMemberCount; ++m) {
    AddPartyMember(m, 1 + (CharacterDefaults[static_cast<size_t>(m)].stats.level % 120));
    if (m < 3) JoinFieldParty(m);
  }
  for (int32_t m = 0; m < kPlayableMemberCount; ++m) {
    GetMemberAttack(m);
    GetMemberDefenceWith(m, -2, -1, 5);
    GetMemberMagicStatForClass(m, CharacterDefaults[static_cast<size_t>(m)].class_no);
    ExpToNextLevel(m);
    LearnMagicEntry(m, m * 7);
    LearnTechniqueEntry(m, m * 19);
  }
  ShareExpAll(100000);
  std::array<int32_t, 8> flags{};
  for (int i = 0; i < 3 && CheckLevelUp(flags); ++i) {
  }
  GainClassExp(1500);
  SetUnitCondition(kSideMember, 0, kCondCursedWeapon, 1, 0);
  SetUnitCondition(kSideMember, 1, kCondPoison, 1, 0);
  ConditionTick();
  StepDamageTick();

  // A stored record: loading and storing gives the same bytes.
  if (in.size() >= kPartyMemberBytes) {
    const PartyMemberRecord r = LoadPartyMember(in.first<kPartyMemberBytes>());
    std::array<uint8_t, kPartyMemberBytes> again{};
    StorePartyMember(r, again);
    if (std::memcmp(again.data(), in.data(), kPartyMemberBytes) != 0) __builtin_trap();
  }

  // The reader's source of files it accepts builds the same files again.
  std::string source, error;
  if (DisassemblePartyFiles(files, &source, &error)) {
    PartyFiles again;
    if (!BuildPartyFiles(source, &again, &error)) __builtin_trap();
    for (size_t f = 0; f < kPartyFileCount; ++f)
      if (again.bytes[f] != files.bytes[f]) __builtin_trap();
  }
  return 0;
}
