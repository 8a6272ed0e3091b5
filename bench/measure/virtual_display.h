#pragma once
// A virtual X display for the windowed measurements, started the way a desktop's X server
// already runs before a game starts: the game is then our own child, measured without a wrapper.
#include <sys/types.h>

#include <memory>
#include <string>

namespace nn::bench {

class VirtualDisplay {
 public:
  /// Starts Xvfb on a free display number with one screen of width x height at 24 bits; null with
  /// `error` when Xvfb is missing or does not come up within ten seconds.
  static std::unique_ptr<VirtualDisplay> start(int width, int height, std::string& error);
  /// Stops the server.
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  /// The value for DISPLAY, e.g. ":1".
  const std::string& name() const { return name_; }

 private:
  VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
  pid_t pid_;
  std::string name_;
};

}  // namespace nn::bench
