// The game observer the test fixtures install: it keeps every call it is told of, in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_observer.h"

namespace testing_support {

struct RecordedCall {
  std::string name;
  std::vector<int32_t> args;
  std::string text;  // the string operand, when the call takes one
};

class CallRecorder : public GameObserver {
 public:
  void OnCall(std::string_view name, std::span<const int32_t> args,
              std::string_view text) override;
  const std::vector<RecordedCall>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // The last call of that name, or null.
  const RecordedCall* FindLast(std::string_view name) const;
  int32_t Count(std::string_view name) const;

 private:
  std::vector<RecordedCall> calls_;
};

// The recorder HeadlessTest installs for the length of each test (empty at its start).
CallRecorder& Calls();

}  // namespace testing_support
