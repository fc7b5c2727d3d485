// The party data tool: the demo's source to the six files, back to a source, and to the same
// files again; its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class VostrimPartyTest : public testing_support::HeadlessTest {
 protected:
  // Runs the tool in the test's folder; its exit code.
  int Run(const std::string& args) {
    const std::string command = "cd '" + root_.string() + "' && '" +
                                testing_support::ToolPath("vostrim-party").string() + "' " +
                                args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(VostrimPartyTest, TheDemoSourceRoundTripsThroughTheFiles) {
  const std::string demo = std::string(VOSTRIM_SOURCE_DIR) + "/demo/party.txt";
  ASSERT_EQ(Run("'" + demo + "' -o first"), 0) << Slurp(root_ / "err.txt");
  ASSERT_EQ(Run("-d first"), 0) << Slurp(root_ / "err.txt");
  fs::rename(root_ / "out.txt", root_ / "again.txt");
  ASSERT_EQ(Run("again.txt -o second"), 0) << Slurp(root_ / "err.txt");
  for (const char* name :
       {"Char.dat", "Class.dat", "ClssChng.dat", "Tech.dat", "MgcLarn.dat", "TechLarn.dat"}) {
    const std::string first = Slurp(root_ / "first" / name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, Slurp(root_ / "second" / name)) << name;
  }
  // Eight characters of 164 bytes after the count.
  EXPECT_EQ(Slurp(root_ / "first" / "Char.dat").size(), 4u + 8 * 164);
}

TEST_F(VostrimPartyTest, ErrorsNameTheSourceLineAndWrongUsageExitsTwo) {
  std::ofstream(root_ / "bad.txt") << "char 0\n  hp x\n";
  EXPECT_EQ(Run("bad.txt -o out"), 1);
  EXPECT_EQ(Slurp(root_ / "err.txt"), "bad.txt: line 2: bad hp 'x'\n");
  EXPECT_EQ(Run("-d missing"), 1);
  EXPECT_EQ(Run("one two"), 2);
}

}  // namespace
