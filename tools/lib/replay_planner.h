// Writing replays for stretches whose input depends on what the game grows at run time: a
// dungeon floor is grown from the clock when the party arrives, so the presses that cross it
// fit only the floor that very run meets. The planner plays the game on the headless clock,
// reads its state every 10 ms and turns a short plan into the timed input lines of a replay.
//
// A plan is one action a line ("#" lines after the first action are copied into the replay as
// comments; those above it are the plan's own):
//   wait MS            idle for MS
//   until MS           idle until the clock reaches MS
//   tap KEY [MS]       press and release KEY, then idle MS (400 when not given)
//   hold KEY MS        hold KEY for MS
//   step KEY [MS]      tap KEY once the dungeon awaits the party's command
//   click X Y          move the pointer to (X, Y) and click the left button
//   walkx KEY X        hold KEY until the leader's x passes X (or the leader stops moving)
//   walky KEY Y        the same for y
//   holdmap KEY MAP    hold KEY until field map MAP is on
//   msgs               decide through the open message windows until none opens for 1.5 s
//   map N | world | field | dungeon
//                      idle until that map, the world map, a field map or the party's command
//                      in a dungeon is on, settled
//   bot GOALS          play the dungeon floor until it changes: GOALS is a comma list of
//                      chest (open the nearest chest), switch (step on the floor switch),
//                      down (take the stairs down), fight (go at the nearest monster), spell
//                      (the leader's first blow is her quick cast), tech (her first blow is her
//                      first technique), spell:N and tech:N (the same for the member in field
//                      slot N); monsters beside a member are struck first
//   shot EVENT FILE    the replay line "shot FILE" once the bot's next EVENT shows: blow (a
//                      strike lands), spell (the quick cast flies), techmenu (the technique
//                      menu is open), tech (the technique strikes)
//   scene NAME         the replay line "scene NAME" here
//   emit LINE          the replay line LINE here ("emit expect floor 2", "emit shot a.png")
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReplayPlan {
  struct Action {
    std::string kind;
    std::string key;   // the key, goals, name, line or shot event
    std::string file;  // shot: the frame's file
    int64_t number = 0;
    int64_t number2 = 0;
  };
  std::vector<Action> actions;
};

// False with the reason ("line N: LINE: why") for a line the planner does not know, a bot goal
// among them.
bool ParseReplayPlan(const std::string& text, ReplayPlan* plan, std::string* error);

// Starts the plan on the headless clock: its actions begin once the replay started before it
// (if any) has played out. Call before GameMain. With trace_ms, every trace_ms (a multiple of
// 10) a line "trace MS: ..." on standard output tells the state, the field members' levels, hit
// and magic points and the monsters left.
void StartReplayPlan(const ReplayPlan& plan, uint32_t trace_ms = 0);

struct ReplayPlanResult {
  size_t actions_done = 0;
  // The replay lines the plan wrote, each timed from the one before ("+N ..."); the first is
  // timed from the last line of the replay played before the plan, or from the start.
  std::vector<std::string> lines;
};
ReplayPlanResult FinishReplayPlan();
