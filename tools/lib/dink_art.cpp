#include "tools/lib/dink_art.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "core/byte_reader.h"

namespace {

constexpr size_t kEntryBytes = 17;
constexpr size_t kNameBytes = 13;

// "DS-W1-01.BMP", "C03W9-10.BMP": the digit before the dash is the direction, the digits after
// it the frame number.
void ReadFrameName(DinkFrame* frame) {
  const std::string& n = frame->name;
  const size_t dash = n.rfind('-');
  if (dash == std::string::npos || dash == 0) return;
  if (std::isdigit(static_cast<unsigned char>(n[dash - 1]))) frame->direction = n[dash - 1] - '0';
  int32_t number = 0;
  for (size_t k = dash + 1; k < n.size() && std::isdigit(static_cast<unsigned char>(n[k])); ++k)
    number = number * 10 + (n[k] - '0');
  frame->number = number;
}

}  // namespace

std::optional<DinkFrame> DecodeStandardBmp8(std::span<const uint8_t> bmp) {
  ByteReader r(bmp);
  if (r.U8At(0) != 'B' || r.U8At(1) != 'M') return std::nullopt;
  const uint32_t data_offset = r.U32At(10);
  const int32_t width = r.I32At(18);
  const int32_t height = r.I32At(22);
  const uint16_t bits = r.U16At(28);
  uint32_t colours = r.U32At(46);
  if (!r.Ok() || bits != 8 || width <= 0 || width > 4096 || height == 0 || height < -4096 ||
      height > 4096)
    return std::nullopt;
  if (colours == 0 || colours > 256) colours = 256;
  DinkFrame frame;
  const uint32_t header = r.U32At(14);
  for (uint32_t k = 0; k < colours; ++k) {
    const size_t at = 14 + header + 4 * k;
    frame.palette[k] = BmpRgb{r.U8At(at + 2), r.U8At(at + 1), r.U8At(at)};
  }
  const int32_t rows = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  frame.width = width;
  frame.height = rows;
  frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t stored = height < 0 ? y : rows - 1 - y;
    const auto row = ByteReader(bmp, data_offset + stored * stride).Bytes(static_cast<size_t>(width));
    if (row.size() != static_cast<size_t>(width)) return std::nullopt;
    std::copy(row.begin(), row.end(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  if (!r.Ok()) return std::nullopt;
  return frame;
}

std::optional<std::vector<DinkFrame>> ReadDinkPack(const std::filesystem::path& dir_ff) {
  std::ifstream in(dir_ff, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> pack((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  ByteReader r(pack);
  const uint32_t count = r.U32();
  if (!r.Ok() || count == 0 || count > 4096) return std::nullopt;
  std::vector<DinkFrame> frames;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const size_t at = 4 + i * kEntryBytes;
    const uint32_t begin = r.U32At(at);
    const uint32_t end = r.U32At(at + kEntryBytes);
    const auto name_bytes = ByteReader(pack, at + 4).Bytes(kNameBytes);
    if (!r.Ok() || name_bytes.size() != kNameBytes) return std::nullopt;
    if (end < begin || end > pack.size()) continue;
    auto frame = DecodeStandardBmp8(std::span<const uint8_t>(pack).subspan(begin, end - begin));
    if (!frame) continue;
    frame->name.assign(name_bytes.begin(), name_bytes.end());
    frame->name.resize(frame->name.find('\0') == std::string::npos ? frame->name.size()
                                                                    : frame->name.find('\0'));
    ReadFrameName(&*frame);
    frames.push_back(std::move(*frame));
  }
  return frames;
}
