/*
 * Runs one spell cast as a state machine held in MagicCast. A start function checks the caster,
 * fills the record through SetUpCast and picks the first phase. UpdateMagic then advances it a
 * tick at a time: target choice, commit of requested changes, effect script, hits, deaths,
 * rewards, sprite positions. Phase changes are mostly requested and wait for CommitMagicPhase,
 * which also restarts the step and frame. Deaths add to sums in the record that the rewards phase
 * pays out. The record stays active, and blocks another start, until FinishMagicCast,
 * AbortMagicCast or ClearMagicCast lets it go.
 */
#include "magic/casting.h"

#include <algorithm>

#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "engine/input.h"
#include "engine/software_cursor.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_script.h"
#include "magic/spell_targets.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "platform/clock.h"

MagicCastRecord MagicCast{};
std::array<MagicKillRewardRecord, 32> MagicKillReward{};

namespace {

constexpr int32_t kSpellEscape = 36;
constexpr int32_t kSpellRevive = 21;
constexpr int32_t kSpellFloorWard = 37;
constexpr int32_t kMemberSpriteCount = 3;
constexpr int32_t kGiantFadeTicks = 33;
constexpr int32_t kMonsterFadeTicks = 16;

// Kept outside MagicCast, because SetUpCast resets that whole record and would lose the menu's
// choice.
int32_t g_menu_target = 0;
[[maybe_unused]] const bool kStateListed = ListGameState(MagicCast, MagicKillReward, g_menu_target);

struct FirstPhase {
  int32_t phase;
  int32_t prompt;
};
// The first phase and prompt of a party cast by target type 1-8.
constexpr std::array<FirstPhase, 9> kFirstPhase = {{
    {kMagicStarting, kMagicPromptNone},  // no type 0
    {kMagicEffect, kMagicPromptNone},
    {kMagicEffect, kMagicPromptNone},
    {kMagicChoosePlace, kMagicPromptPlace},
    {kMagicEffect, kMagicPromptNone},
    {kMagicChooseMember, kMagicPromptMember},
    {kMagicConfirmParty, kMagicPromptMember},
    {kMagicChooseMonster, kMagicPromptMonster},
    {kMagicEffect, kMagicPromptNone},
}};

// Gives null for a slot out of range, an unused slot or a bad member id, so callers can index
// PartyMember with the result without further checks.
const PartyRosterEntry* RosterEntry(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(PartyRoster.size())) return nullptr;
  const PartyRosterEntry& e = PartyRoster[static_cast<size_t>(slot)];
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? &e : nullptr;
}
PartyMemberRecord* RosterMemberRecord(int32_t slot) {
  const PartyRosterEntry* e = RosterEntry(slot);
  return e ? &PartyMember[e->member] : nullptr;
}
bool MonsterActive(int32_t m) { return IsMonsterUnit(m) && MonsterUnit[static_cast<size_t>(m)].active; }

// The caster's sprite instance: its field slot for a member, 107 + index for a monster.
int32_t CasterInstance() {
  if (IsMonsterCastSide(MagicCast.side)) return kMonsterInstanceFirst + MagicCast.caster;
  const PartyRosterEntry* e = RosterEntry(MagicCast.caster);
  // A roster member without a place on the field has no sprite instance and gives -1.
  return e && e->field_slot >= 0 ? e->field_slot : -1;
}

// Steps 1 and 2 of a start: the record, the target list and the cast's counters.
void SetUpCast(int32_t side, int32_t caster, int32_t spell, bool clear_kill_records) {
  MagicCast = MagicCastRecord{};
  MagicCast.active = 1;
  MagicCast.side = side;
  MagicCast.phase = kMagicStarting;
  MagicCast.spell = spell;
  MagicCast.caster = caster;
  if (IsMonsterCastSide(side))
    MagicCast.caster_facing = static_cast<int32_t>(MonsterUnit[static_cast<size_t>(caster)].facing);
  else if (const PartyMemberRecord* r = RosterMemberRecord(caster))
    MagicCast.caster_facing = r->direction;
  // The reset above leaves zeros, and 0 is a valid monster index, so empty places need the marker
  // 65535.
  MagicCast.targets.fill(kNoMagicTarget);
  if (clear_kill_records) MagicKillReward.fill(MagicKillRewardRecord{});
  MagicCast.cursor_x = 320;
  MagicCast.cursor_y = 240;
  // -1 means not yet checked; the 0 left by the reset would read as "checked, did not level".
  MagicCast.level_up.fill(-1);
  ClearMagicHits();
}

// Monsters cast for free. StartMagicCast calls this only when the first phase is already the
// effect; a cast that still waits for a choice has paid nothing at that point.
void PayCasterMP() {
  if (IsMonsterCastSide(MagicCast.side)) return;
  if (const PartyRosterEntry* e = RosterEntry(MagicCast.caster))
    UseMemberMP(static_cast<int32_t>(e->member), GetMagicCost(MagicCast.spell));
}

// The end common to both kinds of caster: effect sprites and sets freed, every unit sprite back
// on the normal layer.
void ReleaseCastSprites() {
  // The sprites go before the sets whose animations they show.
  DeleteEffectSprites(-1);
  FreeEffectSets(-1);
  for (int32_t i = 0; i < kMemberSpriteCount; ++i) SPR_SetSpriteAnimeLayer(i, 128);
  for (int32_t m = 0; m < kMonsterUnitCount; ++m)
    SPR_SetSpriteAnimeLayer(kMonsterInstanceFirst + m, 128);
}

int32_t CountActiveMonsters() {
  int32_t n = 0;
  for (const MonsterUnitRecord& u : MonsterUnit) n += u.active ? 1 : 0;
  return n;
}

// Decides where UpdateMagicKills looks for victims: among the monsters for sides 0 and 3,
// otherwise among the party on the field.
bool KillsOnMonsters() { return MagicCast.side == 0 || MagicCast.side == 3; }

// One tick of a dead monster's fade; true when it is over.
bool FadeDeadMonster(int32_t m) {
  MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  const int32_t instance = kMonsterInstanceFirst + m;
  if (IsGiantMonsterFloor()) {
    ++u.fade;
    // The whole screen darkens instead of one sprite: tick 1 gives 96 percent, tick 25 gives 0,
    // and the view then stays at 0 until tick 33 ends the fade.
    const int32_t p = std::max(0, 100 - 4 * static_cast<int32_t>(u.fade));
    SetScreenTintPercent(p, p, p);
    if (static_cast<int32_t>(u.fade) < kGiantFadeTicks) return false;
    // The giant's fall pays nothing: the cast's tally is dropped.
    u.state = kActionIdle;
    MagicCast.kill_flag = 0;
    MagicCast.exp_sum = MagicCast.gold_sum = 0;
    MagicKillReward[static_cast<size_t>(m)] = MagicKillRewardRecord{};
    return true;
  }
  // A fade of 0 marks the first tick, so the blend mode and shadow are changed just once.
  if (u.fade == 0) {
    SPR_SetSpriteAnimeMode(instance, kMonsterAddMode);
    SetMonsterShadow(m, 0);
  }
  ++u.fade;
  // Brightness falls by 8 a tick: 120 on tick 1 and 0 on tick 16, the same tick on which the
  // monster is removed.
  SPR_SetSpriteAnimeBright(instance, static_cast<uint8_t>(std::max(0, 128 - 8 * static_cast<int32_t>(u.fade))));
  if (static_cast<int32_t>(u.fade) < kMonsterFadeTicks) return false;
  // Read before RemoveMonster, so the reward does not depend on what the removal leaves in the
  // record.
  const uint32_t exp = u.stats.exp, gold = u.stats.gold;
  RemoveMonster(m);
  // Makes UpdateMagic go through the rewards phase instead of straight to the finish.
  MagicCast.kill_flag = 1;
  MagicCast.exp_sum += exp;
  MagicCast.gold_sum += gold;
  MagicKillReward[static_cast<size_t>(m)] = MagicKillRewardRecord{1, 0, gold, exp, 0};
  return true;
}

}  // namespace

// A member needs enough MP and must not be silenced. A monster has to be active and not silenced;
// its MP is not looked at. For a member, who is the member record and not the roster slot, which
// is why StartMagicCast converts it first.
int32_t CanCastMagic(int32_t side, int32_t who, int32_t spell) {
  if (side == 0 || side == 2) {
    if (!IsMemberId(who) || !PartyMember[static_cast<size_t>(who)].used) return 0;
    if (PartyMember[static_cast<size_t>(who)].stats.mp < GetMagicCost(spell)) return 0;
    if (GetUnitCondition(kSideMember, who, kCondSilence)) return 0;
    if (spell == kSpellFloorWard && IsFieldBattle()) return 0;
    return 1;
  }
  if (!MonsterActive(who)) return 0;
  return GetUnitCondition(kSideMonster, who, kCondSilence) ? 0 : 1;
}

int32_t StartMagicCast(int32_t side, int32_t caster, int32_t spell) {
  // Every refusal comes before SetUpCast, so a refused start leaves the running cast, or the
  // remains of the last one, untouched.
  if (IsMonsterTechRunning() || MagicCast.active) return 0;
  const bool monster = IsMonsterCastSide(side);
  if (monster ? !MonsterActive(caster) : !RosterEntry(caster)) return 0;
  if (!monster && spell == kSpellEscape && (IsFieldBattle() || IsGiantMonsterFloor())) return 0;
  const int32_t who = monster ? caster : static_cast<int32_t>(RosterEntry(caster)->member);
  if (!CanCastMagic(side, who, spell)) return 0;
  const int32_t type = GetMagicTargetType(spell);
  // A party spell whose target type names no first phase could never leave phase 1.
  if (!monster && (type < 1 || type > 8)) {
    DebugMessage("魔法のターゲットタイプが異常です。(%d:%d)\n", spell, type);
    return 0;
  }

  SetUpCast(side, caster, spell, true);
  int32_t prompt = kMagicPromptNone;
  if (monster) {
    MagicCast.phase = kMagicEffect;
  } else {
    // Set directly and not requested: SetUpCast has just zeroed step and frame, so there is
    // nothing for a commit to restart.
    MagicCast.phase = kFirstPhase[static_cast<size_t>(type)].phase;
    prompt = kFirstPhase[static_cast<size_t>(type)].prompt;
    if (MagicCast.phase == kMagicChooseMember || MagicCast.phase == kMagicChoosePlace)
      SelectCursor(17);
    if (MagicCast.phase == kMagicEffect) {
      PayCasterMP();
      SelectBackSurface(2);
    }
    // The menu has already chosen the fallen member of spell 21.
    if (spell == kSpellRevive) {
      MagicCast.phase = kMagicEffect;
      prompt = kMagicPromptNone;
    }
  }
  SetMagicPrompt(prompt);
  ResetEffectCellTotal();
  if (MagicCast.phase == kMagicEffect) ShowCursorSprite(0);
  ClearDamagePopups();
  if (!monster && (MagicCast.phase == kMagicChoosePlace || MagicCast.phase == kMagicChooseMonster))
    PlaceMagicCursorMarks();
  return 1;
}

int32_t StartMagicCastAt(int32_t side, int32_t caster, int32_t x, int32_t y, int32_t spell) {
  if (IsMonsterTechRunning() || MagicCast.active) return 0;
  if (!MonsterActive(caster)) return 0;
  // Has to come before the cursor and the targets are set, because it puts the cursor back to 320,
  // 240 and empties the target list. Passing false keeps the kill rewards already recorded.
  SetUpCast(side, caster, spell, false);
  MapTileToScreen(x, y, &MagicCast.cursor_x, &MagicCast.cursor_y);
  CollectMagicTargetsAt(x, y);
  MagicCast.phase = kMagicEffect;
  SetMagicPrompt(kMagicPromptNone);
  ResetEffectCellTotal();
  ClearDamagePopups();
  ShowCursorSprite(0);
  return 1;
}

int32_t CastEquippedItemMagic(int32_t roster_slot) {
  const PartyMemberRecord* r = RosterMemberRecord(roster_slot);
  if (!r) return 0;
  // The slot holds the spell number plus one, so that 0 can mean empty: a value of 37 casts spell
  // 36.
  const int32_t value = r->equipment[kEquipSpell];
  if (value < 1) {
    DebugMessage("何も装備していない\n");
    return 0;
  }
  return StartMagicCast(0, roster_slot, value - 1);
}

void SetMagicMenuTarget(int32_t member) { g_menu_target = member; }
int32_t GetMagicMenuTarget() { return g_menu_target; }

int32_t GetMagicPhase() { return MagicCast.phase; }

// Holds one request at a time; a second call before the commit replaces the first.
int32_t RequestMagicPhase(int32_t phase) {
  MagicCast.phase_requested = 1;
  MagicCast.requested_phase = phase;
  return MagicCast.phase;
}

void SetMagicPhaseNow(int32_t phase) { MagicCast.phase = phase; }

void CommitMagicPhase() {
  // The step is handled before the phase so that a phase change wins: if both were requested in
  // one tick, the new phase still begins at step 0 and the step request is dropped.
  if (MagicCast.step_requested) {
    MagicCast.step = MagicCast.requested_step;
    MagicCast.frame = 0;
    MagicCast.step_requested = 0;
    // Step 1 makes the caster's animation hold at its end; the finish and the abort set it back to
    // looping.
    if (MagicCast.step == 1) SPR_SetSpriteAnimeFlags(CasterInstance(), kAnimeEndHold);
  }
  if (MagicCast.phase_requested) {
    MagicCast.phase = MagicCast.requested_phase;
    MagicCast.step = 0;
    MagicCast.frame = 0;
    MagicCast.phase_requested = 0;
    MagicCast.step_requested = 0;
  }
}

void UpdateMagic() {
  if (!MagicCast.active) return;
  // Holding F9 slows the cast down by half a second per tick.
  if (IsKeyHeldNow(kKeyF9)) platform::SleepMs(500);
  RunMagicTargetPhase();
  // Committed before the effect test, so a choice that requests the effect phase starts the script
  // in the same tick, at frame 0.
  CommitMagicPhase();
  if (MagicCast.phase == kMagicEffect) RunSpellEffect();
  // Both results are stored before they are tested. Calling the two inside the condition would
  // skip the deaths while numbers are still showing.
  const int32_t numbers_done = UpdateMagicHits();
  const int32_t kills_done = UpdateMagicKills();
  if (MagicCast.phase == kMagicEnded && numbers_done && kills_done)
    RequestMagicPhase(MagicCast.kill_flag && !IsMonsterBetFight() ? kMagicRewards : kMagicFinished);
  UpdateMagicRewards();
  SyncEffectSprites();
  // Counted last, so the first tick after a commit sees frame 0; effect calls tied to a frame
  // number rely on this.
  ++MagicCast.frame;
}

int32_t UpdateMagicKills() {
  const bool ended = MagicCast.phase == kMagicEnded;
  // Before the ended phase the answer stays 0, even when nobody has died.
  int32_t done = ended ? 1 : 0;
  if (!KillsOnMonsters()) {
    for (int32_t s = 0; s < kMemberSpriteCount; ++s) {
      const FieldPartyEntry& e = FieldParty[static_cast<size_t>(s)];
      if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
      PartyMemberRecord& r = PartyMember[e.member];
      if (ended && r.action == kActionHurt) r.action = kActionIdle;
      // The member's down sequence runs with its animation; the cast waits for it.
      if (r.action == kActionDown) done = 0;
    }
    return done;
  }
  for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
    if (!u.active) continue;
    // Hurt units keep their pose until the effect has ended, and only then go back to idle.
    if (ended && u.state == static_cast<uint32_t>(kActionHurt)) u.state = kActionIdle;
    // The order of the tests matters: FadeDeadMonster advances the fade by a tick, so it may run
    // only for a fallen monster after the effect has ended. Several monsters fade side by side.
    if (ended && u.state == static_cast<uint32_t>(kActionDown) && !FadeDeadMonster(m)) done = 0;
  }
  return done;
}

void UpdateMagicRewards() {
  if (MagicCast.phase != kMagicRewards) return;
  if (MagicCast.step == 0) {
    bool rising = false;
    for (MagicKillRewardRecord& k : MagicKillReward) {
      if (!k.active || k.stage > 1) continue;
      // A stage takes 17 ticks, since 32 is not yet over the limit and 34 is. Experience and gold
      // together take 34 ticks before the payout.
      k.counter += 2;
      if (k.counter > 32) {
        k.counter = 0;
        ++k.stage;
      }
      rising = rising || k.stage <= 1;
    }
    if (rising) return;
    // Moving on to step 1 is what keeps the payout below from being made again on the next tick.
    RequestEffectStep(1);
    ShareExpAll(static_cast<int32_t>(MagicCast.exp_sum));
    AddMoney(static_cast<int32_t>(MagicCast.gold_sum), 0);
    GainClassExp(200);
    if (!IsMonsterCastSide(MagicCast.side)) {
      if (PartyMemberRecord* r = RosterMemberRecord(MagicCast.caster))
        if (const MagicDataRecord* spell = FindMagicData(MagicCast.spell))
          ApplyMagicAttrGrowth(r, static_cast<int32_t>(spell->attr_row) - 1);
    }
    MagicKillReward.fill(MagicKillRewardRecord{});
    return;
  }
  if (MagicCast.step != 1) return;
  // The counter runs 0, 2, up to 32, then 34 wraps to 0, so CheckLevelUp is asked once in 17
  // ticks. The cast finishes when it reports no further level-up.
  if (MagicCast.reward_counter > 32) MagicCast.reward_counter = 0;
  if (MagicCast.reward_counter == 0 && !CheckLevelUp(MagicCast.level_up))
    RequestMagicPhase(kMagicFinished);
  MagicCast.reward_counter += 2;
}

int32_t FinishMagicCast() {
  // Meant to be called repeatedly by the waiting phase; the cleanup runs once, since it sets the
  // phase to idle.
  if (MagicCast.phase != kMagicFinished && MagicCast.phase != kMagicCancelled) return 0;
  int32_t result = 1;
  const int32_t instance = CasterInstance();
  if (!IsMonsterCastSide(MagicCast.side)) {
    SetMagicPrompt(kMagicPromptNone);
    if (PartyMemberRecord* r = RosterMemberRecord(MagicCast.caster)) {
      ReturnMemberToIdle(*r);
      r->action_ticks = 0;
    }
    if (MagicCast.phase == kMagicCancelled) {
      result = 2;
      if (GetSelectedFieldSlot() == 0) SetSelectedFieldSlot(-1);
    }
    MagicCast.active = 0;
    MagicCast.phase = kMagicIdle;
    SPR_SetSpriteAnimeFlags(instance, kAnimeEndLoop);
    ReleaseCastSprites();
    // A field battle whose last monster fell to this cast is closed here, after the cast's own
    // sprites have been released.
    if (IsFieldBattle() && CountActiveMonsters() == 0) ClearFieldActors();
  } else {
    if (IsMonsterUnit(MagicCast.caster)) {
      MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(MagicCast.caster)];
      u.state = kActionIdle;
      u.action_frame = 0;
    }
    SPR_SetSpriteAnimeLayer(instance, 128);
    SPR_SetSpriteAnimeFlags(instance, kAnimeEndLoop);
    MagicCast.active = 0;
    MagicCast.phase = kMagicIdle;
    ReleaseCastSprites();
  }
  if (KeyModeInForce() == kKeyModeKeyMouse) ShowCursorSprite(1);
  SelectBackSurface(1);
  return result;
}

// Ends a member's cast in whatever phase it is, without the wait for phase 11 or 14 that
// FinishMagicCast keeps, and takes the dungeon back to the command phase.
void AbortMagicCast() {
  if (PartyMemberRecord* r = RosterMemberRecord(MagicCast.caster)) {
    ReturnMemberToIdle(*r);
    r->action_ticks = 0;
  }
  const int32_t instance = CasterInstance();
  MagicCast.active = 0;
  MagicCast.phase = kMagicIdle;
  SetMagicPrompt(kMagicPromptNone);
  DeleteEffectSprites(-1);
  FreeEffectSets(-1);
  ResetPartyCommand();
  SPR_SetSpriteAnimeFlags(instance, kAnimeEndLoop);
  ShowCursorSprite(1);
  SelectBackSurface(1);
  SetDungeonPhase(kPhaseCommand);
}

int32_t IsMagicCastActive() { return MagicCast.active ? 1 : 0; }

void ClearMagicCast() {
  // Pending requests are dropped along with the phase, so a later commit cannot bring the old
  // cast's phase back. Effect sprites and sets are not freed here, and the spell and targets keep
  // their values.
  MagicCast.active = 0;
  MagicCast.phase = 0;
  MagicCast.step = 0;
  MagicCast.phase_requested = 0;
  MagicCast.step_requested = 0;
  SetMagicPrompt(kMagicPromptNone);
  ClearRayLines();
}
