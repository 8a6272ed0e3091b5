#pragma once
// What the scene renderer draws, gathered from the world each frame. Scenes give most objects
// only colliders, so the shapes come from those (boxes, spheres, capsules), with a look picked from
// the names; a few kinds of object are drawn as figures of several parts so they read at a glance:
//   - a baby (a name with "baby" and a "Head" child): a body, the head where the look-at pass
//     turned it, and eyes (glowing red when possessed: an "Eyes" child with a light);
//   - bottles, keys and axes: their parts within their collider;
//   - a marker (a name with "marker" and an enabled light): a glowing gem that bobs and turns;
//   - a lamp or bulb (a name with "lamp" or "bulb" and a light): a bulb glowing with the light's
//     current colour and intensity, so flickering shows on the lamp itself;
//   - a demon apparition (a name with "apparition" and a light): a dark figure with red eyes;
//   - an attacker (an object without collider whose "Eyes" child carries a light): a face with
//     glowing eyes and a body below;
//   - a footprint (a flat object without components under a trail, or named so): a mark on the floor.
// Shapes outside the view or lost in the fog are left out.
#include <vector>

#include "engine/desktop/gfx_math.h"
#include "engine/desktop/materials.h"

namespace nn {
class World;
class GameObject;
class Outline;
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
  Vec3 centre;
  float radius = 0;  ///< of a sphere around the whole shape
  float depth = 0;   ///< from the eye to the shape's nearest part, for front-to-back order
};

struct ShapeView {
  Vec3 eye;
  Frustum frustum;
  /// Shapes whose nearest part is further away than this are left out.
  float visible = 1e9f;
  /// Game time in seconds, for markers that bob and turn.
  double time = 0;
  /// Not drawn itself (the player's body, which would hide the view); its children still are.
  const GameObject* skip = nullptr;
};

/// Appends the visible shapes of `world`'s active objects to `out`, in scene order.
void collectShapes(World& world, const ShapeView& view, std::vector<Shape>& out);

}  // namespace nn::gfx
