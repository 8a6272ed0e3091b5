#pragma once
// Placeholder until the audio layer lands.
namespace nn {
class World;
class AudioSystem {
 public:
  explicit AudioSystem(World& world) : world_(world) {}
  void update() { (void)world_; }
 private:
  World& world_;
};
}  // namespace nn
