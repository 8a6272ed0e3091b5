#pragma once
// What an object looks like, as scene data: the renderer draws an object's colliders (or a shape of
// its own) in the object's colour, surface texture and glow, or draws it as one of a few figures made
// of several parts. An object without a Look is drawn in the neutral default below.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace nn {

/// Which mesh is drawn for the object.
enum class LookShape {
  /// One shape per enabled solid collider, to the collider's size.
  Collider,
  /// A unit shape filling the box `center`/`size` in the object's frame (colliders are not drawn).
  Box,
  Sphere,
  Capsule,
  Cylinder,
  /// Nothing of the object itself (its figure, if any, still is).
  None,
};

/// The generated surface textures.
enum class SurfaceTexture { White, Wood, Wallpaper, Tiles, Plaster, Fabric };

/// Figures drawn from several parts, so they read at a glance.
enum class Figure {
  None,
  /// A small sitting figure in the object's box collider: body and arms, the head sphere at `head`,
  /// dark eyes at `eyes`, and `accessory` on the head while that object is active.
  Seated,
  /// The same in sickly colours with a pair of glowing eyes around `eyes[0]` (else in front of the head).
  SeatedGlowing,
  /// A cylinder with a cap and a knob on top, filling each box collider (else the box `center`/`size`).
  CappedCylinder,
  /// A handle along Z with a blade at its +Z end, filling each box collider that is longer along Z than X.
  HandleAndBlade,
  /// A ring at -X with a shaft towards +X and a bit off its end, filling each box collider.
  RingAndShaft,
  /// A glowing gem in the colour of the object's light, bobbing and turning, while the light is on.
  Gem,
  /// A bulb glowing with the object's light as it is now (grey glass when off).
  Bulb,
  /// A bulb under a fabric shade.
  ShadedBulb,
  /// A dark standing figure with glowing eyes, facing the viewer, while the object's light is on.
  StandingShadow,
  /// A body with a face around `eyes[0]`, facing the viewer, while that object is active with an
  /// enabled light: the body in this look, the face in the eyes object's own Look if it has one.
  Looming,
  /// A flat mark on the floor, `size.x` by `size.z` times the object's scale, in this look's colour.
  FloorMark,
};

template <>
struct EnumTraits<LookShape> {
  static const EnumInfo& info();
};
template <>
struct EnumTraits<SurfaceTexture> {
  static const EnumInfo& info();
};
template <>
struct EnumTraits<Figure> {
  static const EnumInfo& info();
};

class Look : public Component {
 public:
  LookShape shape = LookShape::Collider;
  /// Linear colour, channels 0..1.
  Color color{0.6f, 0.6f, 0.6f, 1};
  SurfaceTexture texture = SurfaceTexture::White;
  /// Texture repeats per unit of surface.
  float tiling = 1;
  /// Added to the lit colour, linear 0..1.
  Color emission{0, 0, 0, 1};
  /// The box a shape other than Collider fills, in the object's own frame (scaled with it).
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  Figure figure = Figure::None;
  /// Parts of a figure (see Figure); unused by the others.
  ObjectRef head;
  std::vector<ObjectRef> eyes;
  ObjectRef accessory;
};

/// Registers Look with its fields; called with the other media types.
void registerLookType(TypeRegistry& registry);

}  // namespace nn
