/*
 * Builds sprite-animation files from cells and commands held in memory. The small helpers make
 * single commands, which callers collect into animations; the builder then lays out a fixed head,
 * the picture names, all pattern and animation lengths, and last the cells and commands
 * themselves. The lengths come first because the cells and commands run on without separators.
 */
#include "tools/lib/msaf_writer.h"

#include <stdexcept>

#include "platform/files.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

MsafCommand MsafShow(uint16_t pattern, uint16_t ticks, int16_t dx, int16_t dy,
                     uint16_t user_code) {
  // The fields are in struct order, not parameter order: ticks go into a and the pattern into b.
  return MsafCommand{1, ticks, pattern, dx, dy, user_code};
}
MsafCommand MsafLoop(uint16_t count) { return MsafCommand{2, count, 0, 0, 0, 0}; }
MsafCommand MsafLoopEnd() { return MsafCommand{4, 0, 0, 0, 0, 0}; }
MsafCommand MsafEnd(uint16_t ticks) { return MsafCommand{0, ticks, 0, 0, 0, 0}; }

std::vector<uint8_t> BuildMsaf(const MsafFile& f) {
  std::vector<uint8_t> out = {'M', 'S', 'A', 'F', 0, 0, 0, 0};
  Put32(out, static_cast<uint32_t>(f.pictures.size()));
  Put32(out, static_cast<uint32_t>(f.patterns.size()));
  Put32(out, static_cast<uint32_t>(f.animations.size()));
  for (const std::string& name : f.pictures) {
    if (name.size() > 12) throw std::invalid_argument("MSAF picture name longer than 12 bytes");
    // Each name takes 13 bytes, zero-filled, so even a 12-byte name keeps a closing zero; "a.bmp"
    // is followed by eight.
    size_t at = out.size();
    out.resize(at + 13, 0);
    for (size_t i = 0; i < name.size(); ++i) out[at + i] = static_cast<uint8_t>(name[i]);
  }
  for (const auto& p : f.patterns) Put16(out, static_cast<uint16_t>(p.size()));
  for (const auto& a : f.animations) Put16(out, static_cast<uint16_t>(a.size()));
  for (const auto& p : f.patterns) {
    for (const MsafCell& c : p) {
      // A cell takes 22 bytes: eight 16-bit fields, a zero word, three colour bytes and a zero
      // byte. Casting signed values keeps their bits, so -1 becomes FF FF.
      Put16(out, c.picture);
      Put16(out, static_cast<uint16_t>(c.hot_x));
      Put16(out, static_cast<uint16_t>(c.hot_y));
      Put16(out, static_cast<uint16_t>(c.width));
      Put16(out, static_cast<uint16_t>(c.height));
      Put16(out, static_cast<uint16_t>(c.source_x));
      Put16(out, static_cast<uint16_t>(c.source_y));
      Put16(out, c.mode);
      Put16(out, 0);
      out.push_back(c.red);
      out.push_back(c.green);
      out.push_back(c.blue);
      out.push_back(0);
    }
  }
  for (const auto& a : f.animations) {
    for (const MsafCommand& c : a) {
      Put16(out, c.op);
      Put16(out, c.a);
      Put16(out, c.b);
      Put16(out, static_cast<uint16_t>(c.dx));
      Put16(out, static_cast<uint16_t>(c.dy));
      Put16(out, c.user_code);
    }
  }
  return out;
}

bool WriteMsaf(const std::filesystem::path& path, const MsafFile& file) {
  // A picture name that is too long throws here, before the path is touched.
  std::vector<uint8_t> bytes = BuildMsaf(file);
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}
