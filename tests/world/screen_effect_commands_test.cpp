/*
 * Checks which weather kind a field effect setting selects: 1 gives 2, 2 gives 1, 3 stays, 0 and 7
 * give 0.
 */
#include "world/screen_effect_commands.h"

#include "tests/world/command_fixture.h"
#include "world/map_view.h"

namespace {

using script_testing::CommandTest;

TEST_F(CommandTest, WeatherKindsBySetting) {
  struct Case {
    int32_t n, kind;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{3, 3}, Case{0, 0}, Case{7, 0}}) {
    SetFieldEffect(c.n);
    EXPECT_EQ(GetWeatherKind(), c.kind) << c.n;
  }
}

}  // namespace
