#pragma once
// Work posted from any thread runs on the main thread during the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace nn {

class MainThreadQueue {
 public:
  /// Queues `work`; safe from any thread.
  void post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  /// Takes everything queued so far (the world runs it in the frame's posted-work phase).
  std::vector<std::function<void()>> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(queue_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace nn
