// Packs bytes into the LZSS stream of archive members: a 4096-byte ring whose first 4078 bytes
// start as spaces, matches of 3 to 18 bytes named by their ring position, flag bytes read from
// the low bit up (1 literal, 0 match). The packer never reads a ring byte before the stream
// has written it, so any reader of the format gives back the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct LzssEncodeOptions {
  // How many earlier places with the same three bytes are tried per position (0: all in reach).
  int max_chain = 256;
  // Look one byte ahead before taking a match: a clearly longer match there wins and a
  // literal goes first.
  bool lazy = true;
};

std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> input,
                                const LzssEncodeOptions& options = {});

// A plain byte-at-a-time reader of the same streams, for checking other readers and the packer:
// at most `capacity` bytes out; the ring positions the format leaves unset start as `unset`.
std::vector<uint8_t> ReferenceDecodeLzss(std::span<const uint8_t> in, size_t capacity,
                                         uint8_t unset = 0);
