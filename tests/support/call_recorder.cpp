/*
 * Keeps an owned copy of each reported call in one shared list, which FindLast searches from the
 * newest end and Count scans whole.
 */
#include "tests/support/call_recorder.h"

#include <algorithm>

namespace testing_support {

void CallRecorder::OnCall(std::string_view name, std::span<const int32_t> args,
                          std::string_view text) {
  // A script stuck in a loop must not grow the record without end.
  if (calls_.size() >= 100000) calls_.erase(calls_.begin(), calls_.begin() + 50000);
  calls_.push_back(RecordedCall{std::string(name), std::vector<int32_t>(args.begin(), args.end()),
                                std::string(text)});
}

// The pointer leads into calls_, so the next OnCall or Clear can leave it dangling.
const RecordedCall* CallRecorder::FindLast(std::string_view name) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

// Counts only calls still held: the 100001st call first drops the oldest 50000.
int32_t CallRecorder::Count(std::string_view name) const {
  return static_cast<int32_t>(std::count_if(
      calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.name == name; }));
}

CallRecorder& Calls() {
  static CallRecorder recorder;
  return recorder;
}

}  // namespace testing_support
