#pragma once
// Draws the 3D scene through the main camera: every enabled, solid collider as its shape (boxes,
// spheres, capsules), with a generated surface look, forward-lit by the scene's enabled lights
// plus ambient light and distance fog, and the outline highlight around enabled Outlines. Shapes
// behind the eye or lost in the fog are skipped; each shape takes the four lights that reach it most.
// Needs a current OpenGL 3.3 core context for its whole life.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace nn {
class World;
}

namespace nn::gfx {

/// How dark the house is: what the lights do not reach gets the ambient light, and the distance
/// fades into the fog colour.
struct Atmosphere {
  Color ambient{0.10f, 0.10f, 0.13f, 1};
  Color fog{0.015f, 0.015f, 0.025f, 1};
  /// Exponential-squared fog density per unit.
  float fogDensity = 0.07f;
};

/// Counts of the last frame (shapes actually drawn), for tests and the frame statistics.
struct SceneStats {
  int shapes = 0, lights = 0, outlined = 0;
};

class SceneRenderer {
 public:
  /// Compiles the shaders and makes the meshes and textures; throws std::runtime_error on a driver failure.
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears and draws the scene into the current framebuffer of `width` x `height` pixels.
  void draw(World& world, int width, int height);
  Atmosphere& atmosphere() { return atmosphere_; }
  const SceneStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Atmosphere atmosphere_;
  SceneStats stats_;
};

}  // namespace nn::gfx
