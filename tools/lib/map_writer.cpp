#include "tools/lib/map_writer.h"

#include <algorithm>
#include <fstream>

#include "tools/lib/le_bytes.h"

namespace {

// Runs of equal values: [v, v, n] while n > 1 (at most 65535 each); a single value, and the
// last value of the layer, is a literal. A run followed by a single equal value would make two
// equal neighbours, so runs stop one short when only one would be left.
template <typename T, typename Put, typename PutCount>
void EncodeRuns(std::span<const T> values, Put put, PutCount put_count) {
  size_t i = 0;
  const size_t n = values.size();
  while (i < n) {
    size_t j = i;
    while (j < n && values[j] == values[i]) ++j;
    size_t same = j - i;
    // The layer's last element must be a literal: keep it out of the run.
    bool ends_layer = j == n;
    size_t in_runs = ends_layer ? same - 1 : same;
    while (in_runs >= 2) {
      size_t take = std::min<size_t>(in_runs, 65535);
      if (in_runs - take == 1) take -= 1;  // never leave one equal value behind a run
      if (take < 2) take = 2;
      put(values[i]);
      put(values[i]);
      put_count(static_cast<uint16_t>(take));
      in_runs -= take;
    }
    if (in_runs == 1) put(values[i]);
    if (ends_layer) put(values[i]);
    i = j;
  }
}

template <typename T>
std::vector<T> Padded(const std::vector<T>& v, size_t n) {
  std::vector<T> out(v.begin(), v.begin() + static_cast<ptrdiff_t>(std::min(v.size(), n)));
  out.resize(n, 0);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeRle16(std::span<const uint16_t> values) {
  std::vector<uint8_t> out;
  EncodeRuns<uint16_t>(values, [&](uint16_t v) { AppendLe16(out, v); },
                       [&](uint16_t c) { AppendLe16(out, c); });
  return out;
}

std::vector<uint8_t> EncodeRle8(std::span<const uint8_t> values) {
  std::vector<uint8_t> out;
  EncodeRuns<uint8_t>(values, [&](uint8_t v) { out.push_back(v); },
                      [&](uint16_t c) { AppendLe16(out, c); });
  return out;
}

std::vector<uint8_t> BuildMapFile(const MapFileLayers& map) {
  size_t cells = static_cast<size_t>(map.width) * map.height;
  std::vector<uint8_t> layers[4] = {
      EncodeRle16(Padded(map.tiles, cells)), EncodeRle16(Padded(map.objects, cells)),
      EncodeRle8(Padded(map.attrs, cells)), EncodeRle16(Padded(map.flags, cells))};
  // The head: magic, its terminating zero, the size and the five offsets; the rest zeros.
  std::vector<uint8_t> out(60, 0);
  const char magic[] = "MapEdit ";
  for (size_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(magic[i]);
  StoreLe32(out, 16, map.width);
  StoreLe32(out, 20, map.height);
  uint32_t at = 60;
  for (size_t i = 0; i < 4; ++i) {
    StoreLe32(out, 40 + 4 * i, at);
    at += static_cast<uint32_t>(layers[i].size());
  }
  StoreLe32(out, 56, at);
  for (const auto& layer : layers) AppendBytes(out, layer);
  return out;
}

bool WriteMapFile(const std::filesystem::path& path, const MapFileLayers& map) {
  std::vector<uint8_t> bytes = BuildMapFile(map);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}
