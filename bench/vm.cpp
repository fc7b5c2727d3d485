// Script machine speed: instructions per second on an arithmetic loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tools/lib/script_asm.h"
#include "world/script_vm.h"

namespace {

// Measures how fast RunScript executes a small arithmetic loop, after the source text has been
// assembled and loaded once outside the timed loop. The instruction counter keeps running across
// runs, so each pass adds only its difference, and the sum becomes the item count.
void BM_ScriptArithmeticLoop(benchmark::State& state) {
  std::vector<uint8_t> file;
  std::string error;
  const std::string source =
      "block 0\n"
      " OpMovImm v1, 100000\n"
      "again:\n"
      " OpAddImm v2, 3\n"
      " OpMulImm v3, 5\n"
      " OpXorVar v3, v2\n"
      " OpEval v4, [v2 v3 + 7 %]\n"
      " OpLoop v1, again\n"
      " OpYield\n";
  if (!AssembleScript(source, &file, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ScriptContext context;
  LoadScriptBytes(file, &context);
  uint64_t instructions = 0;
  for (auto _ : state) {
    // The context is reused, so it goes back to idle before block 0 starts again.
    context.State = kScriptIdle;
    StartScriptBlock(&context, 0);
    const uint64_t before = ScriptInstructionCount();
    RunScript(&context);
    instructions += ScriptInstructionCount() - before;
    benchmark::DoNotOptimize(context.Variables[3]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(instructions));
}
BENCHMARK(BM_ScriptArithmeticLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
