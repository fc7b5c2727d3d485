// Small shared functions: desktop depth, full-width numbers, case change,
// the run-length decoders of map layers, whole-file reading and writing, the voice disc search,
// integer helpers and the direction of one point seen from another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// 1 when the desktop shows `bits` bits per pixel, else 0.
int32_t IsDesktopDepth(int32_t bits);
int32_t GetDesktopBitsPerPixel();

// Writes |value| right-aligned in `width` full-width Big5 characters and two zero bytes.
// Writes nothing past `capacity` bytes; a number wider than the field keeps its low digits.
void FormatFullWidth(int32_t value, int32_t width, char* out, size_t capacity);

void ChangeCase(char* text, int32_t upper);

// Expand run-length map layer data into at most dst.size() elements; stop at the end of the
// source. Return the number of elements written.
size_t DecodeRunsU16(std::span<uint16_t> dst, const uint8_t* src, size_t src_bytes);
size_t DecodeRunsU8(std::span<uint8_t> dst, const uint8_t* src, size_t src_bytes);

// Whole files by the game's names: saves ("*.kxs") in the save folder, "kx00.dbg" in the
// settings folder, anything else read from the data folder (and never written there).
// count 0 reads the whole file; never more than the buffer holds.
uint32_t ReadWholeFile(std::string_view name, std::span<uint8_t> buffer, uint32_t count);
uint32_t WriteWholeFile(std::string_view name, std::span<const uint8_t> data);

// The path of folder\name+extension on a voice disc: the data folder first, then mounted
// optical media. Null when no disc holds it. The result stays valid until the next call.
const char* FindFileOnCdrom(std::string_view folder, std::string_view name,
                            std::string_view extension);

int32_t IntPow(int32_t base, int32_t exponent);
int32_t IntAbs(int32_t value);
int32_t Clamp(int32_t value, int32_t low, int32_t high);
int32_t WrapIndex(int32_t value, int32_t n);
int32_t PingPong(int32_t value, int32_t n);
int32_t Direction4(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t Direction8(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
