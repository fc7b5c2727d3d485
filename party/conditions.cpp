#include "party/conditions.h"

#include <array>
#include <cstddef>

#include "party/party_member.h"

namespace {
// Conditions 200-208 of the eight characters.
constexpr int32_t kFirstCondition = 200, kConditionCount = 9;
std::array<std::array<int32_t, kConditionCount>, 8> g_conditions{};
}  // namespace

void SetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition, int32_t value,
                      int32_t) {
  if (is_monster || unit < 0 || unit > 7) return;
  const int32_t k = condition - kFirstCondition;
  if (k < 0 || k >= kConditionCount) return;
  g_conditions[static_cast<size_t>(unit)][static_cast<size_t>(k)] = value;
  if (condition == 208) PartyMember[static_cast<size_t>(unit)].action =
      static_cast<int16_t>(value ? kActionDown : 0);
}

int32_t GetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition) {
  if (is_monster || unit < 0 || unit > 7) return 0;
  const int32_t k = condition - kFirstCondition;
  if (k < 0 || k >= kConditionCount) return 0;
  return g_conditions[static_cast<size_t>(unit)][static_cast<size_t>(k)];
}
