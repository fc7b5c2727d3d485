// The run-length packing of map layers: a value repeated twice is followed by its count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Expand run-length map layer data into at most dst.size() elements; stop at the end of the
// source. Return the number of elements written.
size_t DecodeRunsU16(std::span<uint16_t> dst, const uint8_t* src, size_t src_bytes);
size_t DecodeRunsU8(std::span<uint8_t> dst, const uint8_t* src, size_t src_bytes);
