// The bounded little-endian reader: byte order, sign, the cursor, and reads that do not fit.
#include "core/byte_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// 0x01 0x02 0x03 0x04 0xFF 0xFE 0x80 0x00
constexpr std::array<uint8_t, 8> kBytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x80, 0x00};

TEST(ByteReader, ReadsLittleEndianNumbersInSequence) {
  ByteReader r(kBytes);
  EXPECT_EQ(r.U8(), 0x01);
  EXPECT_EQ(r.U16(), 0x0302);
  EXPECT_EQ(r.Position(), 3u);
  EXPECT_EQ(r.U32(), 0x80FEFF04u);  // 04 FF FE 80
  EXPECT_EQ(r.Position(), 7u);
  EXPECT_EQ(r.Remaining(), 1u);
  EXPECT_TRUE(r.Ok());
}

TEST(ByteReader, SignedReadsKeepTheSign) {
  ByteReader r(kBytes, 4);
  EXPECT_EQ(r.I16(), -257);  // 0xFEFF
  EXPECT_EQ(r.I16(), 128);   // 0x0080
  EXPECT_EQ(r.I32At(4), static_cast<int32_t>(0x0080FEFFu));
  EXPECT_EQ(r.I16At(4), -257);
  EXPECT_TRUE(r.Ok());
}

TEST(ByteReader, ReadsAtAnOffsetLeaveTheCursor) {
  ByteReader r(kBytes);
  r.Skip(2);
  EXPECT_EQ(r.U16At(0), 0x0201);
  EXPECT_EQ(r.U32At(4), 0x0080FEFFu);
  EXPECT_EQ(r.U8At(7), 0x00);
  EXPECT_EQ(r.Position(), 2u);
  EXPECT_EQ(r.U8(), 0x03);
}

TEST(ByteReader, BytesAreAViewIntoTheSource) {
  ByteReader r(kBytes);
  r.Seek(5);
  std::span<const uint8_t> b = r.Bytes(3);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b.data(), kBytes.data() + 5);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_TRUE(r.Ok());
}

// Every read that would pass the end gives nothing, leaves the cursor, and the failure stays.
TEST(ByteReader, AReadPastTheEndFailsAndStaysFailed) {
  struct Case {
    const char* what;
    size_t start;
    uint32_t (*read)(ByteReader&);
  };
  const Case cases[] = {
      {"u8 at the end", 8, [](ByteReader& r) { return uint32_t{r.U8()}; }},
      {"u16 over the end", 7, [](ByteReader& r) { return uint32_t{r.U16()}; }},
      {"u32 over the end", 5, [](ByteReader& r) { return r.U32(); }},
      {"i32 over the end", 6, [](ByteReader& r) { return static_cast<uint32_t>(r.I32()); }},
      {"u32 at an offset over the end", 0, [](ByteReader& r) { return r.U32At(5); }},
      {"u16 at an offset past the end", 0, [](ByteReader& r) { return uint32_t{r.U16At(100)}; }},
      {"u8 at an offset of the size", 0, [](ByteReader& r) { return uint32_t{r.U8At(8)}; }},
      {"bytes over the end", 6,
       [](ByteReader& r) { return static_cast<uint32_t>(r.Bytes(3).size()); }},
  };
  for (const Case& c : cases) {
    ByteReader r(kBytes, c.start);
    EXPECT_EQ(c.read(r), 0u) << c.what;
    EXPECT_TRUE(r.Failed()) << c.what;
    EXPECT_EQ(r.Position(), c.start) << c.what;
    // A later read that fits still reads, but the reader stays failed.
    r.Seek(0);
    EXPECT_EQ(r.U8(), 0x01) << c.what;
    EXPECT_FALSE(r.Ok()) << c.what;
  }
}

TEST(ByteReader, SkipAndSeekStopAtTheEnd) {
  ByteReader r(kBytes);
  r.Seek(8);  // the end itself is a place
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
  r.Seek(9);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Position(), 8u);

  ByteReader s(kBytes, 6);
  EXPECT_TRUE(s.Has(2));
  EXPECT_FALSE(s.Has(3));
  s.Skip(3);
  EXPECT_TRUE(s.Failed());
  EXPECT_EQ(s.Position(), 6u);
  // A huge count does not wrap around.
  ByteReader t(kBytes, 1);
  t.Skip(SIZE_MAX);
  EXPECT_TRUE(t.Failed());
  EXPECT_EQ(t.Position(), 1u);
}

TEST(ByteReader, AStartPastTheEndFailsAndAnEmptySpanReadsNothing) {
  ByteReader r(kBytes, 9);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Position(), 0u);
  ByteReader empty(std::span<const uint8_t>{});
  EXPECT_TRUE(empty.Ok());
  EXPECT_EQ(empty.U16(), 0);
  EXPECT_TRUE(empty.Failed());
}

}  // namespace
