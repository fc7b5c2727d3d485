// What a harness can do with the headless backend: schedule input, ask for shots, stop at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of an input script: "MS key down|up NAME", "MS char C", "MS mouse X Y",
// "MS button left|right down|up", "MS close", and joystick 0: "MS pad attach|detach",
// "MS pad stick X Y" (raw stick values -32768 to 32767), "MS pad button N down|up" (N 1-32).
// Returns false with a message on a bad line.
bool ScheduleInputLine(std::string_view line, std::string* error);
bool ScheduleInputFile(const std::filesystem::path& path, std::string* error);
// The action of such a line, the text after its time ("key down UP", "char a", ...), at ms; or
// only checked. False with the reason on a bad action.
bool ScheduleInputAction(uint32_t ms, std::string_view action, std::string* error);
bool CheckInputAction(std::string_view action, std::string* error);

// A close request raised when the virtual clock reaches ms.
void ScheduleCloseAt(uint32_t ms);

// Called with the presented frame when the clock first reaches ms.
void ScheduleShot(uint32_t ms, std::function<void()> action);

// Called as each frame is presented: with false on entry, before the backend takes its copy
// of the frame, and with true once it has. Nothing is called when none is set (the default).
void SetPresentObserver(std::function<void(bool taken)> observer);

// The wake-up time the game gave (WakeAt) before the latest idle pass, which a windowed run
// would have slept until; nothing when it gave none (a windowed run then waits 1 ms).
std::optional<uint32_t> LastIdleWakeAt();

// Message boxes shown so far (UTF-8 "CAPTION: TEXT").
const std::vector<std::string>& MessageBoxLog();

// Forgets schedules, shots, logs, input state and frames: a fresh headless machine.
void ResetHeadless();

}  // namespace platform
