#pragma once
// What one frame of the scene renderer draws, worked out without a GL context so that tests can
// read it: the world pass; the near pass (shapes of NearLayer objects: what the camera carries,
// moved by their layer's view offset), drawn after it on a cleared depth buffer with its own clip
// range so it never sinks into a wall;
// whether outlines are drawn; and the view effects of the camera's object (edges, wash, shake).
#include <vector>

#include "engine/desktop/gfx_math.h"
#include "engine/desktop/scene_shapes.h"

namespace nn {
class World;
class Camera;
}  // namespace nn

namespace nn::gfx {

struct PassPlan {
  /// Nearest first, so the depth test rejects hidden pixels before they are shaded.
  std::vector<Shape> shapes;
  Mat4 viewProj;
  float nearClip = 0, farClip = 0;
  /// The pass starts on an empty depth buffer: nothing drawn before it can hide its shapes.
  bool clearsDepth = false;
};

struct FramePlan {
  /// Where the view is seen from, the shake included.
  Vec3 eye;
  Quat rotation;
  PassPlan world, near;
  /// Outline highlights are drawn (then for the world pass's shapes that carry one).
  bool outlines = true;
  float edges = 0;
  Color edgeColor{0, 0, 0, 1};
  float wash = 0;
  Color washColor{1, 1, 1, 1};
};

/// The near pass's clip range in units: close enough for what a hand holds, deep enough for its size.
inline constexpr float kNearPassNear = 0.02f, kNearPassFar = 4.0f;

/// Plans the frame seen through `camera` on a target `aspect` wide per unit of height; shapes
/// further than `visible` are left out. Reuses `plan`'s storage.
void planFrame(World& world, const Camera& camera, float aspect, float visible, FramePlan& plan);

}  // namespace nn::gfx
