// The conditions of party members and monsters (least version until the condition blocks are
// built: conditions 200-208 of the eight characters only).
#pragma once

#include <cstdint>

// One condition of a member (is_monster 0) by its numeric id; 208 (down) also sets the action
// state.
void SetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition, int32_t value,
                      int32_t sub_value);
int32_t GetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition);
// 1 when the record exists and the member is free of paralysis, sleep and petrification.
int32_t MemberAble(int32_t member);
// Re-creates the condition icons of the field members (nothing until the icons are built).
void DrawConditionIcons();
