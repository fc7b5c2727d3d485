// Fuzz target: the spell table "Magic.dat" and the growth rows "MgcAttr.dat". Any image is
// taken without fault: the counts stay within the tables, every name and description ends
// inside its field, and the queries and the growth of every spell stay in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "magic/spell_data.h"
#include "party/party_member.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const bool magic = ParseMagicFile(file);
  const bool attr = ParseMgcAttrFile(file);
  if (magic != (size >= 4) || attr != (size >= 4)) std::abort();
  if (MagicCount < 0 || MagicCount > kMagicCapacity) std::abort();
  if (MgcAttrCount < 0 || MgcAttrCount > kMgcAttrCapacity) std::abort();
  PartyMemberRecord member;
  member.used = 1;
  member.elements = {0, 10000, 5000, 1, 9999, 300};
  for (int32_t spell = -1; spell <= kMagicCapacity; ++spell) {
    char name[18];
    GetMagicName(spell, name);
    if (std::memchr(name, '\0', sizeof name) == nullptr) std::abort();
    (void)GetMagicCost(spell);
    (void)GetMagicCategory(spell);
    if (const MagicDataRecord* m = FindMagicData(spell)) {
      if (m->description.back() != '\0') std::abort();
      ApplyMagicAttrGrowth(&member, m->attr_row - 1);
    }
  }
  for (int16_t v : member.elements)
    if (v < 0 || v > kElementValueMax) std::abort();
  (void)CountLearnedMagic(-1, 1);
  return 0;
}
