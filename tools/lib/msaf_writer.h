// Writes sprite-animation files ("MSAF"): picture names, cells grouped into patterns, and
// animations made of 12-byte commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct MsafCell {
  uint16_t picture = 0;
  int16_t hot_x = 0, hot_y = 0;
  int16_t width = 0, height = 0;
  int16_t source_x = 0, source_y = 0;
  uint16_t mode = 0;
  uint8_t red = 128, green = 128, blue = 128;
};

struct MsafCommand {
  uint16_t op = 0;
  uint16_t a = 0;  // ticks (show, end) or loop count (loop start; 0 = endless)
  uint16_t b = 0;  // pattern (show)
  int16_t dx = 0, dy = 0;
  uint16_t user_code = 0;
};

struct MsafFile {
  std::vector<std::string> pictures;               // archive member names, at most 12 bytes
  std::vector<std::vector<MsafCell>> patterns;     // cells of each pattern
  std::vector<std::vector<MsafCommand>> animations;  // commands of each animation
};

MsafCommand MsafShow(uint16_t pattern, uint16_t ticks, int16_t dx = 0, int16_t dy = 0,
                     uint16_t user_code = 0);
MsafCommand MsafLoop(uint16_t count);
MsafCommand MsafLoopEnd();
MsafCommand MsafEnd(uint16_t ticks = 1);

// The file's bytes. Counts are written as given (the loader decides what it accepts); throws
// std::invalid_argument for a picture name longer than 12 bytes.
std::vector<uint8_t> BuildMsaf(const MsafFile& file);
bool WriteMsaf(const std::filesystem::path& path, const MsafFile& file);
