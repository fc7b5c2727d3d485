// The game's texts are written readably (UTF-8) in the source and used as Big5 bytes at run time.
// The two encodings never meet by accident: whatever draws or shows game text takes a Big5View,
// and only ToBig5 (a readable text of the source), the readers of the game's data and an
// explicit FromBytes make one, so passing a UTF-8 literal where Big5 is wanted does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// A Big5 text borrowed from whoever keeps its bytes (a stretch of them; no NUL needed).
class Big5View {
 public:
  constexpr Big5View() = default;  // the empty text
  // Bytes that are Big5 already: read from a game file, or put together from Big5 pieces. A
  // C string is taken up to its NUL (null is the empty text).
  static constexpr Big5View FromBytes(const char* bytes) {
    return Big5View(bytes ? std::string_view(bytes) : std::string_view());
  }
  static constexpr Big5View FromBytes(std::string_view bytes) { return Big5View(bytes); }

  constexpr std::string_view view() const { return bytes_; }
  constexpr const char* data() const { return bytes_.data(); }
  constexpr size_t size() const { return bytes_.size(); }
  constexpr bool empty() const { return bytes_.empty(); }
  // A text field of a game record: its bytes up to the first NUL, never past the field.
  template <size_t N>
  static constexpr Big5View FromField(const std::array<char, N>& field) {
    size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return Big5View(std::string_view(field.data(), length));
  }

  constexpr Big5View substr(size_t at, size_t count = std::string_view::npos) const {
    return Big5View(bytes_.substr(at, count));
  }

 private:
  friend constexpr bool operator==(Big5View a, std::string_view bytes) { return a.bytes_ == bytes; }

  constexpr explicit Big5View(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes_;
};

// A Big5 text that owns its bytes: what the game puts together at run time.
class Big5Text {
 public:
  Big5Text() = default;
  // The bytes of a view, copied.
  Big5Text(Big5View text) : bytes_(text.view()) {}  // NOLINT: a view is Big5 already
  static Big5Text FromBytes(std::string bytes) {
    Big5Text text;
    text.bytes_ = std::move(bytes);
    return text;
  }

  operator Big5View() const { return Big5View::FromBytes(std::string_view(bytes_)); }  // NOLINT
  const char* c_str() const { return bytes_.c_str(); }
  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  Big5Text& operator+=(Big5View more) {
    bytes_ += more.view();
    return *this;
  }
  friend Big5Text operator+(Big5Text a, Big5View b) { return a += b; }
  friend bool operator==(const Big5Text& a, std::string_view bytes) { return a.bytes_ == bytes; }

 private:
  std::string bytes_;
};

// The Big5 bytes of a UTF-8 text. Converted once and kept, so the result stays valid.
const Big5Text& ToBig5(std::string_view utf8);

// The desktop's message box with a caption and a text of the game (blocks until answered).
void ShowGameMessageBox(Big5View caption, Big5View text);

// Writes |value| right-aligned in `width` full-width Big5 characters and two zero bytes.
// Writes nothing past `capacity` bytes; a number wider than the field keeps its low digits.
void FormatFullWidth(int32_t value, int32_t width, char* out, size_t capacity);

void ChangeCase(char* text, int32_t upper);
