/*
 * Converts text between encodings with iconv, piece by piece through a small buffer, and keeps
 * going past bad input. When iconv has no converter for the pair, the bytes come back unchanged.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

std::string Convert(std::string_view bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buffer[256];
  while (in_left > 0) {
    char* outp = buffer;
    size_t out_left = sizeof buffer;
    size_t r = iconv(cd, &in, &in_left, &outp, &out_left);
    // Whatever was converted before a stop is kept first. A full buffer (E2BIG) just goes round
    // again, while an invalid byte adds its '?' after that text.
    out.append(buffer, static_cast<size_t>(outp - buffer));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or incomplete sequence: show one '?' and skip a byte.
      out.push_back('?');
      ++in;
      --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string ToUtf8(std::string_view bytes, TextEncoding from) {
  switch (from) {
    case TextEncoding::Big5: return Convert(bytes, "CP950", "UTF-8");
    case TextEncoding::ShiftJis: return Convert(bytes, "CP932", "UTF-8");
    case TextEncoding::Utf8: break;
  }
  return std::string(bytes);
}

std::string Utf8ToBig5(std::string_view utf8) { return Convert(utf8, "UTF-8", "CP950"); }

}  // namespace platform
