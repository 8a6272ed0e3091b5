#pragma once
// The depth of the scene as one spot light sees it, in a small square texture, so the lit program
// can tell what that light reaches. A software rasteriser pays per pixel: a few hundred pixels a
// side is enough for a hand-held light's soft-edged shadows. Needs a current GL 3.3 context.
#include <epoxy/gl.h>

#include <vector>

#include "engine/desktop/gfx_math.h"
#include "engine/desktop/scene_shapes.h"

namespace nn::gfx {

struct GpuMesh;

/// The spot light's view and projection: from `position` along `rotation`'s forward, a square
/// cone of `spotAngle` degrees, out to `range` units.
Mat4 spotViewProj(Vec3 position, Quat rotation, float spotAngle, float range);

class ShadowMap {
 public:
  explicit ShadowMap(int size = 256);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Draws the depth of `shapes` (those the light's frustum touches; floor marks skipped) through
  /// `viewProj`, taking each mesh from `meshOf`. Leaves the framebuffer unbound: the caller binds
  /// its own target again.
  template <class MeshOf>
  void render(const std::vector<Shape>& shapes, const Mat4& viewProj, MeshOf&& meshOf) {
    begin(viewProj);
    const Frustum f = frustumOf(viewProj);
    for (const Shape& s : shapes) {
      if (s.mesh == MeshKind::Mark || !f.touches(s.centre, s.radius)) continue;
      drawShape(s.model);
      meshOf(s).draw();
    }
    end();
  }
  /// The depth texture, compare mode on (a shadow sampler reads it).
  GLuint texture() const { return depth_; }
  /// The matrix from world to the map's texture coordinates and depth (for textureProj).
  Mat4 lookup(const Mat4& viewProj) const;

 private:
  void begin(const Mat4& viewProj);
  void drawShape(const Mat4& model);
  void end();
  int size_;
  GLuint fbo_ = 0, depth_ = 0, program_ = 0;
  GLint model_ = -1, viewProj_ = -1;
};

}  // namespace nn::gfx
