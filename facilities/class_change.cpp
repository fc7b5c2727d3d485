/*
 * Lets a party member change class, through a member list, a class list and a yes/no prompt, each
 * run by its own routine and chosen by the current screen. The member is held as a roster row and
 * the class as a row of the choice list; both are turned into ids again when needed, so counting,
 * drawing and applying must agree on the order of the slots. Windows are drawn into the
 * composition, while the portrait panel and title go straight to the screen afterwards. The window
 * counters drive the panel's fades.
 */
#include "facilities/class_change.h"

#include <array>
#include <cstdio>

#include "core/game_text.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/picture_draw.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shop_draw.h"
#include "facilities/shops.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "world/party_script_commands.h"

namespace {

constexpr int32_t kMenuGroup = 1, kListGroup = 2, kYesNoGroup = 4;
constexpr int32_t kSlotCount = 6;
constexpr int32_t kFullRecovery = 999;
constexpr int32_t kFullCure = 3;
constexpr int32_t kPipCount = 8;

FacilityStateRecord& F() { return FacilityState; }

uint8_t Repaint(int32_t changed) { return changed ? kWindowChanged : kWindowOpen; }

// Out-of-range ids, including the -1 of an empty roster row, give null, which callers test before
// using the record.
PartyMemberRecord* Member(int32_t member) {
  if (member < 0 || member >= kPortraitCount) return nullptr;
  return &PartyMember[static_cast<size_t>(member)];
}

// The first cursor is a row among the used roster entries, not a member id.
int32_t ChosenMember() { return GetRosterMember(F().cursor[0]); }

bool Mastered(const PartyMemberRecord& m, int32_t slot) {
  return m.class_slots[static_cast<size_t>(slot)].level >= kClassMastered;
}

// Slots 0-2 are open from the start. Slot 3 needs 0 and 1 mastered, slot 4 needs 0 and 2, slot 5
// needs 3 and 4.
bool SlotOpen(const PartyMemberRecord& m, int32_t slot) {
  switch (slot) {
    case 3:
      return Mastered(m, 0) && Mastered(m, 1);
    case 4:
      return Mastered(m, 0) && Mastered(m, 2);
    case 5:
      return Mastered(m, 3) && Mastered(m, 4);
    default:
      return slot >= 0 && slot < 3;
  }
}

// The slot the choice row stands for: the open slots 0-4 with a class, the
// current one left out, in order; slot 5 when those run out.
int32_t SlotOfChoiceRow(int32_t member, int32_t row) {
  // With slots 0-3 open and slot 1 current, rows 0, 1 and 2 stand for slots 0, 2 and 3. The row
  // must lie below CountClassChoices, since a row past the matches falls through to slot 5 without
  // a test that it is open.
  const PartyMemberRecord* m = Member(member);
  if (!m) return -1;
  const int32_t current = FindClassSlot(member);
  int32_t n = 0;
  for (int32_t slot = 0; slot < 5; ++slot) {
    if (!SlotOpen(*m, slot) || m->class_slots[static_cast<size_t>(slot)].class_no == 0 ||
        slot == current)
      continue;
    if (n++ == row) return slot;
  }
  return 5;
}

void DrawMessage(const char* text) { FacilityMessage(4, 0, 0, ToBig5(text), 20, 0); }

// The class level pips at a point: full below the level, empty up to eight, the
// master label at level 9.
template <typename Draw>
void DrawPips(int32_t level, Draw draw) {
  // Level 1 fills no pip, level 4 fills three and level 9 all eight. The callers draw the master
  // label themselves.
  for (int32_t j = 0; j < kPipCount; ++j) draw(j, j < level - 1 ? 0 : 32);
}

}  // namespace

int32_t GetRosterMember(int32_t n) {
  if (n < 0) return -1;
  int32_t seen = 0;
  for (const PartyRosterEntry& e : PartyRoster) {
    if (!e.used) continue;
    // A used entry with a member id out of range also gives -1, so a loop that stops at -1 ends
    // there.
    if (seen++ == n) return e.member < static_cast<uint32_t>(kPortraitCount) ? static_cast<int32_t>(e.member) : -1;
  }
  return -1;
}

int32_t CountClassChoices(int32_t member) {
  const PartyMemberRecord* m = Member(member);
  if (!m) return 0;
  // The 2 is the three slots open from the start less the current one; each later slot that is
  // open adds one, giving 2 to 5.
  return 2 + SlotOpen(*m, 3) + SlotOpen(*m, 4) + SlotOpen(*m, 5);
}

int32_t GetClassSlotClass(int32_t member, int32_t slot) {
  const PartyMemberRecord* m = Member(member);
  // A closed slot and an open slot without a class both give 0, so DrawClassList can skip them
  // with one test.
  if (!m || slot < 0 || slot >= kSlotCount || !SlotOpen(*m, slot)) return 0;
  return m->class_slots[static_cast<size_t>(slot)].class_no;
}

int32_t FindClassSlot(int32_t member) {
  const PartyMemberRecord* m = Member(member);
  if (!m) return -1;
  int32_t found = -1;
  // Class numbers in the slots start at 1 while current_class starts at 0, hence the + 1. The loop
  // runs to the end so that a later match replaces an earlier one.
  for (int32_t slot = 0; slot < kSlotCount; ++slot)
    if (m->class_slots[static_cast<size_t>(slot)].class_no == m->current_class + 1) found = slot;
  return found;
}

void SetClassListRegions(int32_t member) {
  // Clearing first drops the rows left by a member with more choices.
  ClearMouseGroup(kListGroup);
  for (int32_t i = 0; i < CountClassChoices(member); ++i)
    SetMouseRegion(kListGroup, static_cast<uint32_t>(i), 352, 120 + 32 * i, 232, 32, 1);
}

int16_t RunClassChange() {
  switch (F().screen) {
    case kClassMemberPick:
      return RunClassMemberPick(kFacilityRun);
    case kClassList:
      return RunClassList(kFacilityRun);
    case kClassConfirm:
      return RunClassChangeConfirm(kFacilityRun);
    default:
      return kFacilityRun;
  }
}

int16_t RunClassMemberPick(int16_t stay) {
  FacilityStateRecord& f = F();
  f.windows[3].state =
      Repaint(ListCursor(kMenuGroup, &f.cursor[0], 0, CountPartyMembers() - 1, nullptr));
  if (IsCancelPressed()) {
    // The portrait loaded for the class list is kept between picks and released on leaving.
    FreeImageBuf(&f.class_face);
    CloseFacilityWindows();
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  const int32_t m = ChosenMember();
  if (!IsDecidePressed() || m < 0) return stay;
  SetWindowStates(0, 2, 1, 1, 0, kClassList);
  char name[16];
  // Member 3 gives "face030.bmp".
  std::snprintf(name, sizeof name, "face%02d0.bmp", m);
  LoadImage8FromPac("grpdata.pac", name, &f.class_face);
  // The number of rows depends on the member, so the regions are set here and not on entering the
  // facility.
  SetClassListRegions(m);
  if (IsAnyButtonPressed()) {
    f.cursor[1] = 0;
    WarpCursorToRegion(kListGroup, 0);
  }
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

int16_t RunClassList(int16_t stay) {
  FacilityStateRecord& f = F();
  const int32_t m = ChosenMember();
  const uint8_t repaint =
      Repaint(ListCursor(kListGroup, &f.cursor[1], 0, CountClassChoices(m) - 1, nullptr));
  // Moving the highlight changes the enlarged row in window 6 and the compared stats in window 5,
  // so both repaint together.
  f.windows[5].state = repaint;
  f.windows[6].state = repaint;
  if (IsCancelPressed()) {
    return SwitchScreen(0, 1, 2, 2, 0, kClassMemberPick, kMenuGroup, f.cursor[0], "149");
  }
  if (!IsDecidePressed() || f.cursor[1] < 0) return stay;
  return SwitchScreen(0, 0, 6, 6, 0, kClassConfirm, kYesNoGroup, f.cursor[2], "148");
}

int16_t RunClassChangeConfirm(int16_t stay) {
  FacilityStateRecord& f = F();
  const YesNoAnswer answer = ReadYesNoPrompt(2);
  if (answer == kAnswerBack) {
    return SwitchScreen(0, 0, 3, 3, 2, kClassList, kListGroup, f.cursor[1], "149");
  }
  if (answer != kAnswerYes) return stay;
  // The way back to the member list is set up before the change is tried, so the early returns
  // below also land there.
  SetWindowStates(0, 1, 2, 2, 0, kClassMemberPick);
  WarpIfKey(kMenuGroup, f.cursor[0]);
  PlaySoundEffect("148");
  const int32_t m = ChosenMember();
  // The row must be resolved while the old class is still current, because the current slot is
  // left out of the count.
  const int32_t slot = SlotOfChoiceRow(m, f.cursor[1]);
  PartyMemberRecord* member = Member(m);
  if (!member || slot < 0) return kFacilityAnimate;
  ClassSlot& chosen = member->class_slots[static_cast<size_t>(slot)];
  // A slot without a class names none to change to.
  if (chosen.class_no == 0) return kFacilityAnimate;
  member->current_class = static_cast<uint8_t>(chosen.class_no - 1);
  // Only an unvisited class is raised to 1; returning to an earlier one keeps its level.
  if (chosen.level == 0) chosen.level = 1;
  // Healing comes after the class is stored, so it acts on the member in the new class.
  HealCharacter(m, kFullRecovery, kFullRecovery, kFullCure);
  return kFacilityAnimate;
}

// The bar grows around its centre, twice as fast sideways: 220 by 8 with grow 3 becomes 232 by 14,
// moved 6 left and 3 up.
void DrawGrowBar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t grow) {
  DrawSlantBar(x - 2 * grow, y - grow, width + 4 * grow, height + 2 * grow);
}

void DrawClassPicture(int32_t picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                      int32_t h, int32_t grow) {
  // A picture index out of range or an empty picture draws nothing. The source size stays fixed
  // and the target widens by grow on each side, so 80 by 16 with grow 8 is drawn 96 by 32.
  if (picture < 0 || picture >= kExtraPictureCount) return;
  const ImageBuf& pic = F().extra[static_cast<size_t>(picture)];
  if (pic.Empty()) return;
  DrawImage8ScaledToImage(&F().composition, x - grow, y - grow, w + 2 * grow, h + 2 * grow, &pic,
                          sx, sy, w, h, 0, 0, 128, nullptr);
}

void DrawClassStat(int32_t row, int32_t dx, int32_t dy, int32_t now, int32_t next) {
  const FacilityWindow& w5 = F().windows[5];
  // The picture calls take composition coordinates, so the window position is added here;
  // DrawFacilityNumber gets offsets within window 5.
  const int32_t X = w5.x + dx + 10, Y = w5.y + dy + 10;
  DrawGrowBar(X - 4, Y + 8, 112, 8, 0);
  if (row == 0)
    DrawClassPicture(1, X, Y - 8, 0, 0, 32, 24, 0);
  else
    DrawClassPicture(1, X, Y - 8, 32, 24 * (row - 1), 32, 24, 0);
  DrawClassPicture(1, X + 61, Y + 2, 16, 96, 16, 16, 0);
  SetNumberFormat(10, 3, 0, 0);
  DrawFacilityNumber(5, dx + 30, dy + 4, now, 2);
  // The last argument marks the comparison: 9 for a gain, 0 for no change, 2 for a loss.
  SetNumberFormat(9, 3, 0, now < next ? 9 : now == next ? 0 : 2);
  DrawFacilityNumber(5, dx + 78, dy + 4, next, 2);
}

void DrawClassList() {
  if (!IsFacilityWindowDrawable(5)) return;
  const int32_t m = ChosenMember();
  const PartyMemberRecord* member = Member(m);
  if (!member) return;
  const int32_t q = member->current_class;
  // The compared class starts as the current one and is replaced by the highlighted row's class.
  int32_t p = q;
  int32_t r = 0;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const int32_t k = GetClassSlotClass(m, slot) - 1;
    if (k < 0 || k == q) continue;
    const int32_t g = r == F().cursor[1] ? 3 : 0;
    if (g) p = k;
    DrawGrowBar(324, 120 + 32 * r, 220, 8, g);
    DrawClassPicture(1, 332, 108 + 32 * r, 64, 16 * k, 80, 16, g ? 8 : 0);
    const int32_t v = member->class_slots[static_cast<size_t>(slot)].level;
    DrawPips(v, [&](int32_t j, int32_t sx) {
      DrawClassPicture(1, 420 + 16 * j, 108 + 32 * r, sx, 96, 16, 16, g);
    });
    if (v >= kClassMastered) DrawClassPicture(1, 452, 106 + 32 * r, 0, 240, 64, 16, g);
    // Rows count only the slots drawn, which keeps them in step with the cursor and
    // SlotOfChoiceRow.
    ++r;
  }
  DrawClassStat(0, 0, 11, GetMemberMaxHPForClass(m, -1), GetMemberMaxHPForClass(m, p));
  DrawClassStat(1, 0, 33, GetMemberMaxMPForClass(m, -1), GetMemberMaxMPForClass(m, p));
  DrawClassStat(2, 114, 0, GetMemberAttackStatForClass(m, -1), GetMemberAttackStatForClass(m, p));
  DrawClassStat(3, 114, 22, GetMemberDefenceStatForClass(m, -1), GetMemberDefenceStatForClass(m, p));
  DrawClassStat(4, 114, 44, GetMemberMagicStatForClass(m, -1), GetMemberMagicStatForClass(m, p));
}

void DrawClassChange() {
  FacilityStateRecord& f = F();
  if (!BeginFacilityDraw()) return;
  // The contents come from the second tick of the state on; until then the
  // windows keep their repaint requests.
  if (f.frames_in_state == 0) return;
  switch (f.screen) {
    case kClassMemberPick: {
      int32_t x = 0, y = 0, w = 0, h = 0;
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      for (int32_t r = 0; GetRosterMember(r) >= 0; ++r) {
        const PartyMemberRecord* m = Member(GetRosterMember(r));
        std::array<char, 18> name{};
        // At most 17 characters are copied into the zeroed 18, so a terminator remains even for a
        // full-length name.
        for (size_t i = 0; i + 1 < name.size() && i < m->name.size(); ++i) name[i] = m->name[i];
        FacilityMessage(3, 0, 24 * r, Big5View::FromField(name), 0, 0);
      }
      DrawMessage("誰要轉職？");
      DrawCursorBorder(x, y, w, h);
      break;
    }
    case kClassList:
      DrawClassList();
      DrawMessage("轉什麼職？");
      break;
    case kClassConfirm:
      DrawMessage("真的可以嗎？");
      break;
    default:
      break;
  }
  FinishFacilityDraw();
}

void DrawClassPortraitPanel(uint16_t* screen, int32_t t, int32_t b, int32_t mode) {
  FacilityStateRecord& f = F();
  const int32_t m = ChosenMember();
  const PartyMemberRecord* member = Member(m);
  if (!member) return;
  // The emblem's colours cycle once a drawn frame.
  auto& palette = f.extra[0].palette;
  // Entries 16-30 each move up one, and the old entry 31 goes to both 16 and 32. Index 32 is
  // written, hence the size test; sixteen drawings bring the colours round.
  if (palette.size() > 32) {
    const uint16_t last = palette[31];
    for (size_t n = 31; n > 16; --n) palette[n] = palette[n - 1];
    palette[16] = last;
    palette[32] = last;
  }
  const auto piece = [&](int32_t picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                         int32_t h) {
    DrawFacilityPicture(screen, picture, x, y, sx, sy, w, h, t, b, mode, 0);
  };
  piece(0, 248, 132, 0, 0, 54, 100);
  piece(1, 380, 76, 224, 24, 120, 24);
  DrawFacilityImage(screen, f.class_face, 80, 64, 0, 0, f.class_face.width, f.class_face.height, t,
                    b, mode, 0);
  piece(2, 16, 200, 0, 0, 232, 10);
  piece(1, 24, 188, 64, 16 * member->current_class, 80, 16);
  const int32_t slot = FindClassSlot(m);
  // Without a slot for the current class the level counts as 0, and eight empty pips are drawn.
  const int32_t v = slot < 0 ? 0 : member->class_slots[static_cast<size_t>(slot)].level;
  DrawPips(v, [&](int32_t j, int32_t sx) { piece(1, 110 + 16 * j, 188, sx, 96, 16, 16); });
  if (v >= kClassMastered) piece(1, 142, 186, 0, 240, 64, 16);
}

void DrawClassOverlay(uint16_t* screen) {
  const FacilityStateRecord& f = F();
  const FacilityWindow& w0 = f.windows[0];
  const FacilityWindow& w5 = f.windows[5];
  const FacilityWindow& w7 = f.windows[7];
  // The first value falls from 32 to 0 as window 0's counter rises to 8.
  DrawFacilityPicture(screen, 1, 16, 16, 224, 0, 160, 24, (8 - w0.open_counter) * 4, 128, 4, 0);
  switch (f.screen) {
    case kClassMemberPick:
      // Back on the member list the panel is drawn just while it fades out. After the confirm
      // screen it starts from the dimmed 64, after the class list from the full 128.
      if (w7.state == kWindowClosing)
        DrawClassPortraitPanel(screen, (8 - w7.open_counter) * 4, 64, 4);
      else if (w5.state == kWindowClosing)
        DrawClassPortraitPanel(screen, (8 - w5.open_counter) * 4, 128, 4);
      break;
    case kClassList:
      if (w7.state != kWindowClosing)
        DrawClassPortraitPanel(screen, (8 - w5.open_counter) * 4, 128, 4);
      else
        DrawClassPortraitPanel(screen, 0, 128 - w7.open_counter * 64 / 8, 0);
      break;
    case kClassConfirm:
      // Dimming takes the brightness from 128 at counter 0 to 64 at counter 8.
      DrawClassPortraitPanel(screen, 0, 128 - w5.dim_counter * 64 / 8, 0);
      break;
    default:
      break;
  }
}
