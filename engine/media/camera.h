#pragma once
// Perspective camera: projection of world points to screen pixels and rays
// from the screen into the world. The camera looks along its object's +Z with
// +Y up and +X to the right; its object's scale is ignored. Screen pixels have
// their origin at the bottom left; the screen size is the application's
// (world().app().screenWidth() x screenHeight(), 1280x720 headless).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

/// A half line: `direction` is a unit vector.
struct Ray {
  Vec3 origin, direction;
  /// The point `distance` units along the ray.
  Vec3 at(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  /// Vertical field of view in degrees (used within 0.001..179.9).
  float fieldOfView = 60;
  /// Distances of the near and far clipping planes in units.
  float nearClip = 0.1f, farClip = 100;
  /// Draw order among cameras (lower draws first); not used to pick the main camera.
  float depth = 0;
  Color clearColor{0, 0, 0, 1};

  /// Screen width over height.
  float aspect() const;
  /// Screen point of a world point: x and y in pixels from the bottom left, z the distance in units
  /// along the view axis. A point behind the camera gets a negative z, and its x and y come out
  /// mirrored through the screen centre, as a plain perspective division gives them (callers test
  /// the sign of z). A point on the camera plane (z = 0) is projected as if a hair in front.
  Vec3 worldToScreenPoint(Vec3 world) const;
  /// As worldToScreenPoint with x and y in 0..1 of the screen (0.5, 0.5 is the centre).
  Vec3 worldToViewportPoint(Vec3 world) const;
  /// The ray through a viewport point (0..1 on both axes; 0.5, 0.5 is the centre and gives the
  /// camera's forward). It starts on the near plane.
  Ray viewportPointToRay(Vec2 viewport01) const;
  /// The ray through a screen point in pixels from the bottom left.
  Ray screenPointToRay(Vec2 pixels) const;

  /// The main camera: the first enabled camera on an active object tagged "MainCamera", else the
  /// first enabled camera on an active object, in scene order; null when there is none.
  static Camera* main(World& world);
};

}  // namespace nn
