// Reading members out of PAC archives in the data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/pac_archive.h"
#include "platform/files.h"
#include "tests/support/harness.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/pac_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class PacArchiveTest : public testing_support::HeadlessTest {
 protected:
  void Put(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(data_ / name, bytes.data(), bytes.size()));
  }
  void PutArchive(const std::vector<PacMemberSource>& members) {
    Put("grpdata.pac", BuildPacArchive(members));
  }
};

TEST_F(PacArchiveTest, FindsMembersByNameWithoutCaseFirstDuplicateWinning) {
  PutArchive({{"alpha.bmp", Text("first alpha"), false},
              {"Beta.MAP", Text("beta"), true},
              {"ALPHA.bmp", Text("second alpha"), false},
              {"fifteen_chars.x", Text("long name"), false}});
  struct Case {
    const char* asked;
    int32_t index;
    const char* data;
  } cases[] = {
      {"alpha.bmp", 1, "first alpha"},  {"ALPHA.BMP", 1, "first alpha"},
      {"beta.map", 2, "beta"},          {"bEtA.mAp", 2, "beta"},
      {"FIFTEEN_CHARS.X", 4, "long name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    Bytes out;
    EXPECT_EQ(ReadPacMember("grpdata.pac", c.asked, &out), c.index);
    EXPECT_EQ(out, Text(c.data));
  }
  // The archive name itself is found as any data file is, without regard to case.
  Bytes out;
  EXPECT_EQ(ReadPacMember("GRPDATA.PAC", "beta.map", &out), 2);
}

TEST_F(PacArchiveTest, FailuresLeaveTheCallersBufferAlone) {
  PutArchive({{"one.bmp", Text("one"), false}});
  Bytes not_pac = BuildPacArchive({{"one.bmp", Text("one"), false}});
  not_pac[3] = 'X';
  Put("bad.pac", not_pac);
  struct Case {
    const char* archive;
    const char* member;
  } cases[] = {
      {"grpdata.pac", "two.bmp"},   // no such member
      {"grpdata.pac", "one.bm"},    // a prefix is no match
      {"grpdata.pac", "one.bmpx"},  // nor a longer name
      {"grpdata.pac", ""},
      {"missing.pac", "one.bmp"},   // no such archive
      {"bad.pac", "one.bmp"},       // not the magic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.member);
    Bytes out = Text("untouched");
    EXPECT_EQ(ReadPacMember(c.archive, c.member, &out), 0);
    EXPECT_EQ(out, Text("untouched"));
  }
}

TEST_F(PacArchiveTest, MemberExtentsRunToTheNextMemberAndTheLastToTheFileEnd) {
  // Stored members whose heads promise more than they hold show how far each one reads.
  Bytes archive = BuildPacArchive({{"a", Text("AAAA"), true}, {"b", Text("BBBB"), true}});
  const size_t data_a = 13 + 40, data_b = data_a + 12;
  ASSERT_EQ(archive.size(), data_b + 12);
  StoreLe32(archive, data_a + 4, 10);  // a: its 4 bytes up to b's data, then zero
  StoreLe32(archive, data_b + 4, 10);
  AppendText(archive, "tail");         // b runs on to the end of the file
  Put("x.pac", archive);
  Bytes out;
  ASSERT_EQ(ReadPacMember("x.pac", "a", &out), 1);
  EXPECT_EQ(out, (Bytes{'A', 'A', 'A', 'A', 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(ReadPacMember("x.pac", "b", &out), 2);
  EXPECT_EQ(out, (Bytes{'B', 'B', 'B', 'B', 't', 'a', 'i', 'l', 0, 0}));
  // A stored member is cut to the size its head gives.
  StoreLe32(archive, data_b + 4, 2);
  Put("x.pac", archive);
  ASSERT_EQ(ReadPacMember("x.pac", "b", &out), 2);
  EXPECT_EQ(out, Text("BB"));
}

TEST_F(PacArchiveTest, PackedMembersUnpackToExactlyTheirHeadSize) {
  Bytes data;
  for (int i = 0; i < 20000; ++i) data.push_back(static_cast<uint8_t>((i / 7) % 251));
  Bytes archive = BuildPacArchive({{"map.map", data, false}, {"empty", {}, false}});
  Put("mapdata.pac", archive);
  Bytes out;
  ASSERT_EQ(ReadPacMember("mapdata.pac", "map.map", &out), 1);
  EXPECT_EQ(out, data);
  ASSERT_EQ(ReadPacMember("mapdata.pac", "empty", &out), 2);
  EXPECT_TRUE(out.empty());

  const size_t head = 13 + 40;
  // A head smaller than the stream: the stream is cut off at the buffer's end.
  StoreLe32(archive, head + 4, 1000);
  Put("mapdata.pac", archive);
  ASSERT_EQ(ReadPacMember("mapdata.pac", "map.map", &out), 1);
  EXPECT_EQ(out, Bytes(data.begin(), data.begin() + 1000));
  // A head larger than the stream: what the stream does not reach is zero.
  StoreLe32(archive, head + 4, 20100);
  Put("mapdata.pac", archive);
  ASSERT_EQ(ReadPacMember("mapdata.pac", "map.map", &out), 1);
  Bytes expected = data;
  expected.resize(20100, 0);
  EXPECT_EQ(out, expected);
  // A head beyond the limit is refused before anything is allocated.
  StoreLe32(archive, head + 4, kPacMaxUnpackedSize + 1);
  Put("mapdata.pac", archive);
  out = Text("untouched");
  EXPECT_EQ(ReadPacMember("mapdata.pac", "map.map", &out), 0);
  EXPECT_EQ(out, Text("untouched"));
  StoreLe32(archive, head + 4, kPacMaxUnpackedSize);
  Put("mapdata.pac", archive);
  ASSERT_EQ(ReadPacMember("mapdata.pac", "map.map", &out), 1);
  EXPECT_EQ(out.size(), kPacMaxUnpackedSize);
}

// A large member read again is given from memory while its archive is the same file, and read
// anew once the archive has been written again; small members are always read.
TEST_F(PacArchiveTest, KeptMembersLastWhileTheirArchiveStaysTheSameFile) {
  Bytes sheet(kKeptPacMemberMin, 0);
  for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<uint8_t>(i * 13 / 5);
  const Bytes small = Text("a small member");
  PutArchive({{"sheet.bmp", sheet, false}, {"small.bmp", small, false}});
  const auto first = ReadPacMemberKept("grpdata.pac", "sheet.bmp");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, sheet);
  const auto again = ReadPacMemberKept("grpdata.pac", "SHEET.BMP");  // any letter case
  EXPECT_EQ(again, first) << "the kept bytes, not a second unpacking";
  const auto small_first = ReadPacMemberKept("grpdata.pac", "small.bmp");
  ASSERT_NE(small_first, nullptr);
  EXPECT_EQ(*small_first, small);
  EXPECT_NE(ReadPacMemberKept("grpdata.pac", "small.bmp"), small_first) << "read anew";

  Bytes changed = sheet;
  changed[100] ^= 0xFF;
  PutArchive({{"sheet.bmp", changed, false}});
  const auto after = ReadPacMemberKept("grpdata.pac", "sheet.bmp");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(*after, changed);
  EXPECT_EQ(*first, sheet) << "a holder of the old bytes keeps them";
  EXPECT_EQ(ReadPacMemberKept("grpdata.pac", "small.bmp"), nullptr) << "gone from the new file";
  EXPECT_EQ(ReadPacMemberKept("missing.pac", "sheet.bmp"), nullptr);
}

TEST_F(PacArchiveTest, ARefusedFirstMemberDoesNotFallThroughToALaterDuplicate) {
  Bytes archive = BuildPacArchive({{"dup", Text("first"), true}, {"DUP", Text("second"), true}});
  StoreLe32(archive, 13 + 40 + 4, kPacMaxUnpackedSize + 1);
  Put("dup.pac", archive);
  Bytes out = Text("untouched");
  EXPECT_EQ(ReadPacMember("dup.pac", "dup", &out), 0);
  EXPECT_EQ(out, Text("untouched"));
}

TEST_F(PacArchiveTest, RefusesDirectoriesThatDoNotFitTheFile) {
  const Bytes good = BuildPacArchive(
      {{"one", Text("1111"), true}, {"two", Text("2222"), true}, {"three", Text("3333"), true}});
  const size_t count_at = 9;
  struct Case {
    const char* what;
    uint32_t value;
  } cases[] = {
      {"negative count", 0xFFFFFFFFu},
      {"count larger than the file holds", 1000},
      {"count just past the file", static_cast<uint32_t>((good.size() - 13) / 20 + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes broken = good;
    StoreLe32(broken, count_at, c.value);
    Put("d.pac", broken);
    for (const char* member : {"one", "two", "three"}) {
      Bytes out = Text("untouched");
      EXPECT_EQ(ReadPacMember("d.pac", member, &out), 0) << member;
      EXPECT_EQ(out, Text("untouched"));
    }
  }
  // A file cut inside its directory.
  Put("d.pac", Bytes(good.begin(), good.begin() + 40));
  Bytes out;
  EXPECT_EQ(ReadPacMember("d.pac", "one", &out), 0);
  // An empty directory is an archive without members.
  Put("d.pac", BuildPacArchive({}));
  EXPECT_EQ(ReadPacMember("d.pac", "one", &out), 0);
}

// Each member's extent comes from its own offset and the next entry's: a bad entry fails only
// the members whose extents it spoils. The three stored members' data lie at 73, 85 and 97
// (offset fields 69, 81 and 93; tag, size 4, then the four digits); the file is 109 bytes.
TEST_F(PacArchiveTest, ABadDirectoryEntryFailsOnlyItsOwnMember) {
  const Bytes good = BuildPacArchive(
      {{"one", Text("1111"), true}, {"two", Text("2222"), true}, {"three", Text("3333"), true}});
  ASSERT_EQ(good.size(), 109u);
  const size_t off0 = 13 + 16, off1 = off0 + 20, off2 = off1 + 20;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    const char* one;  // what each member reads as, nullptr for a failure
    const char* two;
    const char* three;
  } cases[] = {
      // Entry 1 points at entry 0's data: entry 0 ends before its head, entry 1 reads 73-96,
      // whose head says 4 bytes: "1111".
      {"two entries at one place", off1, 69, nullptr, "1111", "3333"},
      // Entry 2 at 98: 109 - 98 - 4 = 7 bytes, shorter than a head; entry 1 runs to 101.
      {"last member shorter than its head", off2, 109 - 4 - 7, "1111", "2222", nullptr},
      // Entry 2 past the end: it fails; entry 1 runs past the file's end and reads its head
      // and digits from what is there.
      {"last member past the end", off2, 209, "1111", "2222", nullptr},
      // Entry 1 past the end: entry 0 runs to 304 and still reads "1111".
      {"middle member past the end", off1, 300, "1111", nullptr, "3333"},
      {"offset wrapping around", off0, 0xFFFFFFFCu, nullptr, "2222", "3333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes broken = good;
    StoreLe32(broken, c.at, c.value);
    Put("d.pac", broken);
    const std::pair<const char*, const char*> members[] = {
        {"one", c.one}, {"two", c.two}, {"three", c.three}};
    for (size_t i = 0; i < 3; ++i) {
      Bytes out = Text("untouched");
      const int32_t got = ReadPacMember("d.pac", members[i].first, &out);
      if (members[i].second) {
        EXPECT_EQ(got, static_cast<int32_t>(i + 1)) << members[i].first;
        EXPECT_EQ(out, Text(members[i].second)) << members[i].first;
      } else {
        EXPECT_EQ(got, 0) << members[i].first;
        EXPECT_EQ(out, Text("untouched")) << members[i].first;
      }
    }
  }
}

// A packed member whose extent runs past the end of the file unpacks the missing bytes as
// zeros: zero flag bytes and zero match pairs (ring position 0, 3 bytes) give spaces.
TEST_F(PacArchiveTest, PackedDataPastTheFileEndReadsAsZeroBytes) {
  Bytes archive = Text("PAC_FILE");
  archive.push_back(0);
  AppendLe32(archive, 2);
  for (const char* name : {"z", "y"}) {
    Bytes entry(20, 0);
    std::copy(name, name + 1, entry.begin());
    archive.insert(archive.end(), entry.begin(), entry.end());
  }
  ASSERT_EQ(archive.size(), 53u);
  StoreLe32(archive, 13 + 16, 53 - 4);        // member "z" at 53
  StoreLe32(archive, 13 + 20 + 16, 160);      // member "y" past the end: it cannot be read
  const Bytes member = {'I', 'E', 'L', '1', 8, 0, 0, 0, 0x03, 'A', 'B'};
  archive.insert(archive.end(), member.begin(), member.end());
  Put("z.pac", archive);
  // "z" runs from 53 to 164: flag byte 3 gives the literals "AB"; its other six items are
  // matches, read from zero pairs, each giving 3 spaces, until the 8 bytes are full.
  Bytes out;
  EXPECT_EQ(ReadPacMember("z.pac", "z", &out), 1);
  EXPECT_EQ(out, Text("AB      "));
  EXPECT_EQ(ReadPacMember("z.pac", "y", &out), 0);
}

TEST_F(PacArchiveTest, ComparesNamesWithinTheirSixteenBytes) {
  // A name filling all 16 bytes has no NUL: it is matched by those 16 bytes and no more.
  Bytes archive = BuildPacArchive({{"x", Text("full"), true}});
  const char* sixteen = "ABCDEFGHIJKLMNOP";
  std::copy(sixteen, sixteen + 16, archive.begin() + 13);
  Put("n.pac", archive);
  Bytes out;
  EXPECT_EQ(ReadPacMember("n.pac", "abcdefghijklmnop", &out), 1);
  EXPECT_EQ(out, Text("full"));
  EXPECT_EQ(ReadPacMember("n.pac", "ABCDEFGHIJKLMNOP\x45", &out), 0);
}

// An archive on a medium that fails to read past a given position, as a bad disc does.
struct FailingMedium {
  Bytes bytes;
  size_t readable = 0;
  off64_t position = 0;
};

std::FILE* OpenFailingMedium(FailingMedium* medium) {
  cookie_io_functions_t io{};
  io.read = [](void* c, char* buf, size_t size) -> ssize_t {
    auto* m = static_cast<FailingMedium*>(c);
    if (static_cast<size_t>(m->position) + size > m->readable) return -1;
    std::memcpy(buf, m->bytes.data() + m->position, size);
    m->position += static_cast<off64_t>(size);
    return static_cast<ssize_t>(size);
  };
  io.seek = [](void* c, off64_t* offset, int whence) -> int {
    auto* m = static_cast<FailingMedium*>(c);
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position
                                                               : off64_t(m->bytes.size());
    m->position = base + *offset;
    *offset = m->position;
    return 0;
  };
  std::FILE* f = fopencookie(medium, "rb", io);
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

TEST(PacArchiveMedium, AReadErrorIsAFailureNotZeroFilledData) {
  Bytes data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
  FailingMedium medium{BuildPacArchive({{"m.bin", data, true}}), 0, 0};
  for (size_t readable : {medium.bytes.size(), medium.bytes.size() - 1, size_t{40}, size_t{5}}) {
    SCOPED_TRACE(readable);
    medium.readable = readable;
    medium.position = 0;
    std::FILE* f = OpenFailingMedium(&medium);
    ASSERT_NE(f, nullptr);
    Bytes out = Text("untouched");
    const int32_t got = ReadPacMemberFrom(f, "m.bin", &out);
    std::fclose(f);
    if (readable == medium.bytes.size()) {
      EXPECT_EQ(got, 1);
      EXPECT_EQ(out, data);
    } else {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(out, Text("untouched"));
    }
  }
}

TEST_F(PacArchiveTest, ListsTheDirectoryForTheArchiveTool) {
  PutArchive({{"p.bmp", Text("packed"), false}, {"s.bmp", Text("stored!"), true}});
  platform::FileHandle f = platform::OpenDataFile("grpdata.pac");
  ASSERT_TRUE(f);
  std::vector<PacMemberInfo> list;
  ASSERT_EQ(ReadPacDirectory(f.get(), &list), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "p.bmp");
  EXPECT_TRUE(list[0].packed);
  EXPECT_EQ(list[0].unpacked_size, 6u);
  EXPECT_EQ(list[0].offset, 13u + 40u - 4u);
  EXPECT_EQ(list[1].name, "s.bmp");
  EXPECT_FALSE(list[1].packed);
  EXPECT_EQ(list[1].length, 8u + 7u);
}

}  // namespace
