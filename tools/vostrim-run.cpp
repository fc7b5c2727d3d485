// vostrim-run: the real game on the headless backend, driven by a script of input.
//   vostrim-run [--data DIR] [--ms N] [--input FILE] [--shot MS:FILE.png]... [--pixel 565|555]
//               [--shift] [--desktop-bpp N] [--single-instance] [--debug-start FILE]
//               [--peak-memory] [--frame-times FILE] [--write-sums]
// --single-instance ends at once, as the game does, while another copy holds the lock (without
// it a run never skips); --debug-start starts as the debug start dialog does with that kx00.dbg;
// --peak-memory prints the peak resident size on stderr at the end; --frame-times writes the
// game thread's CPU time of every presented frame (see FrameTimes below). --write-sums plays the
// input file without its sum lines and, when the run passes, writes them anew: the game's state
// sum once a second of the run, in a block at the end of the file.
// The virtual clock advances 1 ms per pass of the message loop. Message boxes are printed as
// "messagebox: CAPTION: TEXT" and answered at once. The input file may also hold relative
// times ("+N ..."), scenes, checks of the game's state, waits for it and shots (see
// tools/lib/replay_script.h). The exit code is the game's; 3 when a check failed or never came;
// 1 when the game itself ended well but a shot could not be written.
#include <cstdint>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/debug_dialog.h"
#include "shell/game_reset.h"
#include "shell/program.h"
#include "tools/lib/command_line.h"
#include "tools/lib/replay_script.h"

namespace {

constexpr const char* kUsage =
    "usage: vostrim-run [--data DIR] [--ms N] [--input FILE] [--shot MS:FILE.png]...\n"
    "                   [--pixel 565|555] [--shift] [--desktop-bpp N] [--single-instance]\n"
    "                   [--debug-start FILE] [--peak-memory] [--frame-times FILE]\n"
    "                   [--write-sums]\n";

int Usage(const char* why) {
  std::fprintf(stderr, "vostrim-run: %s\n%s", why, kUsage);
  return 2;
}


// The CPU time of each presented frame: what the game's thread spent from the end of the last
// present (or the start) to the start of this one, the headless backend's own copy of the frame
// left out. The file has one line a frame, "MS CPU_US WALL_US" (the virtual time of the present,
// the CPU time and the wall time in microseconds; the wall time also counts what the thread
// waited for), and closes with "#" lines: the count, p50, p99 and max of the CPU times, and the
// ten worst frames.
class FrameTimes {
 public:
  void Observe(bool taken) {
    const double now = ThreadSeconds(), wall = WallSeconds();
    if (!taken)
      frames_.push_back({platform::NowMs(), (now - since_) * 1e6, (wall - wall_since_) * 1e6});
    since_ = now;
    wall_since_ = wall;
  }

  bool Write(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (const Frame& frame : frames_)
      std::fprintf(f, "%u %.1f %.1f\n", frame.ms, frame.us, frame.wall_us);
    std::vector<Frame> sorted = frames_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Frame& a, const Frame& b) { return a.us < b.us; });
    auto at = [&](double q) {
      if (sorted.empty()) return 0.0;
      const size_t k = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
      return sorted[k].us;
    };
    std::fprintf(f, "# frames %zu, CPU per frame: p50 %.1f us, p99 %.1f us, max %.1f us\n",
                 sorted.size(), at(0.5), at(0.99), sorted.empty() ? 0.0 : sorted.back().us);
    std::fprintf(f, "# the worst frames (ms us):");
    for (size_t k = 0; k < 10 && k < sorted.size(); ++k)
      std::fprintf(f, " %u %.1f", sorted[sorted.size() - 1 - k].ms,
                   sorted[sorted.size() - 1 - k].us);
    std::fprintf(f, "\n");
    return std::fclose(f) == 0;
  }

 private:
  struct Frame {
    uint32_t ms;
    double us, wall_us;
  };
  static double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  static double ThreadSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
  static double WallSeconds() { return Seconds(CLOCK_MONOTONIC); }
  std::vector<Frame> frames_;
  double since_ = ThreadSeconds(), wall_since_ = WallSeconds();
};

}  // namespace

int main(int argc, char** argv) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  options.single_instance = false;
  std::string data_dir, input_file, debug_start, frame_times_file;
  bool peak_memory = false, write_sums = false;
  long run_ms = -1;
  struct Shot {
    long ms;
    std::string file;
  };
  std::vector<Shot> shots;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--data") {
      const char* v = value();
      if (!v) return Usage("--data needs a folder");
      data_dir = v;
    } else if (arg == "--ms") {
      const char* v = value();
      if (!v || !ParseMilliseconds(v, 0, &run_ms))
        return Usage("--ms needs a number of milliseconds");
    } else if (arg == "--input") {
      const char* v = value();
      if (!v) return Usage("--input needs a file");
      input_file = v;
    } else if (arg == "--shot") {
      const char* v = value();
      std::string_view s = v ? v : "";
      size_t colon = s.find(':');
      long ms = 0;
      if (colon == std::string_view::npos || !ParseMilliseconds(s.substr(0, colon), 0, &ms) ||
          colon + 1 >= s.size())
        return Usage("--shot needs MS:FILE.png");
      shots.push_back({ms, std::string(s.substr(colon + 1))});
    } else if (arg == "--pixel") {
      const char* v = value();
      std::string_view s = v ? v : "";
      if (s == "565") options.layout = platform::PixelLayout::Rgb565;
      else if (s == "555") options.layout = platform::PixelLayout::Rgb555;
      else return Usage("--pixel is 565 or 555");
    } else if (arg == "--shift") {
      options.shift_held_at_start = true;
    } else if (arg == "--desktop-bpp") {
      const char* v = value();
      long bpp = 0;
      if (!v || !ParseWholeNumber(v, 0, INT32_MAX, &bpp))
        return Usage("--desktop-bpp needs a number");
      options.desktop_bits_per_pixel = static_cast<int>(bpp);
    } else if (arg == "--single-instance") {
      options.single_instance = true;
    } else if (arg == "--debug-start") {
      const char* v = value();
      if (!v) return Usage("--debug-start needs a kx00.dbg file");
      debug_start = v;
    } else if (arg == "--peak-memory") {
      peak_memory = true;
    } else if (arg == "--write-sums") {
      write_sums = true;
    } else if (arg == "--frame-times") {
      const char* v = value();
      if (!v) return Usage("--frame-times needs a file");
      frame_times_file = v;
    } else {
      return Usage(("unknown option " + std::string(arg)).c_str());
    }
  }

  if (write_sums && input_file.empty()) return Usage("--write-sums needs an --input file");
  // The run starts from the game's start-up state, as a fresh program does.
  ResetGame(GameReset::kProgramStart);
  platform::SelectBackend(options);
  auto frame_times = std::make_shared<FrameTimes>();
  if (!frame_times_file.empty())
    platform::SetPresentObserver([frame_times](bool taken) { frame_times->Observe(taken); });
  if (!data_dir.empty()) platform::SetDataDir(data_dir);
  ReplayScript replay;
  if (!input_file.empty()) {
    std::string error;
    if (!LoadReplayFile(input_file, &replay, &error)) {
      std::fprintf(stderr, "vostrim-run: %s\n", error.c_str());
      return 2;
    }
    // The sums are being written anew: the old ones are not checked.
    if (write_sums)
      std::erase_if(replay.steps,
                    [](const ReplayStep& step) { return step.kind == ReplayStepKind::kSum; });
  }
  if (!debug_start.empty() && !RequestDebugStartFile(debug_start)) {
    std::fprintf(stderr, "vostrim-run: %s is no %zu-byte debug start file\n", debug_start.c_str(),
                 kDebugStartSettingsBytes);
    return 2;
  }
  // A shot that cannot be written says why at once and fails the run. (A shot whose time
  // never comes, because the game ended first, is simply not taken.)
  auto failed_shots = std::make_shared<int>(0);
  for (const Shot& shot : shots) {
    std::string file = shot.file;
    platform::ScheduleShot(static_cast<uint32_t>(shot.ms), [file, failed_shots] {
      const platform::Surface& frame = platform::LastPresentedFrame();
      if (frame.pixels.empty()) {
        std::fprintf(stderr, "vostrim-run: no frame presented yet for %s\n", file.c_str());
        ++*failed_shots;
      } else if (!platform::WritePng(file, platform::SurfaceToRgb(frame))) {
        std::fprintf(stderr, "vostrim-run: cannot write %s\n", file.c_str());
        ++*failed_shots;
      }
    });
  }
  if (run_ms >= 0) platform::ScheduleCloseAt(static_cast<uint32_t>(run_ms));
  StartReplay(replay);
  std::vector<RecordedSum> sums;
  if (write_sums) RecordStateSums(&sums);
  int code = GameMain();
  const ReplayResult checks = FinishReplay();
  // A sum taken in the run's last moments could come before or after the close in another run.
  const uint32_t ended = platform::NowMs();
  std::erase_if(sums, [ended](const RecordedSum& s) { return s.ms + 1000 > ended; });
  if (write_sums && checks.code == 0 && code == 0) {
    std::string error;
    if (!WriteStateSums(input_file, sums, &error)) {
      std::fprintf(stderr, "vostrim-run: %s\n", error.c_str());
      code = 1;
    } else {
      std::fprintf(stderr, "vostrim-run: wrote %zu sums into %s\n", sums.size(),
                   input_file.c_str());
    }
  }
  platform::ShutdownBackend();
  if (peak_memory) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "vostrim-run: peak memory %ld KiB\n", usage.ru_maxrss);
  }
  if (!frame_times_file.empty() && !frame_times->Write(frame_times_file)) {
    std::fprintf(stderr, "vostrim-run: cannot write %s\n", frame_times_file.c_str());
    if (code == 0) code = 1;
  }
  if (checks.code != 0) return checks.code;
  if ((*failed_shots > 0 || checks.shots_failed > 0) && code == 0) code = 1;
  return code;
}
