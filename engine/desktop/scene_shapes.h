#pragma once
// What the scene renderer draws, gathered from the world each frame: for each active object its
// Look component (engine/media/look.h) decides the shapes (its colliders, a shape of its own or
// nothing), their surface and the figure drawn with them; an object without a Look shows its
// colliders in the neutral look. Shapes outside the view or lost in the fog are left out.
#include <vector>

#include "engine/desktop/gfx_math.h"
#include "engine/desktop/materials.h"

namespace nn {
class World;
class GameObject;
class Outline;
class NearLayer;
}  // namespace nn

namespace nn::gfx {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Gem, Mark };

struct Shape {
  MeshKind mesh = MeshKind::Box;
  /// The unit mesh to the world, scale included (a capsule's mesh is made to its size: no scale).
  Mat4 model;
  /// Extents along the shape's own axes in units (a capsule: diameter, height, diameter).
  Vec3 size;
  SurfaceLook look;
  /// Texture projected from the world axes (boxes) rather than from the mesh's own coordinates.
  bool worldUv = false;
  const Outline* outline = nullptr;
  /// The NearLayer (engine/media/view_effects.h) the object is in, if any: drawn in the near pass.
  const NearLayer* nearLayer = nullptr;
  Vec3 centre;
  float radius = 0;  ///< of a sphere around the whole shape
  float depth = 0;   ///< from the eye to the shape's nearest part, for front-to-back order
};

struct ShapeView {
  Vec3 eye;
  Frustum frustum;
  /// Shapes whose nearest part is further away than this are left out.
  float visible = 1e9f;
  /// Game time in seconds, for gems that bob and turn.
  double time = 0;
  /// Not drawn itself (the player's body, which would hide the view); its children still are.
  const GameObject* skip = nullptr;
};

/// Appends the visible shapes of `world`'s active objects to `out`, in scene order.
void collectShapes(World& world, const ShapeView& view, std::vector<Shape>& out);

}  // namespace nn::gfx
