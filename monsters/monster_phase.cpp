/*
 * Runs the monsters' turn as a state machine over the dungeon phase. RunMonsterPhase plans orders
 * and starts an action, RunMonsterActions advances it tick by tick, and MonsterPhase.current
 * carries the acting unit between them. Think-and-act decides just before each monster's action,
 * while the planned way lets the idle monsters think at the start of the round and then works
 * through the orders. TakeUpOrder has to copy an order into the unit before the unit's facing or
 * attack number is used, and the busy flag separates the tick that starts an attack from those
 * that wait for its end.
 */
#include "monsters/monster_phase.h"

#include <cstdio>

#include "combat/attack_action.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_draw.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "monsters/monster_ai.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "party/growth.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "world/map_view.h"
#include "world/unit_registry.h"

MonsterPhaseRecord MonsterPhase{};

namespace {

constexpr int32_t kTechAnimeSlot = 32;
// 1152 + 5 x 512 = 3712, the first cell behind the room of the five monster type slots.
constexpr int32_t kTechAnimeCellFirst = 3712;
// A walk covers one block: a cell per 16 frames, so 64 / 16 = 4 cells.
constexpr int32_t kWalkFrames = 64;
constexpr int32_t kCounterStance = 11;
constexpr int32_t kActedCondition = 7;

// Whether the spell of the acting monster was taken by the casting code: a refused cast has
// nothing to wait for and counts as ended at once.
bool g_cast_running = false;
[[maybe_unused]] const bool kStateListed = ListGameState(MonsterPhase, g_cast_running);

MonsterUnitRecord& Unit(int32_t m) { return MonsterUnit[static_cast<size_t>(m)]; }
MonsterOrderRecord& Order(int32_t m) { return MonsterOrder[static_cast<size_t>(m)]; }
// The range test comes first, so an index of 32, one past the last unit, is simply not active.
bool Active(int32_t m) { return IsMonsterUnit(m) && Unit(m).active != 0; }
int32_t Body(int32_t m) { return kMonsterInstanceFirst + m; }
int32_t Side(int32_t m) { return Unit(m).allied ? kAttackSideAlliedMonster : kAttackSideMonster; }
DirectionStep Step(int32_t d) { return DirectionTable[static_cast<size_t>(d & 7)]; }

void SetPhase(int32_t phase) { SetDungeonPhase(phase); }

// Starts the order's spell; true when the casting code took it.
bool StartCast(int32_t m) {
  const MonsterOrderRecord& o = Order(m);
  const int32_t started = o.aim_direction >= 0
                              ? StartMagicCast(Side(m), m, o.spell)
                              : StartMagicCastAt(Side(m), m, o.aim_x, o.aim_y, o.spell);
  g_cast_running = started != 0;
  return g_cast_running;
}

bool CastOver() {
  if (!g_cast_running) return true;
  if (!FinishMagicCast()) return false;
  g_cast_running = false;
  return true;
}

// The order's kind becomes the unit's action state directly. The masks keep the facing in 0-7 and
// the attack slot in 0-3, so a slot of -1 would turn into 3.
void TakeUpOrder(int32_t m) {
  MonsterUnitRecord& u = Unit(m);
  const MonsterOrderRecord& o = Order(m);
  u.action_frame = 0;
  u.state = static_cast<uint32_t>(o.kind);
  u.facing = static_cast<uint32_t>(o.direction & 7);
  u.attack_slot = static_cast<uint32_t>(o.attack_slot & 3);
}

void HoldAndRestart(int32_t m) {
  SPR_SetSpriteAnimeFlags(Body(m), kAnimeEndHold);
  SPR_RestartSpriteAnime(Body(m));
}

// Looks one block of 4 cells ahead, so the unit's facing has to be set from the order first.
int32_t CounterAhead(int32_t m, int32_t return_phase) {
  const MonsterUnitRecord& u = Unit(m);
  const DirectionStep s = Step(static_cast<int32_t>(u.facing));
  return CheckPartyCounterAttack(u.x + 4 * s.dx, u.y + 4 * s.dy, return_phase);
}

// The countering member turns to face the monster that provoked it.
void TurnCounteringMember(int32_t m) {
  const uint32_t slot = PendingCounterAttack.field_slot;
  // Both indexes are checked before the tables are read: field slots 0-2, members 0-7.
  if (slot > 2 || !FieldParty[slot].used || FieldParty[slot].member >= 8) return;
  // Half a turn from the monster's facing: 6 becomes (6 + 4) % 8 = 2.
  PartyMember[FieldParty[slot].member].direction =
      static_cast<int16_t>((Unit(m).facing + 4) % 8);
}

// Clearing the busy flag lets the next performer start its action; left set, that performer would
// wait for one it never started.
void EndPerformer(int32_t m) {
  Unit(m).state = kActionIdle;
  Order(m).done = 1;
  Order(m).kind = kOrderNone;
  MonsterPhase.busy = 0;
}

// Called once a tick: the first call starts the technique, later ones return 0 until
// FinishMonsterTech reports the end.
int32_t PerformMonsterTechnique(int32_t m) {
  if (!MonsterPhase.busy) {
    StartMonsterTech(m, GetMonsterUnitAttackNo(m));
    AddMonsterTechTarget(Order(m).target);
    MonsterPhase.busy = 1;
    return 0;
  }
  if (!FinishMonsterTech()) return 0;
  EndPerformer(m);
  return 1;
}

// Without a target the blow runs as an attack action alone; with one, the technique code runs as
// well and decides the end. The target must not change while the action is busy, because it
// selects which of the two is polled.
int32_t PerformMonsterAttack(int32_t m) {
  const MonsterOrderRecord& o = Order(m);
  if (!MonsterPhase.busy) {
    if (IsMagicCastActive()) DebugPrint("monster attack waits for a cast\n");
    const int32_t attack_no = GetMonsterUnitAttackNo(m);
    if (o.target == -1) {
      BeginAttackAction(Side(m), m, 1, 1, 0);
    } else {
      StartMonsterTech(m, attack_no);
      AddMonsterTechTarget(o.target);
      const MonsterTechRow* row = GetMonsterTechRow(attack_no);
      BeginAttackAction(Side(m), m, 1, 1, row ? row->attribute : 0);
    }
    MonsterPhase.busy = 1;
    return 0;
  }
  if (!(o.target == -1 ? UpdateAttackAction() : FinishMonsterTech())) return 0;
  EndPerformer(m);
  return 1;
}

int32_t PerformMonsterRangedAttack(int32_t m) {
  if (!MonsterPhase.busy) {
    const int32_t attack_no = GetMonsterUnitAttackNo(m);
    StartMonsterTech(m, attack_no);
    int32_t kind = 3, range = 4, attribute = 0;
    if (const MonsterTechRow* row = GetMonsterTechRow(attack_no)) {
      const int32_t r = attack_no - kFirstTechAttack;
      // Projectile 2 gives kind 2 x 4 + 3 = 11.
      kind = row->projectile * 4 + 3;
      // Rows 57-61 and 63, attack numbers 97-101 and 103, reach two steps further than their table
      // value.
      range = row->reach + ((r >= 57 && r <= 61) || r == 63 ? 2 : 0);
      attribute = row->attribute;
    } else if (attack_no >= kFirstSpellAttack) {
      DebugMessage("ranged attack %d has no technique row\n", attack_no);
    }
    if (Order(m).order_class != 10) BeginAttackAction(Side(m), m, kind, range, attribute);
    MonsterPhase.busy = 1;
    return 0;
  }
  if (!FinishMonsterTech()) return 0;
  EndPerformer(m);
  return 1;
}

// Runs the performer of the order's class; non-zero on the tick the action ends.
int32_t Perform(int32_t m) {
  switch (Order(m).order_class) {
    case 0:
    case 7:
    case 8: return PerformMonsterTechnique(m);
    case 1:
    case 4:
    case 5:
    case 11: return PerformMonsterAttack(m);
    case 2:
    case 3:
    case 10: return PerformMonsterRangedAttack(m);
    default:
      // No order is given a class without a performer; such an order ends at once.
      EndPerformer(m);
      return 1;
  }
}

// Game over has to survive the end of the turn, so the command phase does not replace it.
void EndWholeTurn() {
  MonsterPhase.current = 0;
  if (GetDungeonPhase() != kPhaseGameOver) SetPhase(kPhaseCommand);
}

void StartSpellAndRun(int32_t m, int32_t return_phase) {
  TakeUpOrder(m);
  HoldAndRestart(m);
  // Relies on each run phase being numbered right after its start phase, as 13 follows 12.
  SetPhase(return_phase + 1);
  if (return_phase == kPhaseMonsterThinkAct) CounterAhead(m, return_phase);
  LoadMonsterVariantGraphics(m, 2);
  const bool started = StartCast(m);
  MonsterPhase.current = m;
  // Think-and-act counts a refused spell too; the planned way counts those the casting code took.
  if (return_phase == kPhaseMonsterThinkAct || started) ++MonsterPhase.spell_count;
}

// Phase 6: each monster still to act thinks again and the first with an action starts it.
void ThinkAndStartNext() {
  // Thinking right before acting lets a decision take in what the earlier monsters did. A monster
  // that ends up with a walk order or none is passed over here.
  for (int32_t m = MonsterPhase.current; m < kMonsterUnitCount; ++m) {
    if (!Active(m) || Order(m).done) continue;
    ThinkMonster(m);
    const MonsterOrderRecord& o = Order(m);
    if (o.kind == kOrderSpell) {
      StartSpellAndRun(m, kPhaseMonsterThinkAct);
      return;
    }
    if (o.kind == kOrderAttack) {
      TakeUpOrder(m);
      // Once engaged, a monster that wanders without fleeing heads for the leader instead of
      // taking a random step.
      Unit(m).engaged = 1;
      ResetHitSequencer();
      HoldAndRestart(m);
      SetPhase(kPhaseMonsterThinkActRun);
      CounterAhead(m, kPhaseMonsterThinkAct);
      // Reads the attack slot that TakeUpOrder copied, so it cannot move ahead of that call.
      LoadMonsterActionGraphics(m);
      MonsterPhase.current = m;
      return;
    }
  }
  MonsterPhase.current = 0;
  SetPhase(kPhaseCommand);
  SelectAbleLeader();
  ConditionTick();
}

// Phase 12: the next planned action starts.
void StartNextPlanned() {
  for (int32_t m = MonsterPhase.current; m < kMonsterUnitCount; ++m) {
    const MonsterOrderRecord& o = Order(m);
    if (!Active(m) || o.done || o.kind == kOrderNone) continue;
    ResetHitSequencer();
    if (o.kind == kOrderSpell) {
      StartSpellAndRun(m, kPhaseMonsterActions);
      return;
    }
    TakeUpOrder(m);
    if (o.kind != kOrderWalk) SPR_RestartSpriteAnime(Body(m));
    SetPhase(kPhaseMonsterActionsRun);
    if (o.kind == kOrderAttack) {
      SPR_SetSpriteAnimeFlags(Body(m), kAnimeEndHold);
      CounterAhead(m, kPhaseMonsterActions);
      LoadMonsterActionGraphics(m);
    }
    MonsterPhase.current = m;
    return;
  }
  MonsterPhase.current = 0;
  SetPhase(kPhaseCommand);
  ConditionTick();
}

void RunThinkActTick() {
  const int32_t m = MonsterPhase.current;
  if (!IsMonsterUnit(m)) return EndWholeTurn();
  const uint32_t state = Unit(m).state;
  if (state == 17 || state == 18) {
    if (!CastOver()) return;
    Unit(m).state = kActionIdle;
    SetPhase(kPhaseMonsterThinkAct);
    Order(m).done = 1;
    Order(m).kind = kOrderNone;
    if (++MonsterPhase.current >= kMonsterUnitCount) {
      EndWholeTurn();
      ConditionTick();
    }
    return;
  }
  if (!Perform(m)) return;
  if (GetDungeonPhase() != kPhaseGameOver) {
    // A counter registered when the attack started is carried out now, after the blow has ended.
    if (PendingCounterAttack.pending) {
      TurnCounteringMember(m);
      SetPhase(kPhaseCounterAttack);
    } else {
      SetPhase(kPhaseMonsterThinkAct);
    }
  }
  if (++MonsterPhase.current >= kMonsterUnitCount) {
    EndWholeTurn();
    SelectAbleLeader();
    ConditionTick();
  } else {
    RecentreBetFightView(MonsterPhase.current);
  }
}

void EndMonsterTurn() {
  ConditionTick();
  for (const FieldPartyEntry& e : FieldParty)
    if (e.used) SetUnitCondition(kSideMember, static_cast<int32_t>(e.member), kActedCondition, 0, 0);
  SelectAbleLeader();
  SetPhase(kPhaseCommand);
  MonsterPhase.current = 0;
  DebugPrint("Time:%d\n", static_cast<int32_t>(platform::NowMs() - MonsterPhase.start_time));
  // This value marks the clock as stopped, so the next planned turn takes a new start time.
  MonsterPhase.start_time = 0xFFFFFFFFu;
}

// Result 2 of phase 13: the following monsters think again and the first with an order
// starts it at once; false when none is left.
bool StartFollowingMonster() {
  // The phase is left alone because the run phase is already on. Unlike in ThinkAndStartNext, a
  // walk is started here too.
  for (int32_t m = MonsterPhase.current + 1; m < kMonsterUnitCount; ++m) {
    if (!Active(m)) continue;
    ThinkMonster(m);
    const MonsterOrderRecord& o = Order(m);
    if (o.kind == kOrderNone) continue;
    TakeUpOrder(m);
    if (o.kind != kOrderWalk) SPR_RestartSpriteAnime(Body(m));
    if (o.kind == kOrderSpell) {
      LoadMonsterVariantGraphics(m, 2);
      StartCast(m);
    } else if (o.kind == kOrderAttack) {
      LoadMonsterActionGraphics(m);
      Unit(m).engaged = 1;
    }
    MonsterPhase.current = m;
    RecentreBetFightView(m);
    return true;
  }
  return false;
}

void RunPlannedActionsTick() {
  if (MonsterPhase.start_time == 0xFFFFFFFFu) MonsterPhase.start_time = platform::NowMs();
  // Result 0 keeps the monster for the next tick, 1 ends its action and this tick, and 2 passes on
  // to a following monster within the same tick. StartFollowingMonster moves the current index
  // forward on each further pass, so the loop ends.
  for (;;) {
    while (MonsterPhase.current < kMonsterUnitCount && !Active(MonsterPhase.current))
      ++MonsterPhase.current;
    if (MonsterPhase.current >= kMonsterUnitCount) return EndMonsterTurn();
    const int32_t m = MonsterPhase.current;
    MonsterOrderRecord& o = Order(m);
    int32_t result = 0;
    switch (o.kind) {
      case kOrderNone:
      case 0: result = 2; break;
      case kOrderWalk: result = StepMonsterWalk(m) == 2 ? 2 : 0; break;
      case kOrderAttack: {
        const int32_t order_class = o.order_class;
        if (!Perform(m)) return;
        // Returning here keeps the phase changes below from overwriting the phase in force after a
        // wipe.
        if (CheckPartyWiped()) return;
        if (order_class == 1 && PendingCounterAttack.pending) {
          TurnCounteringMember(m);
          SetPhase(kPhaseCounterAttack);
        } else {
          SetPhase(kPhaseMonsterActions);
        }
        result = 1;
        break;
      }
      case kOrderSpell:
        if (CastOver()) {
          Unit(m).state = kActionIdle;
          SetPhase(kPhaseMonsterActions);
          result = 1;
        }
        break;
      default: break;
    }
    if (result == 0) return;
    if (result == 1) {
      o.done = 1;
      o.kind = kOrderNone;
      ++MonsterPhase.current;
      if (Active(MonsterPhase.current)) RecentreBetFightView(MonsterPhase.current);
      return;
    }
    o.done = 1;
    if (!StartFollowingMonster()) return EndMonsterTurn();
  }
}

}  // namespace

void ResetMonsterPhase() {
  MonsterPhase.current = 0;
  MonsterPhase.busy = 0;
  g_cast_running = false;
}

void RunMonsterPhase() {
  const int32_t phase = GetDungeonPhase();
  // An index of 0 marks a new round: the done flags are cleared and idle monsters plan. Once a
  // later unit is acting, the plans stay as they are. Think-and-act is left out because it thinks
  // monster by monster.
  if (MonsterPhase.current == 0 && phase != kPhaseMonsterThinkAct) {
    MonsterPhase.spell_count = 0;
    for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
      if (!Active(m)) continue;
      Order(m).done = 0;
      if (Unit(m).state == kActionIdle) ThinkMonster(m);
    }
  }
  switch (phase) {
    case kPhaseMonsterWalkAll:
      // Walk orders are set off together; the walk-tick phase then moves the walkers one tick at a
      // time and hands control back to the party's walk after each.
      for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
        if (Order(m).kind != kOrderWalk) continue;
        Unit(m).state = kActionWalk;
        Unit(m).action_frame = 0;
        Unit(m).facing = static_cast<uint32_t>(Order(m).direction & 7);
      }
      SetPhase(kPhasePartyWalk);
      break;
    case kPhaseMonsterThinkAct: ThinkAndStartNext(); break;
    case kPhaseMonsterActions: StartNextPlanned(); break;
    default: break;
  }
}

void RunMonsterActions() {
  switch (GetDungeonPhase()) {
    case kPhaseMonsterWalkTick:
      for (int32_t m = 0; m < kMonsterUnitCount; ++m)
        if (Active(m) && Unit(m).state == kActionWalk) StepMonsterWalk(m);
      SetPhase(kPhasePartyWalk);
      break;
    case kPhaseMonsterThinkActRun: RunThinkActTick(); break;
    case kPhaseMonsterActionsRun: RunPlannedActionsTick(); break;
    default: DebugMessage("それはおかしい"); break;
  }
}

int32_t CheckPartyCounterAttack(int32_t x, int32_t y, int32_t return_phase) {
  // The result is the field slot plus one, 0 for nobody, so 3 means slot 2.
  const int32_t at = FieldMemberAt(x, y);
  if (!at) return 0;
  PendingCounterAttack.pending = 0;
  const int32_t slot = at - 1;
  const int32_t member = static_cast<int32_t>(FieldParty[static_cast<size_t>(slot)].member);
  // Draws of 51 to 99 let the counter through, 49 in 100. Without the stance no random number is
  // used up.
  if (!GetUnitCondition(kSideMember, member, kCounterStance) || GameRand() % 100 < 51) return 0;
  PendingCounterAttack = {1, 11, static_cast<uint32_t>(slot), static_cast<uint32_t>(return_phase)};
  return 1;
}

// Melee needs action bank 1, magic and techniques bank 2, and a technique its own effect graphics
// besides. Other kinds load nothing.
void LoadMonsterActionGraphics(int32_t monster) {
  const int32_t attack_no = GetMonsterUnitAttackNo(monster);
  switch (GetMonsterActionKind(attack_no)) {
    case kMonsterActionMelee: LoadMonsterVariantGraphics(monster, 1); break;
    case kMonsterActionMagic: LoadMonsterVariantGraphics(monster, 2); break;
    case kMonsterActionTechnique:
      LoadMonsterVariantGraphics(monster, 2);
      LoadMonsterTechGraphics(attack_no);
      break;
    default: break;
  }
}

void LoadMonsterTechGraphics(int32_t attack_no) {
  const MonsterTechRow* row = GetMonsterTechRow(attack_no);
  if (!row || row->graphic < 1) return;
  char name[32];
  // Graphic 5 gives "tec00490.msa". Each technique is loaded to the same slot and first cell, so
  // one is held at a time.
  std::snprintf(name, sizeof name, "tec%03d%1d%1d.msa", row->graphic - 1, 9, 0);
  SPR_LoadAnime("grpdata.pac", name, kTechAnimeSlot, kTechAnimeCellFirst);
}

// The number comes from the type slot's attack list, so units of one type share it; -1 stands for
// an invalid unit or attack slot.
int32_t GetMonsterUnitAttackNo(int32_t monster) {
  if (!IsMonsterUnit(monster)) return -1;
  const uint32_t slot = Unit(monster).attack_slot;
  if (slot > 3) return -1;
  return GetMonsterAttackNo(static_cast<int32_t>(slot), static_cast<int32_t>(Unit(monster).type_slot));
}

int32_t StepMonsterWalk(int32_t monster) {
  MonsterUnitRecord& u = Unit(monster);
  MonsterOrderRecord& o = Order(monster);
  u.state = kActionWalk;
  const DirectionStep s = Step(o.direction);
  const auto arrive = [&] {
    u.action_frame = 0;
    u.state = kActionIdle;
    o.kind = kOrderNone;
    o.done = 1;
    return 2;
  };
  // A walk starting well outside the view is done in one jump of a whole block. With origin_x 100,
  // x 95 and 141 jump while 96 to 140 are animated. Testing at frame 0 alone keeps a walk already
  // under way from jumping on top of the cells it has covered.
  if (u.action_frame == 0 && (u.x < MapView.origin_x - 4 || u.x > MapView.origin_x + 40 ||
                              u.y < MapView.origin_y - 4 || u.y > MapView.origin_y + 32)) {
    u.x += 4 * s.dx;
    u.y += 4 * s.dy;
    u.offset_x = u.offset_y = 0;
    return arrive();
  }
  u.offset_x = 8 * s.dx;
  u.offset_y = 8 * s.dy;
  const PartyMemberRecord* leader = FieldLeaderRecord();
  const int32_t leader_state = leader ? leader->action : kActionIdle;
  u.action_frame += leader_state == kActionRun ? 16 : 8;
  // At 8 frames a tick, frame 8 shows the old cell with offset 8 and frame 16 the next cell with
  // offset 0. While the leader runs, a tick is worth 16 frames and a whole cell.
  if (u.action_frame % 16 == 0) {
    if (s.dx) u.offset_x = 0, u.x += s.dx;
    if (s.dy) u.offset_y = 0, u.y += s.dy;
  }
  if (u.action_frame >= kWalkFrames) return arrive();
  return 0;
}

// The view stays while the monster is within screen x 96-544 and y 80-400; beyond that the map is
// redrawn from 16 cells left of it and 13 above.
void RecentreBetFightView(int32_t monster) {
  if (!IsMonsterBetFight() || !Active(monster)) return;
  int32_t sx = 0, sy = 0;
  GetMonsterScreenPos(monster, &sx, &sy);
  if (sx >= 96 && sx <= 544 && sy >= 80 && sy <= 400) return;
  RedrawMapView(Unit(monster).x - 16, Unit(monster).y - 13);
}

void RegisterNpcMonsters() {
  MonsterLiveCount = 0;
  MonsterFloorLimit = 1;
  for (int32_t n = 0; n < static_cast<int32_t>(NpcSlot.size()); ++n) {
    const NpcSlotRecord& npc = NpcSlot[static_cast<size_t>(n)];
    if (!npc.active || npc.monster_kind == 0) continue;
    RemoveNpcSprite(n);
    if (!IsPartyMemberIndex(static_cast<int32_t>(npc.object))) continue;
    const PartyMemberRecord& object = PartyMember[npc.object];
    // Kinds are stored from 1 because 0 means no monster, so kind 3 is registered as 2. Cell and
    // direction come from the NPC's PartyMember record.
    RegisterEventMonster(static_cast<int32_t>(npc.monster_kind) - 1,
                         static_cast<int32_t>(npc.monster_level), object.x, object.y,
                         object.direction);
    // The monster takes the NPC's place for good: a slot left taken would keep its hidden body
    // where the NPC stood, a wall nobody sees that the field's walking runs into after the
    // battle.
    NpcSlotUsed[static_cast<size_t>(n)] = 0;
    NpcSlot[static_cast<size_t>(n)].active = 0;
  }
}
