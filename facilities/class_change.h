// Class change (facility kind 6): pick a party member, one of the classes open
// to that member, confirm. Three of a member's six class slots are always open,
// three more open when earlier classes are mastered; the new class takes effect
// at once, a first visit raises its level to 1 and the member is fully healed.
#pragma once

#include <cstdint>

enum ClassChangeScreen : int16_t {
  kClassMemberPick = 0,
  kClassList = 1,
  kClassConfirm = 2,
};
// A class level of 9 is mastered.
constexpr uint8_t kClassMastered = 9;

int16_t RunClassChange();
int16_t RunClassMemberPick(int16_t stay);
int16_t RunClassList(int16_t stay);
int16_t RunClassChangeConfirm(int16_t stay);

// The member id of the n-th used roster entry, -1 when there are fewer.
int32_t GetRosterMember(int32_t n);
int32_t CountClassChoices(int32_t member);
// The slot's class id when the slot is open to the member, else 0.
int32_t GetClassSlotClass(int32_t member, int32_t slot);
// The last slot holding the member's current class, -1 when none.
int32_t FindClassSlot(int32_t member);
void SetClassListRegions(int32_t member);

void DrawClassChange();
void DrawClassList();
void DrawClassStat(int32_t row, int32_t dx, int32_t dy, int32_t now, int32_t next);
void DrawGrowBar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t grow);
void DrawClassPicture(int32_t picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                      int32_t h, int32_t grow);
void DrawClassOverlay(uint16_t* screen_pixels);
void DrawClassPortraitPanel(uint16_t* screen_pixels, int32_t see_through, int32_t brightness,
                            int32_t mode);
