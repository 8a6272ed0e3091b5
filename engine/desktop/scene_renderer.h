#pragma once
// Draws the 3D scene through the main camera (the shapes of scene_shapes.h) with generated
// surface looks, forward-lit by the scene's enabled lights plus ambient light and distance fog, and
// the outline highlight around enabled Outlines. The scene goes into an offscreen target at a
// fraction of the window's resolution and is stretched onto the window, where the interface is then
// drawn sharp. Lighting is worked out per vertex on finely cut meshes (each shape takes the
// lights that reach it most), except the strongest spot light on a shape (the flashlight), which
// is worked out per pixel so its cone stays round and, if it casts shadows, shadowed through a
// small shadow map. A directional light cut to a pattern throws a beam through a window. What the
// camera carries is drawn last on its own depth, and the camera's view effects are laid over all
// (frame_plan.h decides what goes where). Needs a current OpenGL 3.3 core context for its whole life.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/desktop/pixels.h"

namespace nn {
class World;
class Camera;
}  // namespace nn

namespace nn::gfx {

struct PassPlan;
struct FramePlan;
struct BeamData;

/// How dark the house is: what the lights do not reach gets the ambient light, and the distance
/// fades into the fog colour.
struct Atmosphere {
  Color ambient{0.045f, 0.045f, 0.06f, 1};
  Color fog{0.015f, 0.015f, 0.025f, 1};
  /// Exponential-squared fog density per unit.
  float fogDensity = 0.07f;
};

/// Counts of the last frame (shapes actually drawn), for tests and the frame statistics.
struct SceneStats {
  int shapes = 0, lights = 0, outlined = 0;
  /// A spot light's shadow map was drawn; beams of patterned light were on.
  bool shadowed = false;
  int beams = 0;
  /// Size of the offscreen target the scene was drawn at.
  int width = 0, height = 0;
};

/// The generated surface images the scene is drawn with, made on the CPU alone so that any thread
/// can bake them while the window and the driver come up.
struct SceneArtwork {
  std::map<std::string, PixelImage> surfaces;
  /// The footprint decal, toes first along its rows.
  PixelImage footprint;

  static SceneArtwork bake();
};

class SceneRenderer {
 public:
  /// Compiles the shaders and makes the meshes and textures; throws std::runtime_error on a driver failure.
  SceneRenderer();
  /// As above with the surface images baked beforehand (SceneArtwork::bake).
  explicit SceneRenderer(SceneArtwork artwork);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws the scene over the whole of the current framebuffer of `width` x `height` pixels.
  void draw(World& world, int width, int height);
  /// Share of the window's width and height the scene is drawn at (0.25..1; the default, 0.5,
  /// keeps a software renderer at frame rate). Takes effect at the next draw.
  void setResolutionScale(float scale) { resolutionScale_ = scale; }
  float resolutionScale() const { return resolutionScale_; }
  /// The tone curve of the picture (DisplaySettings::brightness); takes effect at the next draw.
  void setBrightness(float brightness) { brightness_ = brightness; }
  float brightness() const { return brightness_; }
  Atmosphere& atmosphere() { return atmosphere_; }
  const SceneStats& stats() const { return stats_; }
  /// Bytes the driver holds for the scene's textures and for its meshes.
  size_t textureBytes() const;
  size_t meshBytes() const;

 private:
  void drawScene(World& world, const Camera& camera);
  void gatherLights(World& world, Vec3 eye);
  /// The lit shapes of `pass`; the light at index `shadowed` of the frame's lights reads the shadow map.
  void drawLit(const PassPlan& pass, int shadowed);
  void drawOutlines(World& world, const PassPlan& pass);
  void drawBeam(const BeamData& beam, const FramePlan& plan);
  void drawOverlay(const FramePlan& plan);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Atmosphere atmosphere_;
  SceneStats stats_;
  float resolutionScale_ = 0.5f;
  float brightness_ = 1;
};

}  // namespace nn::gfx
