#pragma once
// What a scene object looks like when the scene gives it only a collider: a colour, a generated
// surface texture and an emission, picked from the names of the object and its parents (a floor
// is wooden, a wall papered, a bathroom tiled, a lamp glows).
#include <string>

#include "engine/core/math.h"

namespace nn {
class GameObject;
}

namespace nn::gfx {

struct SurfaceLook {
  Color color{0.6f, 0.6f, 0.6f, 1};
  /// A name makeSurfaceTexture knows; "white" for none.
  std::string texture = "white";
  /// Added to the lit colour, linear 0..1.
  Color emission{0, 0, 0, 1};
  /// Texture repeats per unit of surface.
  float tiling = 1;
};

/// The look of `object` from its own and its parents' names (case-insensitive).
SurfaceLook lookOf(const GameObject& object);
/// The same from a name path "Parent/Child" alone.
SurfaceLook lookOfNames(const std::string& namePath);

}  // namespace nn::gfx
