#pragma once
// A fallback hook: a list of parameterless callbacks to which the same callback may be added
// more than once, from which one occurrence is removed at a time, and which runs every entry in
// order when raised. Main thread.
#include <cstddef>
#include <functional>
#include <vector>

namespace nn {

class AdHook {
 public:
  void add(std::function<void()> entry) { entries_.push_back(std::move(entry)); }
  /// Removes the oldest entry, if any.
  void removeOne() {
    if (!entries_.empty()) entries_.erase(entries_.begin());
  }
  std::size_t size() const { return entries_.size(); }
  /// Runs every entry listed now; what they add meanwhile waits for the next raise.
  void raise() {
    std::vector<std::function<void()>> now = entries_;
    for (auto& entry : now) entry();
  }

 private:
  std::vector<std::function<void()>> entries_;
};

}  // namespace nn
