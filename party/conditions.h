// The conditions of party members and monsters (least version until the condition blocks are
// built: conditions 200-208 of the eight characters only).
#pragma once

#include <cstdint>

// One condition of a member (is_monster 0) by its numeric id; 208 (down) also sets the action
// state.
void SetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition, int32_t value,
                      int32_t sub_value);
int32_t GetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition);
