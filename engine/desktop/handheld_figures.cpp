#include "engine/desktop/handheld_figures.h"

#include <algorithm>
#include <cmath>

#include "engine/desktop/scene_figures.h"
#include "engine/media/look.h"

namespace nn::gfx {
namespace {

const SurfaceLook kFlaskBody = partLook({0.93f, 0.93f, 0.88f, 1}, {0.10f, 0.10f, 0.09f, 1});
const SurfaceLook kFlaskCap = partLook({0.95f, 0.62f, 0.25f, 1}, {0.12f, 0.07f, 0.02f, 1});
const SurfaceLook kHandle = partLook({0.45f, 0.28f, 0.15f, 1}, {0, 0, 0, 1}, "wood", 4);
const SurfaceLook kBlade = partLook({0.70f, 0.76f, 0.85f, 1}, {0.10f, 0.22f, 0.45f, 1});
const SurfaceLook kBrass = partLook({0.95f, 0.75f, 0.30f, 1}, {0.28f, 0.20f, 0.05f, 1});
const SurfaceLook kTeat = partLook({0.96f, 0.84f, 0.58f, 1}, {0.10f, 0.08f, 0.04f, 1});
const SurfaceLook kTab = partLook({0.55f, 0.75f, 0.95f, 1}, {0.05f, 0.07f, 0.10f, 1});

// Parts in the box's frame: its middle at 0, s its extents.
struct Parts {
  const FurnitureBox& box;
  std::vector<Shape>& out;
  Vec3 s = box.size;

  void add(MeshKind mesh, Vec3 c, Quat turn, Vec3 size, const SurfaceLook& l) {
    out.push_back(makeShape(mesh, box.centre + box.rot * c, box.rot * turn, size, l));
  }
  void block(Vec3 c, Vec3 size, const SurfaceLook& l) { add(MeshKind::Box, c, {}, size, l); }
};

// Cylinders stand along Y; these turn them to lie along Z or X.
const Quat kAlongZ = Quat::euler({90, 0, 0});
const Quat kAlongX = Quat::euler({0, 0, 90});

void cappedCylinder(Parts& p) {
  const Vec3 s = p.s;
  const float d = std::min(s.x, s.z), bottom = -s.y * 0.5f, body = s.y * 0.75f;
  p.add(MeshKind::Cylinder, {0, bottom + body * 0.5f, 0}, {}, {d, body, d}, kFlaskBody);
  p.add(MeshKind::Cylinder, {0, bottom + body + s.y * 0.06f, 0}, {}, {d * 0.7f, s.y * 0.12f, d * 0.7f}, kFlaskCap);
  p.add(MeshKind::Sphere, {0, bottom + body + s.y * 0.16f, 0}, {}, Vec3{1, 1, 1} * (d * 0.45f), kFlaskCap);
}

void handleAndBlade(Parts& p) {
  const Vec3 s = p.s;
  p.add(MeshKind::Cylinder, {0, 0, -s.z * 0.08f}, kAlongZ, {s.y * 0.7f, s.z * 0.84f, s.y * 0.7f}, kHandle);
  p.block({s.x * 0.2f, 0, s.z * 0.36f}, {s.x * 0.6f, s.y * 0.45f, s.z * 0.22f}, kBlade);
}

void ringAndShaft(Parts& p) {
  const Vec3 s = p.s;
  const float d = std::min(s.z, s.x * 0.45f);
  p.add(MeshKind::Cylinder, {-s.x * 0.5f + d * 0.5f, 0, 0}, {}, {d, s.y * 0.6f, d}, kBrass);
  p.block({d * 0.5f, 0, 0}, {s.x - d, s.y * 0.5f, s.z * 0.22f}, kBrass);
  p.block({s.x * 0.4f, 0, s.z * 0.2f}, {s.x * 0.12f, s.y * 0.5f, s.z * 0.35f}, kBrass);
}

// An upright oval shield across the middle, a teat behind it, a knob before it and a ring lying flat
// at the front: the ring is what reads from above, where the player sees it on a table.
void shieldRingAndTeat(Parts& p, const SurfaceLook& own) {
  const Vec3 s = p.s;
  p.add(MeshKind::Cylinder, {0, 0, -s.z * 0.05f}, kAlongZ, {s.x * 0.95f, s.z * 0.1f, s.y * 0.95f}, own);
  // The teat: a neck and a bulb at the back end.
  const float bulb = std::min({s.y * 0.6f, s.x * 0.35f, s.z * 0.3f});
  const float bulbZ = -s.z * 0.5f + bulb * 0.5f, neckFrom = -s.z * 0.1f;
  p.add(MeshKind::Cylinder, {0, 0, (neckFrom + bulbZ) * 0.5f}, kAlongZ, {bulb * 0.55f, neckFrom - bulbZ, bulb * 0.55f},
        kTeat);
  p.add(MeshKind::Sphere, {0, 0, bulbZ}, {}, Vec3{1, 1, 1} * bulb, kTeat);
  // The ring, six flat links round its centre; its corners stay within radius r.
  const float r = std::min(s.x * 0.3f, s.z * 0.2f), apothem = r * 0.7f, link = r * 0.3f;
  const float ringZ = s.z * 0.5f - r;
  for (int i = 0; i < 6; ++i) {
    const float deg = 60.0f * static_cast<float>(i), rad = deg * 3.14159265f / 180.0f;
    const Vec3 at{apothem * std::sin(rad), 0, ringZ + apothem * std::cos(rad)};
    p.add(MeshKind::Box, at, Quat::euler({0, deg, 0}), {apothem * 1.155f, s.y * 0.3f, link}, own);
  }
  // The knob joins the shield to the ring's back link.
  const float knob = std::min(s.y * 0.4f, s.x * 0.15f), knobTo = ringZ - apothem;
  p.add(MeshKind::Cylinder, {0, 0, knobTo * 0.5f}, kAlongZ, {knob, knobTo, knob}, shaded(own, 1.1f));
}

// A soft pad, its back half folded over it, a tab out at each side and a band along its front edge.
void foldedPadWithTabs(Parts& p, const SurfaceLook& own) {
  const Vec3 s = p.s;
  p.block({0, -s.y * 0.2f, 0}, {s.x * 0.7f, s.y * 0.6f, s.z}, own);
  // Rounded long edges, so it reads soft rather than a slab.
  const float roll = std::min(s.y * 0.6f, s.x * 0.14f);
  for (float side : {-1.0f, 1.0f})
    p.add(MeshKind::Cylinder, {side * s.x * 0.35f, -s.y * 0.5f + roll * 0.5f, 0}, kAlongZ, {roll, s.z * 0.96f, roll},
          shaded(own, 0.92f));
  // The fold: the flap on top and its rounded front edge.
  p.block({0, s.y * 0.275f, s.z * 0.23f}, {s.x * 0.62f, s.y * 0.35f, s.z * 0.5f}, shaded(own, 0.97f));
  const float edge = std::min(s.y * 0.35f, s.z * 0.1f);
  p.add(MeshKind::Cylinder, {0, s.y * 0.1f + edge * 0.5f, -s.z * 0.02f + edge * 0.5f}, kAlongX,
        {edge, s.x * 0.62f, edge}, shaded(own, 0.97f));
  for (float side : {-1.0f, 1.0f})
    p.block({side * s.x * 0.425f, s.y * 0.1f, s.z * 0.3f}, {s.x * 0.15f, s.y * 0.25f, s.z * 0.3f}, kTab);
  p.block({0, s.y * 0.14f, -s.z * 0.38f}, {s.x * 0.6f, s.y * 0.08f, s.z * 0.12f}, kTab);
}

}  // namespace

bool isHandheld(Figure f) {
  return f == Figure::CappedCylinder || f == Figure::HandleAndBlade || f == Figure::RingAndShaft ||
         f == Figure::ShieldRingAndTeat || f == Figure::FoldedPadWithTabs;
}

bool buildInBox(Figure figure, const FurnitureBox& box, const SurfaceLook& own, std::vector<Shape>& out) {
  if (isFurniture(figure)) {
    buildFurniture(figure, box, own, out);
    return true;
  }
  Parts p{box, out};
  switch (figure) {
    case Figure::CappedCylinder:
      cappedCylinder(p);
      return true;
    case Figure::HandleAndBlade:
      // The handle runs along Z, so the box must be longer that way.
      if (box.size.z < box.size.x) return false;
      handleAndBlade(p);
      return true;
    case Figure::RingAndShaft:
      ringAndShaft(p);
      return true;
    case Figure::ShieldRingAndTeat:
      shieldRingAndTeat(p, own);
      return true;
    case Figure::FoldedPadWithTabs:
      foldedPadWithTabs(p, own);
      return true;
    default:
      return false;
  }
}

}  // namespace nn::gfx
