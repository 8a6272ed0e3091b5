#pragma once
// Placeholder until the physics component layer lands.
namespace nn {
class World;
class PhysicsSystem {
 public:
  explicit PhysicsSystem(World& world) : world_(world) {}
  /// One fixed step: sync bodies, simulate, deliver contact callbacks.
  void step(float dt) { (void)dt; (void)world_; }
 private:
  World& world_;
};
}  // namespace nn
