// Why the order of equal sprites needs care: the exchange sort that decides the draw order is
// not stable, and two sprites equal in all five keys can still differ in x, draw mode or
// brightness, so which one is drawn last shows on screen. Its result can be had without the
// quadratic sort:
//
// * Each pass i puts at position i the first occurrence of the smallest key left, so the keys
//   come out in order and only the order inside a group of equal keys is in question.
// * For one group E, look only at the sprites with smaller keys (S). Each pass removes the
//   first S in the list; when the group's first member stands before that S it moves to the
//   S's place, past the other members in between. Members never move otherwise.
// * Scanning the list left to right, this is a queue: a member of E joins at the back, and
//   every S met after the first member rotates the queue by one. The queue at the end is the
//   group's draw order.
//
// So with x_1..x_k the members in list order and r_j the number of smaller sprites between x_j
// and x_j+1 (after x_k: to the end of the list), the group's order is: push x_1, rotate r_1,
// push x_2, rotate r_2 ... Rotations only matter modulo the queue size; the final queue is
// rebuilt backwards with an order-statistics tree in O(k log k).
#include "engine/sprite_sort.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/state_registry.h"

namespace {

struct Fenwick {
  std::vector<int32_t> tree;
  int32_t n = 0;
  int32_t top_bit = 1;
  void Reset(int32_t size, bool all_ones) {
    n = size;
    tree.assign(static_cast<size_t>(size) + 1, 0);
    if (all_ones) {
      for (int32_t i = 1; i <= n; ++i) {
        tree[i] += 1;
        int32_t parent = i + (i & -i);
        if (parent <= n) tree[parent] += tree[i];
      }
    }
    top_bit = 1;
    while (top_bit * 2 <= n) top_bit *= 2;
  }
  void Add(int32_t pos, int32_t v) {  // pos 0-based
    for (int32_t i = pos + 1; i <= n; i += i & -i) tree[i] += v;
  }
  int32_t Prefix(int32_t pos) const {  // sum over [0, pos)
    int32_t s = 0;
    for (int32_t i = pos; i > 0; i -= i & -i) s += tree[i];
    return s;
  }
  // 0-based position of the element with the given 0-based rank among the ones set.
  int32_t Select(int32_t rank) const {
    int32_t pos = 0;
    int32_t rem = rank + 1;
    for (int32_t step = top_bit; step > 0; step >>= 1) {
      if (pos + step <= n && tree[pos + step] < rem) {
        pos += step;
        rem -= tree[pos];
      }
    }
    return pos;
  }
};

// Counts of set positions below a position: a bit per position and a tree over 64-bit words,
// small enough to stay in the first-level cache for the largest draw list.
struct PositionCounter {
  std::vector<uint64_t> bits;
  Fenwick words;
  void Reset(int32_t n) {
    bits.assign(static_cast<size_t>(n + 63) / 64, 0);
    words.Reset(static_cast<int32_t>(bits.size()), false);
  }
  void Set(uint32_t pos) {
    bits[pos >> 6] |= 1ull << (pos & 63);
    words.Add(static_cast<int32_t>(pos >> 6), 1);
  }
  int32_t Below(uint32_t pos) const {
    uint64_t part = bits[pos >> 6] & ((1ull << (pos & 63)) - 1);
    return words.Prefix(static_cast<int32_t>(pos >> 6)) + __builtin_popcountll(part);
  }
};

struct Scratch {
  std::vector<uint64_t> keys;
  std::vector<uint32_t> a, b;
  std::vector<uint32_t> smaller_before;  // per group member, by sorted index
  std::vector<int32_t> rotation;
  std::vector<uint32_t> group_out;
  std::vector<uint16_t> sprites;
  std::vector<uint32_t> order;
  PositionCounter positions;
  Fenwick queue;
};
Scratch g_scratch;
[[maybe_unused]] const bool kStateListed = ListGameState(g_scratch);

// Stable LSD radix sort of indexes by key; byte passes where every key agrees are skipped.
void RadixSortIndexes(const uint64_t* keys, int32_t n, std::vector<uint32_t>& out,
                      std::vector<uint32_t>& tmp) {
  out.resize(n);
  tmp.resize(n);
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(i);
  uint64_t all_or = 0, all_and = ~0ull;
  for (int32_t i = 0; i < n; ++i) {
    all_or |= keys[i];
    all_and &= keys[i];
  }
  uint64_t varying = all_or ^ all_and;
  for (int shift = 0; shift < 64; shift += 8) {
    if (((varying >> shift) & 0xFF) == 0) continue;
    uint32_t count[257] = {};
    for (int32_t i = 0; i < n; ++i) ++count[((keys[out[i]] >> shift) & 0xFF) + 1];
    for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
    for (int32_t i = 0; i < n; ++i) tmp[count[(keys[out[i]] >> shift) & 0xFF]++] = out[i];
    out.swap(tmp);
  }
}

// Orders one group of equal keys. members: list positions in increasing order (in place).
void OrderGroup(uint32_t* members, int32_t k, const int32_t* rotation, Scratch& s) {
  constexpr int32_t kSmallGroup = 24;
  if (k <= kSmallGroup) {
    // Few members: play the queue directly.
    uint32_t queue[kSmallGroup];
    for (int32_t j = 0; j < k; ++j) {
      queue[j] = members[j];
      int32_t rot = rotation[j] % (j + 1);
      if (rot) std::rotate(queue, queue + rot, queue + j + 1);
    }
    std::memcpy(members, queue, sizeof(uint32_t) * k);
    return;
  }
  s.group_out.assign(k, 0);
  s.queue.Reset(k, true);
  int32_t front = 0;
  for (int32_t t = k; t >= 1; --t) {
    int32_t rot = rotation[t - 1] % t;
    int32_t rho = s.queue.Prefix(front);
    front = s.queue.Select((rho + t - rot) % t);
    rho = s.queue.Prefix(front);
    int32_t back = s.queue.Select((rho + t - 1) % t);
    s.group_out[back] = members[t - 1];
    s.queue.Add(back, -1);
  }
  std::memcpy(members, s.group_out.data(), sizeof(uint32_t) * k);
}

}  // namespace

uint64_t SpriteSortKey(const SpriteRecord& s) {
  auto bias = [](int16_t v) { return static_cast<uint64_t>(static_cast<uint16_t>(v) ^ 0x8000u); };
  return (static_cast<uint64_t>(s.Layer) << 56) | (bias(s.Y) << 40) | (bias(s.Z) << 24) |
         (static_cast<uint64_t>(s.Priority) << 16) | bias(s.Cell);
}

void SortKeysLikeExchangeSort(const uint64_t* keys, int32_t n, uint32_t* order) {
  Scratch& s = g_scratch;
  RadixSortIndexes(keys, n, s.a, s.b);
  const std::vector<uint32_t>& sorted = s.a;

  bool any_group = false;
  for (int32_t i = 1; i < n && !any_group; ++i)
    any_group = keys[sorted[i]] == keys[sorted[i - 1]];
  if (any_group) {
    // Smaller sprites before each member: insert the groups in key order into a tree over list
    // positions, asking each member before its own group goes in.
    s.positions.Reset(n);
    s.smaller_before.resize(n);
    s.rotation.resize(n);
    int32_t start = 0;
    while (start < n) {
      int32_t end = start + 1;
      while (end < n && keys[sorted[end]] == keys[sorted[start]]) ++end;
      int32_t k = end - start;
      if (k > 1) {
        for (int32_t m = start; m < end; ++m)
          s.smaller_before[m] = static_cast<uint32_t>(s.positions.Below(sorted[m]));
        bool rotated = false;
        for (int32_t m = start; m < end; ++m) {
          uint32_t next = m + 1 < end ? s.smaller_before[m + 1] : static_cast<uint32_t>(start);
          int32_t r = static_cast<int32_t>(next - s.smaller_before[m]);
          s.rotation[m] = r;
          if (r % (m - start + 1) != 0) rotated = true;
        }
        if (rotated) OrderGroup(&s.a[start], k, &s.rotation[start], s);
      }
      for (int32_t m = start; m < end; ++m) s.positions.Set(s.a[m]);
      start = end;
    }
  }
  std::memcpy(order, s.a.data(), sizeof(uint32_t) * n);
}

void SortSpritesForDrawing(uint16_t* list, int32_t n) {
  if (n < 2) return;
  Scratch& s = g_scratch;
  s.keys.resize(n);
  for (int32_t i = 0; i < n; ++i) s.keys[i] = SpriteSortKey(Sprite[list[i]]);
  s.order.resize(n);
  SortKeysLikeExchangeSort(s.keys.data(), n, s.order.data());
  s.sprites.assign(list, list + n);
  for (int32_t i = 0; i < n; ++i) list[i] = s.sprites[s.order[i]];
}
