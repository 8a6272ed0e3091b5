#pragma once
// What an object looks like, as scene data: the renderer draws an object's colliders (or a shape of
// its own) in the object's colour, surface texture and glow, or draws it as one of a few figures made
// of several parts. An object without a Look is drawn in the neutral default below.
#include <string>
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
enum class SurfaceTexture { White, Wood, Wallpaper, Tiles, Plaster, Fabric, Checker, Dots, Carpet };

/// The body a standing or looming figure has around its head.
enum class Silhouette {
  /// Arms hanging at its sides.
  Upright,
  /// On all fours behind its face, elbows jutting above it, hands on the floor before it.
  Crawling,
  /// A sack head under a hat, arms tied out along a crossbar, a pole below.
  Stuffed,
  /// Half as tall again, thin, with a blank face and arms to its knees.
  Tall,
  /// Tall and hunched, branches growing out of its head, reaching forward.
  Antlered,
};

/// Figures drawn from several parts, so they read at a glance.
enum class Figure {
  None,
  /// A small sitting figure in the object's box collider: body, arms and legs, the head sphere at
  /// `head`, eyes at `eyes`, and `accessory` on the head while that object is active. Its pose comes
  /// from the object's Animator: the bools named by `laughingWhile`, `restingWhile` and `wailingWhile`
  /// (the first that is true wins), else awake.
  Seated,
  /// The same figure gone wrong: sickly colours, the head lolling, arms hanging to the floor, a gaping
  /// mouth and a pair of glowing eyes around `eyes[0]` (else in front of the head).
  SeatedGlowing,
  /// A cylinder with a cap and a knob on top, filling each box collider. These small figures fill the box
  /// `center`/`size` instead on an object without a collider (one a figure holds, or set dressing).
  CappedCylinder,
  /// A handle along Z with a blade at its +Z end, filling each box collider that is longer along Z than X.
  HandleAndBlade,
  /// A ring at -X with a shaft towards +X and a bit off its end, filling each box collider.
  RingAndShaft,
  /// An upright oval shield across the middle, a teat towards -Z and a ring lying flat at +Z, filling
  /// each box collider.
  ShieldRingAndTeat,
  /// A soft pad with its back (+Z) half folded over it, a tab out at each side and a band along its
  /// front edge, filling each box collider.
  FoldedPadWithTabs,
  /// A glowing gem in the colour of the object's light, bobbing and turning, while the light is on.
  Gem,
  /// A bulb glowing with the object's light as it is now (grey glass when off).
  Bulb,
  /// A bulb under a fabric shade.
  ShadedBulb,
  /// A standing figure of `silhouette` with glowing eyes, its head at the object, facing the viewer,
  /// while the object's light is on; it stands on its parent's origin (1.55 m tall without a parent).
  StandingShadow,
  /// A body of `silhouette` with a face around `eyes[0]`, facing the viewer, while that object is
  /// active with an enabled light. Upright: the body in this look, the face in the eyes object's own
  /// Look if it has one; the other silhouettes have their own colours.
  Looming,
  /// A flat mark on the floor, `size.x` by `size.z` times the object's scale, in this look's colour.
  FloorMark,
  // Furniture, front +Z, drawn inside each box collider, or once inside the box `center`/`size` when
  // the shape is None; in this look, with parts of their own colours where the piece needs them.
  /// A frame on corner posts with bars all round, the front rail lower, a pad inside.
  BarredFrame,
  /// A body open at its front (+Z): back, sides, top, bottom and a dark plinth.
  OpenFrontBox,
  /// A panel with a handle by the edge away from the object's origin (its hinge), in the surface of
  /// its parent's Look: the child that a hinged animation swings.
  HandledPanel,
  /// A seat with a back, arms and two pairs of cushions.
  CushionedSeat,
  /// A low stand, on it at the back a dark case with a faintly glowing screen towards +Z.
  ScreenOnStand,
  /// A box open at the top, water standing in it.
  OpenTopBox,
  /// Panes on a wall, +Z into the room: the night sky behind them, a frame with cross bars, a sill
  /// and a curtain drawn to each side.
  CurtainedPanes,
  /// A framed canvas hanging on a wall, +Z into the room.
  FramedCanvas,
  /// A mat on the floor: a border, its field and a middle, each layer a little thicker.
  LayeredMat,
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
struct EnumTraits<Silhouette> {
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
  /// Standing and looming figures: the body around the head.
  Silhouette silhouette = Silhouette::Upright;
  /// Seated figures: names of the object's Animator bools that set the pose ("" never does).
  std::string laughingWhile, restingWhile, wailingWhile;
};

/// Registers Look with its fields; called with the other media types.
void registerLookType(TypeRegistry& registry);

}  // namespace nn
