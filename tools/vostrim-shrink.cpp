// vostrim-shrink: a frame the game wrote, at half its size, for the README's screenshots.
//   vostrim-shrink IN.png OUT.png
// Each pixel of the result is the rounded mean of a 2x2 block (an odd last row or column is
// dropped). Errors are one line on standard error: exit 2 for a wrong command line, 1 for a
// picture that cannot be read or written.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/png_file.h"

namespace {

constexpr const char* kUsage = "usage: vostrim-shrink IN.png OUT.png\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fprintf(stderr, "vostrim-shrink: %s%s", argc == 3 ? "unknown option\n" : "", kUsage);
    return 2;
  }
  const auto in = platform::ReadPng(argv[1]);
  if (!in || in->width < 2 || in->height < 2) {
    std::fprintf(stderr, "vostrim-shrink: cannot read %s as a picture of 2x2 or more\n", argv[1]);
    return 1;
  }
  platform::RgbImage out;
  out.width = in->width / 2;
  out.height = in->height / 2;
  out.rgb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
  const auto at = [&](int x, int y, int c) {
    return static_cast<unsigned>(
        in->rgb[(static_cast<size_t>(y) * static_cast<size_t>(in->width) + static_cast<size_t>(x)) *
                    3 +
                static_cast<size_t>(c)]);
  };
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                             at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
        out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                 static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)] =
            static_cast<uint8_t>((sum + 2) / 4);
      }
  if (!platform::WritePng(argv[2], out)) {
    std::fprintf(stderr, "vostrim-shrink: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
