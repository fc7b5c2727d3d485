// vostrim-plan: writes the input of a replay for a stretch of play the game grows at run time.
//   vostrim-plan --data DIR --plan PLAN --out FILE [--input REPLAY] [--debug-start FILE] [--ms N]
//                [--trace MS]
// Plays the game headless, first the replay given with --input (its lines up to its end), then
// the plan's actions (see tools/lib/replay_planner.h), and writes the lines the plan pressed to
// FILE, timed from the replay's last line: appended to that replay, they play the same run.
// --trace prints the party's state every MS while it plays. The run ends at N ms (default
// 3600000) or when the game ends. Exit 0 when every action of the plan was done and the
// replay's checks held, 3 otherwise (the lines so far are still written), 2 for a bad command
// line or file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tools/lib/command_line.h"
#include "tools/lib/replay_planner.h"
#include "tools/lib/replay_script.h"

namespace {

constexpr const char* kUsage =
    "usage: vostrim-plan --data DIR --plan PLAN --out FILE [--input REPLAY]\n"
    "                    [--debug-start FILE] [--ms N] [--trace MS]\n";

int Usage(const char* why) {
  std::fprintf(stderr, "vostrim-plan: %s\n%s", why, kUsage);
  return 2;
}


}  // namespace

int main(int argc, char** argv) {
  std::string data_dir, plan_file, out_file, input_file, debug_start;
  long run_ms = 3600000, trace_ms = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    constexpr std::string_view kOptions[] = {"--data",        "--plan",  "--out", "--input",
                                             "--debug-start", "--trace", "--ms"};
    if (std::find(std::begin(kOptions), std::end(kOptions), arg) == std::end(kOptions))
      return Usage(("unknown option " + std::string(arg)).c_str());
    if (!v) return Usage((std::string(arg) + " needs a value").c_str());
    ++i;
    if (arg == "--data") data_dir = v;
    else if (arg == "--plan") plan_file = v;
    else if (arg == "--out") out_file = v;
    else if (arg == "--input") input_file = v;
    else if (arg == "--debug-start") debug_start = v;
    else if (arg == "--trace") {
      if (!ParseMilliseconds(v, 10, &trace_ms))
        return Usage("--trace needs a number of ms, 10 or more");
    } else {
      if (!ParseMilliseconds(v, 1, &run_ms)) return Usage("--ms needs a number of milliseconds");
    }
  }
  if (data_dir.empty() || plan_file.empty() || out_file.empty())
    return Usage("--data, --plan and --out are needed");

  std::ifstream plan_in(plan_file);
  std::stringstream plan_text;
  plan_text << plan_in.rdbuf();
  ReplayPlan plan;
  std::string error;
  if (!plan_in || !ParseReplayPlan(plan_text.str(), &plan, &error)) {
    std::fprintf(stderr, "vostrim-plan: %s: %s\n", plan_file.c_str(),
                 error.empty() ? "cannot be read" : error.c_str());
    return 2;
  }
  ReplayScript replay;
  if (!input_file.empty() && !LoadReplayFile(input_file, &replay, &error)) {
    std::fprintf(stderr, "vostrim-plan: %s\n", error.c_str());
    return 2;
  }

  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  options.single_instance = false;
  platform::SelectBackend(options);
  platform::SetDataDir(data_dir);
  if (!debug_start.empty() && !RequestDebugStartFile(debug_start)) {
    std::fprintf(stderr, "vostrim-plan: %s is no debug start file\n", debug_start.c_str());
    return 2;
  }
  platform::ScheduleCloseAt(static_cast<uint32_t>(run_ms));
  StartReplay(replay);
  StartReplayPlan(plan, static_cast<uint32_t>(trace_ms));
  GameMain();
  const ReplayResult checks = FinishReplay();
  const ReplayPlanResult planned = FinishReplayPlan();
  platform::ShutdownBackend();

  std::ofstream out(out_file);
  for (const std::string& line : planned.lines) out << line << "\n";
  if (!out) {
    std::fprintf(stderr, "vostrim-plan: cannot write %s\n", out_file.c_str());
    return 2;
  }
  std::printf("vostrim-plan: %zu of %zu actions done, %zu lines\n", planned.actions_done,
              plan.actions.size(), planned.lines.size());
  return checks.code == 0 && planned.actions_done == plan.actions.size() ? 0 : 3;
}
