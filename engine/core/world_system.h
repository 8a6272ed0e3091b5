#pragma once
// A system installed into a World (physics, audio, the interface): the world owns it, calls its
// frame hooks at fixed points of World::frame and hands it out by type. The world names no
// concrete system; the layer above installs them (engine/runtime).
#include <atomic>
#include <cstddef>

namespace nn {

class WorldSystem {
 public:
  WorldSystem() = default;
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;
  virtual ~WorldSystem() = default;

  /// Input phase, after the frame's queued input took effect and before posted work.
  virtual void onFrameInput() {}
  /// Each fixed physics step, after the components' onPhysicsStep callbacks.
  virtual void onPhysicsStep(float step) { (void)step; }
  /// After the late phase, before the render hook.
  virtual void onFrameEnd() {}
};

namespace detail {
// Each system type gets a small slot number the first time it is asked for, so looking a system up
// costs an index and not a search.
inline std::size_t newSystemSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}
template <class S>
std::size_t systemSlot() {
  static const std::size_t slot = newSystemSlot();
  return slot;
}
}  // namespace detail

}  // namespace nn
