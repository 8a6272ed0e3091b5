#pragma once
// Placeholder until the interface layer lands.
namespace nn {
class World;
class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}
  void processInput() { (void)world_; }
 private:
  World& world_;
};
}  // namespace nn
