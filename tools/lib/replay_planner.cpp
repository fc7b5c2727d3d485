/*
 * Carries out a plan of actions in the running game and records the input it makes as replay
 * lines. ParseReplayPlan turns text into actions, StartReplayPlan resets the one shared Planner
 * and starts a chain of timed ticks, and each tick lets Step work through actions until one has to
 * wait. Step and the bot decide from the game's own globals. Emit schedules a line as input and
 * records it under the same time. FinishReplayPlan sorts the record and turns its times into
 * distances, so it belongs after the ticks.
 */
#include "tools/lib/replay_planner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <utility>

#include "core/game_state.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "menus/menu_windows.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "techniques/technique_machine.h"
#include "tools/lib/replay_script.h"
#include "world/field_map_loader.h"
#include "world/map_file.h"
#include "world/map_view.h"
#include "world/message_window.h"

namespace {

constexpr uint32_t kTickMs = 10;
// Shares its index with kDx and kDy: 0 up, 1 right, 2 down, 3 left, with y growing downwards.
constexpr const char* kArrowKeys[4] = {"UP", "RIGHT", "DOWN", "LEFT"};
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};

struct Timed {
  uint32_t at;
  std::string text;  // "#..." comments keep the time of the line before
};

struct BotState {
  int turn_tries = 0;
  int idle = 0;
  // Keyed by goal, with spell and tech kept per slot as spell:N and tech:N. A key not yet set
  // reads as false.
  std::map<std::string, bool> done;
};

struct Planner {
  std::vector<ReplayPlan::Action> actions;
  size_t next = 0;
  bool started = false;
  uint32_t anchor = 0;       // the time the first line is timed from
  // No further action is tried before this time, which gives scheduled keys room to take effect.
  uint32_t busy_until = 0;
  // When the signature last changed. The waits in Step measure from here how long the game has
  // been calm.
  uint32_t stable_since = 0;
  std::string signature;
  bool holding = false;      // walkx, walky, holdmap: the key is down
  int32_t walk_x = -1, walk_y = -1;
  uint32_t walk_moved = 0;
  uint32_t messages_closed_since = 0;
  // -99 means that no bot action is under way; otherwise it is the floor on which the bot began.
  int32_t bot_floor = -99;
  BotState bot;
  std::vector<Timed> out;
  uint32_t trace_ms = 0;
  // "shot" actions: the frame to write after the bot's next blow, quick cast, technique menu
  // and technique.
  std::map<std::string, std::string> shots;
};

Planner& P() {
  static Planner planner;
  return planner;
}

// Null for an unused slot or a member number outside the valid range, so callers test the result
// first.
const PartyMemberRecord* FieldMemberRecord(int slot) {
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(slot)];
  if (!e.used || !IsPartyMemberIndex(static_cast<int32_t>(e.member))) return nullptr;
  return &PartyMember[e.member];
}

// Finds the entry of the game's direction table that makes the same step as arrow d, to compare
// with a member's direction; -1 when none does.
int FacingOf(int d) {
  for (int f = 0; f < 8; ++f)
    if (DirectionTable[static_cast<size_t>(f)].dx == kDx[d] &&
        DirectionTable[static_cast<size_t>(f)].dy == kDy[d])
      return f;
  return -1;
}

// Dungeon blocks are 4 cells.
bool MonsterAt(int bx, int by) {
  for (const MonsterUnitRecord& u : MonsterUnit)
    if (u.active && (u.x >> 2) == bx && (u.y >> 2) == by) return true;
  return false;
}
// Reads the block's first cell and lets it stand for all of the block: block (2, 3) is read at
// cell (8, 12).
uint8_t AttrAt(int bx, int by) { return GetMapAttr(bx * 4, by * 4); }

constexpr uint8_t kAttrWalls = 15 | 16 | 64, kAttrStairs = 32, kAttrSwitch = 128;

bool HasGoal(const std::vector<std::string>& goals, const std::string& g) {
  return std::find(goals.begin(), goals.end(), g) != goals.end();
}

// "spell" and "tech" are the leader's; "spell:N" and "tech:N" the member's in field slot N.
bool WantsOnce(const std::vector<std::string>& goals, const std::string& g, int slot,
               BotState* st) {
  // For slot 0 the plain name and the numbered one share this key, so "spell,spell:0" asks for one
  // cast, not two.
  const std::string mine = g + ":" + std::to_string(slot);
  const bool wanted = HasGoal(goals, mine) || (slot == 0 && HasGoal(goals, g));
  return wanted && !st->done[mine];
}

// The key for the member whose command is awaited: "" when the goals are met, "TECH:DIR" for
// the technique at the monster in DIR, "#..." a comment.
std::string BotKey(const std::vector<std::string>& goals, BotState* st) {
  // A selection outside the three field slots is treated as slot 0.
  const int slot = PartyCommand.selected < 0 || PartyCommand.selected > 2 ? 0 : PartyCommand.selected;
  const PartyMemberRecord* member = FieldMemberRecord(slot);
  if (!member) return "LSHIFT";
  const int lx = member->x >> 2, ly = member->y >> 2;
  // Picks the answer to a monster one block away in direction d: the technique first, then turning
  // towards it, then the spell, then a blow.
  auto strike = [&](int d) -> std::string {
    if (WantsOnce(goals, "tech", slot, st)) {
      // Marked when the key is chosen; whether the technique worked is not looked at. No turn is
      // needed first, because the target cursor is moved by the direction in the answer.
      st->done["tech:" + std::to_string(slot)] = true;
      return std::string("TECH:") + kArrowKeys[d];
    }
    // A blow or spell waits until the member faces the monster, but after two turning taps it is
    // made regardless, so the bot cannot go on turning forever.
    if (member->direction == FacingOf(d) || st->turn_tries >= 2) {
      st->turn_tries = 0;
      if (WantsOnce(goals, "spell", slot, st)) {
        st->done["spell:" + std::to_string(slot)] = true;
        return "C";
      }
      return "RETURN";
    }
    ++st->turn_tries;
    return kArrowKeys[d];
  };
  // Comes before the goals and applies to every slot, so a neighbouring monster is dealt with even
  // when no goal asks for a fight.
  for (int d = 0; d < 4; ++d)
    if (MonsterAt(lx + kDx[d], ly + kDy[d])) return strike(d);
  st->turn_tries = 0;
  // Walking is left to slot 0; the others pass with LSHIFT when no monster stands beside them.
  if (slot != 0) return "LSHIFT";
  std::string goal;
  // Goals are taken in the order of the list. Spell and tech are not walked to; they are met along
  // the way in strike.
  for (const std::string& g : goals)
    if (!st->done[g] && (g == "chest" || g == "switch" || g == "down" || g == "fight")) {
      goal = g;
      break;
    }
  if (goal.empty()) return "";
  auto is_goal = [&](int bx, int by) {
    const uint8_t a = AttrAt(bx, by);
    if (goal == "down") return (a & kAttrStairs) != 0;
    if (goal == "switch") return (a & kAttrSwitch) != 0;
    if (goal == "fight") return MonsterAt(bx, by);
    for (const TreasureChestRecord& t : TreasureChest)
      if (t.state == 1 && (t.x >> 2) == bx && (t.y >> 2) == by) return true;
    return false;
  };
  auto passable = [&](int bx, int by) {
    if (bx < 0 || by < 0 || bx * 4 >= MapWidth || by * 4 >= MapHeight) return false;
    const uint8_t a = AttrAt(bx, by);
    return !(a & kAttrWalls) && !(a & kAttrStairs) && !MonsterAt(bx, by);
  };
  // Breadth first from the leader; the stairs are taken going up onto them.
  std::map<std::pair<int, int>, std::pair<int, int>> prev;
  std::deque<std::pair<int, int>> queue{{lx, ly}};
  // The start is its own predecessor. That marks it visited and stops the walk back along the
  // path.
  prev[{lx, ly}] = {lx, ly};
  std::pair<int, int> found{-1, -1};
  while (!queue.empty() && found.first < 0) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4 && found.first < 0; ++d) {
      const int nx = x + kDx[d], ny = y + kDy[d];
      if (prev.count({nx, ny})) continue;
      // The goal test stands before passable because stairs and monsters count as impassable and
      // would otherwise not be reached. Stairs met from another side than below are not accepted.
      if (is_goal(nx, ny) && (goal != "down" || d == 0)) {
        prev[{nx, ny}] = {x, y};
        found = {nx, ny};
      } else if (passable(nx, ny)) {
        prev[{nx, ny}] = {x, y};
        queue.push_back({nx, ny});
      }
    }
  }
  if (found.first < 0) {
    // The first six failed searches answer RETURN, which lets a turn go by in case the way clears.
    // With the count above six the goal is dropped and a comment recorded.
    if (++st->idle > 6) {
      st->done[goal] = true;
      return "# no way to the " + goal + " was found";
    }
    return "RETURN";
  }
  st->idle = 0;
  // Walks back from the goal to the first block of the path. From (5, 5) by (5, 4) to (6, 4) it
  // stops at (5, 4), and the key becomes UP.
  std::pair<int, int> first = found;
  while (prev[first] != std::make_pair(lx, ly)) first = prev[first];
  int d = 0;
  while (d < 4 && (lx + kDx[d] != first.first || ly + kDy[d] != first.second)) ++d;
  // A chest is opened from the neighbouring block while facing it, so the leader does not step
  // onto it.
  if (goal == "chest" && first == found) {
    if (member->direction == FacingOf(d) || st->turn_tries >= 2) {
      st->turn_tries = 0;
      st->done["chest"] = true;
      return "RETURN";
    }
    ++st->turn_tries;
    return kArrowKeys[d];
  }
  if (goal == "switch" && first == found) st->done["switch"] = true;
  return kArrowKeys[d];
}

// The shot line of the bot's next event of that kind, if the plan asked for one.
void ShotAfter(uint32_t at, const std::string& event) {
  auto& shots = P().shots;
  const auto it = shots.find(event);
  if (it == shots.end()) return;
  P().out.push_back({at, "shot " + it->second});
  shots.erase(it);
}

// Recording and scheduling use the same absolute time, so the finished replay repeats the timing
// that was played here.
void Emit(uint32_t at, const std::string& line) {
  P().out.push_back({at, line});
  std::string error;
  platform::ScheduleInputLine(std::to_string(at) + " " + line, &error);
}

void Tap(uint32_t at, const std::string& key) {
  Emit(at, "key down " + key);
  Emit(at + 60, "key up " + key);
}

// The 300 ms of calm keep a key from being sent while the phase or a menu is still changing.
bool CommandAwaited(uint32_t ms) {
  return GetGameState() == kStateDungeon && GetDungeonPhase() == kPhaseCommand &&
         GetMenuWindow() == -1 && GetTechniquePhase() == 0 && ms - P().stable_since >= 300;
}

// One step of the plan at ms; false while the current action waits.
bool Step(uint32_t ms) {
  Planner& p = P();
  ReplayPlan::Action& a = p.actions[p.next];
  const std::string& k = a.kind;
  auto done = [&] {
    ++p.next;
    return true;
  };
  if (k == "#" || k == "emit" || k == "scene") {
    // These lines are recorded but not played in this run.
    p.out.push_back({ms, k == "scene" ? "scene " + a.key : a.key});
    return done();
  }
  if (k == "shot") {
    // Waits under its event's name until ShotAfter collects it; a second request for the same
    // event before then replaces the first.
    p.shots[a.key] = a.file;
    return done();
  }
  if (k == "wait") {
    p.busy_until = ms + static_cast<uint32_t>(a.number);
    return done();
  }
  // Unlike wait, the number is a time on the replay's clock and not a length.
  if (k == "until") return ms >= static_cast<uint32_t>(a.number) ? done() : false;
  if (k == "hold") {
    Emit(ms + 10, "key down " + a.key);
    Emit(ms + 10 + static_cast<uint32_t>(a.number), "key up " + a.key);
    // The release comes at 10 ms plus the length, so this leaves 100 ms after it.
    p.busy_until = ms + static_cast<uint32_t>(a.number) + 110;
    return done();
  }
  if (k == "tap") {
    Tap(ms + 10, a.key);
    p.busy_until = ms + static_cast<uint32_t>(a.number ? a.number : 400);
    return done();
  }
  if (k == "step") {
    if (!CommandAwaited(ms)) return false;
    Tap(ms + 10, a.key);
    p.busy_until = ms + static_cast<uint32_t>(a.number ? a.number : 400);
    return done();
  }
  if (k == "click") {
    Emit(ms + 10, "mouse " + std::to_string(a.number) + " " + std::to_string(a.number2));
    Emit(ms + 200, "button left down");
    Emit(ms + 260, "button left up");
    p.busy_until = ms + 800;
    return done();
  }
  if (k == "walkx" || k == "walky" || k == "holdmap") {
    const PartyMemberRecord* leader = FieldMemberRecord(0);
    const int32_t x = leader ? leader->x : -1, y = leader ? leader->y : -1;
    // The first pass presses the key and notes where the leader stands; later passes find holding
    // set and just watch.
    if (!p.holding) {
      Emit(ms + 10, "key down " + a.key);
      p.holding = true;
      p.busy_until = ms + 20;
      p.walk_x = x;
      p.walk_y = y;
      p.walk_moved = ms;
      return false;
    }
    bool reached = false;
    const bool back = a.key == "LEFT" || a.key == "UP";
    // Passing the target counts as reaching it, since the leader may move more than one cell
    // between ticks: LEFT to 40 ends at 40 or below.
    if (k == "walkx") reached = back ? x <= a.number : x >= a.number;
    if (k == "walky") reached = back ? y <= a.number : y >= a.number;
    if (k == "holdmap") reached = CurrentMapNo == a.number;
    if (x != p.walk_x || y != p.walk_y) {
      p.walk_x = x;
      p.walk_y = y;
      p.walk_moved = ms;
    }
    // A walk also ends when the field is left or the leader has stood still for over 1500 ms, such
    // as at a wall. holdmap has no such end and keeps the key down until the map number fits.
    if (k != "holdmap" && (GetGameState() != kStateField || ms - p.walk_moved > 1500))
      reached = true;
    if (!reached) return false;
    Emit(ms + 10, "key up " + a.key);
    p.holding = false;
    p.busy_until = ms + 300;
    return done();
  }
  if (k == "msgs") {
    // Closes one message at a time. The action ends after the window has stayed shut for 1500 ms,
    // so that a message following shortly after is still caught.
    if (MessageWindow.visible) {
      p.messages_closed_since = 0;
      Tap(ms + 10, "RETURN");
      p.busy_until = ms + 1200;
      return false;
    }
    if (p.messages_closed_since == 0) p.messages_closed_since = ms;
    if (ms - p.messages_closed_since < 1500) return false;
    p.messages_closed_since = 0;
    return done();
  }
  if (k == "map")
    return GetGameState() == kStateField && CurrentMapNo == a.number && ms - p.stable_since >= 700
               ? done()
               : false;
  if (k == "world")
    return GetGameState() == kStateWorldMap && ms - p.stable_since >= 1500 ? done() : false;
  if (k == "field")
    return GetGameState() == kStateField && ms - p.stable_since >= 700 ? done() : false;
  if (k == "dungeon")
    return GetGameState() == kStateDungeon && GetDungeonPhase() == kPhaseCommand &&
                   ms - p.stable_since >= 300
               ? done()
               : false;
  // bot
  if (GetGameState() != kStateDungeon ||
      (p.bot_floor != -99 && GetDungeonFloor() != p.bot_floor)) {
    // Leaving the dungeon or the floor ends the action whatever goals remain. Clearing the state
    // lets the next bot action start afresh.
    p.bot_floor = -99;
    p.bot = BotState{};
    return done();
  }
  if (p.bot_floor == -99) p.bot_floor = GetDungeonFloor();
  if (GetDungeonPhase() == kPhaseChest && ms - p.stable_since >= 1200) {
    Tap(ms + 10, "RETURN");
    p.busy_until = ms + 600;
    return false;
  }
  if (!CommandAwaited(ms)) return false;
  std::vector<std::string> goals;
  std::stringstream list(a.key);
  for (std::string g; std::getline(list, g, ',');) goals.push_back(g);
  const std::string key = BotKey(goals, &p.bot);
  // An empty key means that no goal is left to walk to.
  if (key.empty()) {
    p.bot_floor = -99;
    p.bot = BotState{};
    return done();
  }
  if (key[0] == '#') {
    p.out.push_back({ms, key});
    return false;
  }
  if (key.starts_with("TECH:")) {
    // The command cross (Space), its up arm (abilities), that cross's right arm (the
    // techniques), the first row, the target cursor onto the monster beside her, decide.
    p.out.push_back({ms, "# The technique: the command cross, its up arm, the right arm, the"});
    p.out.push_back({ms, "# first row, the target cursor onto the monster beside her, decide."});
    Tap(ms + 10, "SPACE");
    // The arrow stays down from 810 to 1310 ms while RETURN is tapped at 1210, so the arm is still
    // held at the moment of deciding. RIGHT below works the same way.
    Emit(ms + 810, "key down UP");
    Tap(ms + 1210, "RETURN");
    Emit(ms + 1310, "key up UP");
    Emit(ms + 1810, "key down RIGHT");
    Tap(ms + 2210, "RETURN");
    Emit(ms + 2310, "key up RIGHT");
    ShotAfter(ms + 2910, "techmenu");
    Tap(ms + 3010, "RETURN");
    Tap(ms + 3610, key.substr(5));
    Tap(ms + 4410, "RETURN");
    ShotAfter(ms + 5310, "tech");
    // Ends before the shot recorded at 5310, so later actions may record earlier times;
    // FinishReplayPlan sorts them.
    p.busy_until = ms + 5000;
    return false;
  }
  Tap(ms + 10, key);
  if (key == "RETURN") ShotAfter(ms + 1210, "blow");
  if (key == "C") ShotAfter(ms + 950, "spell");
  p.busy_until = ms + 400;
  return false;
}

void Trace(uint32_t ms) {
  std::printf("trace %u: state %d map %d floor %d |", ms, GetGameState(), CurrentMapNo,
              GetDungeonFloor());
  for (int slot = 0; slot < 3; ++slot)
    if (const PartyMemberRecord* m = FieldMemberRecord(slot))
      std::printf(" member %u level %d hp %d/%d mp %d", FieldParty[static_cast<size_t>(slot)].member,
                  m->stats.level, m->stats.hp, m->stats.max_hp_base, m->stats.mp);
  int monsters = 0;
  for (const MonsterUnitRecord& u : MonsterUnit) monsters += u.active ? 1 : 0;
  std::printf(" | monsters %d | action %zu\n", monsters, P().next);
}

void Tick(uint32_t ms) {
  Planner& p = P();
  if (p.trace_ms && ms % p.trace_ms == 0) Trace(ms);
  // Joins the four values whose change means that the game is not calm. It is kept up before the
  // plan starts too, so the first action finds a true stable_since.
  const std::string signature = std::to_string(GetGameState()) + "/" +
                                std::to_string(GetDungeonPhase()) + "/" +
                                std::to_string(GetMenuWindow()) + "/" +
                                std::to_string(GetTechniquePhase());
  if (signature != p.signature) {
    p.signature = signature;
    p.stable_since = ms;
  }
  if (!p.started) {
    uint32_t last = 0;
    // The plan begins once the replay before it has played out, and its lines are timed from that
    // replay's last time.
    if (!ReplayPlayedOut(&last)) return;
    p.started = true;
    p.anchor = last;
  }
  // Actions that take no time, such as shot or emit, run within one tick. The loop stops when an
  // action waits or has set busy_until ahead.
  while (p.next < p.actions.size() && ms >= p.busy_until)
    if (!Step(ms)) break;
}

void ScheduleTick(uint32_t ms) {
  platform::ScheduleShot(ms, [ms] {
    Tick(ms);
    // Each tick books the next one, and the chain ends by itself when the last action is done.
    if (P().next < P().actions.size()) ScheduleTick(ms + kTickMs);
  });
}

}  // namespace

namespace {

// The goals a bot line may name; spell and tech also for one field slot (spell:1).
bool IsBotGoal(const std::string& goal) {
  for (const char* g : {"chest", "switch", "down", "fight", "spell", "tech"})
    if (goal == g) return true;
  for (const char* g : {"spell:", "tech:"})
    if (goal.size() == std::strlen(g) + 1 && goal.starts_with(g) && goal.back() >= '0' &&
        goal.back() <= '2')
      return true;
  return false;
}

// The first goal of a comma list that is none, or "" when all are known.
std::string UnknownBotGoal(const std::string& goals) {
  std::istringstream list(goals);
  for (std::string g; std::getline(list, g, ',');)
    if (!IsBotGoal(g)) return g.empty() ? "(empty)" : g;
  // getline yields no last piece after a closing comma, so "chest," would pass the loop unnoticed.
  if (goals.ends_with(",")) return "(empty)";
  return "";
}

}  // namespace

bool ParseReplayPlan(const std::string& text, ReplayPlan* plan, std::string* error) {
  std::istringstream in(text);
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    ReplayPlan::Action a;
    if (line[0] == '#') {
      // The comments above the first action are the plan's own; the others go into the replay.
      if (plan->actions.empty()) continue;
      a.kind = "#";
      a.key = line;
      plan->actions.push_back(a);
      continue;
    }
    std::istringstream words(line);
    words >> a.kind;
    bool ok = true;
    const std::string& k = a.kind;
    if (k == "scene" || k == "emit") {
      // Takes the rest of the line with its inner spaces, after skipping the blanks behind the
      // keyword.
      std::getline(words >> std::ws, a.key);
      ok = !a.key.empty();
    } else if (k == "wait" || k == "until" || k == "map") {
      ok = static_cast<bool>(words >> a.number);
    } else if (k == "tap" || k == "step") {
      ok = static_cast<bool>(words >> a.key);
      // The length is optional; 0 makes Step use its own 400 ms.
      if (ok && !(words >> a.number)) a.number = 0;
    } else if (k == "hold" || k == "walkx" || k == "walky" || k == "holdmap") {
      ok = static_cast<bool>(words >> a.key >> a.number);
    } else if (k == "click") {
      ok = static_cast<bool>(words >> a.number >> a.number2);
    } else if (k == "bot") {
      ok = static_cast<bool>(words >> a.key);
      if (ok) {
        if (const std::string unknown = UnknownBotGoal(a.key); !unknown.empty()) {
          *error = "line " + std::to_string(line_number) + ": " + line + ": no bot goal " + unknown +
                   " (chest, switch, down, fight, spell, tech, spell:N, tech:N)";
          return false;
        }
      }
    } else if (k == "shot") {
      ok = static_cast<bool>(words >> a.key >> a.file) &&
           (a.key == "blow" || a.key == "spell" || a.key == "techmenu" || a.key == "tech");
    } else if (k != "msgs" && k != "world" && k != "field" && k != "dungeon") {
      ok = false;
    }
    if (!ok) {
      *error = "line " + std::to_string(line_number) + ": " + line + ": not a plan action";
      return false;
    }
    // Actions are appended to what the plan already holds, and those read before a faulty line
    // stay in it.
    plan->actions.push_back(a);
  }
  return true;
}

void StartReplayPlan(const ReplayPlan& plan, uint32_t trace_ms) {
  P() = Planner{};
  P().actions = plan.actions;
  // Ticks fall on multiples of 10 ms, and Tick traces when the time divides evenly. 25 therefore
  // becomes 20, and anything below 10 turns tracing off.
  P().trace_ms = trace_ms - trace_ms % kTickMs;
  ScheduleTick(kTickMs);
}

ReplayPlanResult FinishReplayPlan() {
  Planner& p = P();
  ReplayPlanResult result;
  result.actions_done = p.next;
  // Lines are recorded ahead of their time, such as a key's release, and so can be out of order.
  // The stable sort keeps lines of equal time, comments among them, as they were recorded.
  std::stable_sort(p.out.begin(), p.out.end(),
                   [](const Timed& a, const Timed& b) { return a.at < b.at; });
  uint32_t previous = p.anchor;
  for (const Timed& t : p.out) {
    if (t.text.starts_with("#")) {
      result.lines.push_back(t.text);
      continue;
    }
    // Each time becomes the distance from the timed line before it. With the anchor at 5000, a tap
    // at 5010 and 5070 gives +10 and +60; comments in between do not shift it.
    result.lines.push_back("+" + std::to_string(t.at - previous) + " " + t.text);
    previous = t.at;
  }
  return result;
}
