// The archive tool: packing, listing and extracting, and its one-line errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pac_archive.h"
#include "platform/files.h"
#include "tests/support/harness.h"
#include "tests/tools/tool_run.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/pac_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using tool_testing::RunResult;

class VostrimPacTest : public testing_support::HeadlessTest {
 protected:
  RunResult Run(const std::vector<std::string>& args) {
    return tool_testing::RunTool(root_, "vostrim-pac", args);
  }
  void Put(const fs::path& path, const Bytes& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
  }
  Bytes Get(const fs::path& path) { return platform::ReadFileBytes(path).value_or(Bytes{}); }
};

Bytes SomeText() {
  std::string s;
  for (int i = 0; i < 3000; ++i) s += "line " + std::to_string(i % 97) + " of the map\n";
  return Bytes(s.begin(), s.end());
}

TEST_F(VostrimPacTest, PacksListsAndExtractsWhatTheGameReads) {
  const Bytes text = SomeText();
  const Bytes raw = {0, 1, 2, 3, 250, 251};
  Put(root_ / "Map001.map", text);
  fs::create_directories(root_ / "in");
  Put(root_ / "in" / "raw.bin", raw);
  RunResult r = Run({"pack", "data/mapdata.pac", "Map001.map", "--stored", "in/raw.bin"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // The game finds both members by their file names.
  Bytes member;
  ASSERT_EQ(ReadPacMember("mapdata.pac", "map001.MAP", &member), 1);
  EXPECT_EQ(member, text);
  ASSERT_EQ(ReadPacMember("mapdata.pac", "raw.bin", &member), 2);
  EXPECT_EQ(member, raw);
  EXPECT_LT(fs::file_size(data_ / "mapdata.pac"), text.size() / 2);

  r = Run({"list", "data/mapdata.pac"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string heading, first, second, extra;
  std::getline(lines, heading);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, extra));
  EXPECT_NE(first.find("Map001.map"), std::string::npos) << first;
  EXPECT_NE(first.find("packed"), std::string::npos) << first;
  EXPECT_NE(first.find(std::to_string(text.size())), std::string::npos) << first;
  EXPECT_NE(second.find("raw.bin"), std::string::npos) << second;
  EXPECT_NE(second.find("stored"), std::string::npos) << second;

  r = Run({"extract", "data/mapdata.pac", "MAP001.MAP", "out.map"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Get(root_ / "out.map"), text);
  r = Run({"extract", "data/mapdata.pac", "raw.bin", "out.bin"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Get(root_ / "out.bin"), raw);
}

TEST_F(VostrimPacTest, ExtractGivesTheMemberAsItsHeadSizesIt) {
  Bytes archive = BuildPacArchive({{"a.bin", Bytes{1, 2, 3, 4, 5, 6}, true}});
  StoreLe32(archive, 13 + 20 + 4, 4);
  Put(root_ / "cut.pac", archive);
  RunResult r = Run({"extract", "cut.pac", "a.bin", "a.out"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Get(root_ / "a.out"), (Bytes{1, 2, 3, 4}));
}

TEST_F(VostrimPacTest, ErrorsAreOneLineAndANonZeroExit) {
  Put(root_ / "ok.txt", Bytes{'o', 'k'});
  fs::create_directories(root_ / "other");
  Put(root_ / "other" / "OK.txt", Bytes{'x'});
  Put(root_ / "sixteen_letters.", Bytes{'x'});
  Put(root_ / "notpac.pac", Bytes(100, 'z'));
  Bytes huge_head = BuildPacArchive({{"big", Bytes{1}, true}});
  StoreLe32(huge_head, 13 + 20 + 4, kPacMaxUnpackedSize + 1);
  Put(root_ / "huge.pac", huge_head);
  Put(root_ / "good.pac", BuildPacArchive({{"ok.txt", Bytes{'o', 'k'}, false}}));
  // The end of each archive lost: the last member's data runs short of its head's size.
  Bytes cut_packed = BuildPacArchive({{"map.txt", SomeText(), false}});
  cut_packed.resize(cut_packed.size() - 100);
  Put(root_ / "cut_packed.pac", cut_packed);
  Bytes cut_stored = BuildPacArchive({{"s.bin", Bytes(50, 7), true}});
  cut_stored.resize(cut_stored.size() - 10);
  Put(root_ / "cut_stored.pac", cut_stored);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    const char* mentions;
  } cases[] = {
      {"no command", {}, 2, "usage"},
      {"unknown command", {"unpack", "x"}, 2, "usage"},
      {"list without archive", {"list"}, 2, "usage"},
      {"extract without output", {"extract", "good.pac", "ok.txt"}, 2, "usage"},
      {"pack without files", {"pack", "x.pac"}, 2, "FILE"},
      {"pack with an unknown option", {"pack", "x.pac", "--fast", "ok.txt"}, 2, "--fast"},
      {"missing archive", {"list", "none.pac"}, 1, "none.pac"},
      {"not an archive", {"list", "notpac.pac"}, 1, "notpac.pac"},
      {"no such member", {"extract", "good.pac", "other.txt", "o"}, 1, "other.txt"},
      {"member head beyond the limit", {"extract", "huge.pac", "big", "o"}, 1, "big"},
      {"output not writable", {"extract", "good.pac", "ok.txt", "nodir/o"}, 1, "nodir/o"},
      {"packed data cut off", {"extract", "cut_packed.pac", "map.txt", "o1"}, 1, "cut off"},
      {"stored data cut off", {"extract", "cut_stored.pac", "s.bin", "o2"}, 1, "40 of its 50"},
      {"an unknown option", {"list", "--all", "good.pac"}, 2, "--all"},
      {"missing input", {"pack", "x.pac", "gone.txt"}, 1, "gone.txt"},
      {"name too long", {"pack", "x.pac", "sixteen_letters."}, 1, "sixteen_letters."},
      {"two members of one name", {"pack", "x.pac", "ok.txt", "other/OK.txt"}, 1, "OK.txt"},
      {"archive not writable", {"pack", "nodir/x.pac", "ok.txt"}, 1, "nodir/x.pac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("vostrim-pac: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(root_ / "x.pac"));
  EXPECT_FALSE(fs::exists(root_ / "o1"));
  EXPECT_FALSE(fs::exists(root_ / "o2"));
}

}  // namespace
