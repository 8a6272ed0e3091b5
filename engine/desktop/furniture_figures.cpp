/*
 * Builds furniture out of boxes, cylinders and spheres fitted to a given box. buildFurniture picks
 * a builder by figure; the builder works in the box's own frame, with the middle at 0 and +z as
 * the front, and the Parts helpers turn and move each piece into the world and append it to the
 * caller's list. Thicknesses are mostly a fixed size capped by a fraction of the half extents, so
 * small boxes keep their proportions. Neighbouring parts often differ slightly in depth so that
 * their faces do not coincide.
 */
#include "engine/desktop/furniture_figures.h"

#include <algorithm>
#include <cmath>

#include "engine/desktop/scene_figures.h"
#include "engine/media/look.h"

namespace nn::gfx {
namespace {

const SurfaceLook kMattress = partLook({0.88f, 0.92f, 1.0f, 1}, {0.04f, 0.05f, 0.07f, 1}, "fabric", 6);
const SurfaceLook kMetal = partLook({0.75f, 0.72f, 0.65f, 1}, {0.08f, 0.07f, 0.05f, 1});
const SurfaceLook kPlinth = partLook({0.12f, 0.1f, 0.08f, 1});
const SurfaceLook kCase = partLook({0.06f, 0.06f, 0.07f, 1});
const SurfaceLook kScreen = partLook({0.1f, 0.14f, 0.2f, 1}, {0.05f, 0.08f, 0.12f, 1});
const SurfaceLook kNight = partLook({0.03f, 0.05f, 0.12f, 1}, {0.02f, 0.04f, 0.1f, 1});
const SurfaceLook kMoon = partLook({0.9f, 0.9f, 0.8f, 1}, {0.55f, 0.55f, 0.48f, 1});
const SurfaceLook kFrame = partLook({0.85f, 0.82f, 0.75f, 1}, {0.02f, 0.02f, 0.02f, 1}, "wood", 2);
const SurfaceLook kCurtain = partLook({0.55f, 0.12f, 0.16f, 1}, {0.02f, 0.0f, 0.0f, 1}, "fabric", 3);
const SurfaceLook kGilt = partLook({0.7f, 0.52f, 0.2f, 1}, {0.05f, 0.03f, 0.0f, 1}, "wood", 2);
const SurfaceLook kCanvasSky = partLook({0.3f, 0.42f, 0.55f, 1});
const SurfaceLook kCanvasHill = partLook({0.25f, 0.4f, 0.2f, 1});
const SurfaceLook kCanvasSun = partLook({0.95f, 0.8f, 0.4f, 1}, {0.1f, 0.08f, 0.02f, 1});
const SurfaceLook kWater = partLook({0.25f, 0.4f, 0.45f, 1}, {0.03f, 0.06f, 0.08f, 1});

// Parts in the box's frame: the box's middle at 0, half extents h.
struct Parts {
  // Both are references, so a Parts must not outlive the call that made it.
  const FurnitureBox& box;
  std::vector<Shape>& out;
  // Reads `box`, so it must stay declared after it.
  Vec3 h{box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f};

  // `c` is the offset from the box's middle and `s` the full size, not half extents.
  void block(Vec3 c, Vec3 s, const SurfaceLook& l) {
    out.push_back(makeShape(MeshKind::Box, box.centre + box.rot * c, box.rot, s, l));
  }
  // A box between two corners.
  void span(Vec3 a, Vec3 b, const SurfaceLook& l) {
    // The absolute values allow corners in either order, which lets callers mirror a part by a
    // sign: x from -1 to -0.9 and x from 1 to 0.9 both give a width of 0.1.
    block((a + b) * 0.5f, {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)}, l);
  }
  // The length runs along y until `turn` is applied, and `turn` acts in the box's frame, before
  // the box's own rotation.
  void rod(Vec3 c, float d, float len, const SurfaceLook& l, Quat turn = {}) {
    out.push_back(makeShape(MeshKind::Cylinder, box.centre + box.rot * c, box.rot * turn, {d, len, d}, l));
  }
  void ball(Vec3 c, float d, const SurfaceLook& l) {
    out.push_back(makeShape(MeshKind::Sphere, box.centre + box.rot * c, box.rot, {d, d, d}, l));
  }
};

void barredFrame(Parts& p, const SurfaceLook& own) {
  const Vec3 h = p.h;
  // Half extents of 0.6, 0.5 and 0.35 give the full 0.06 post; a half depth of 0.1 would cut it to
  // 0.02.
  const float post = std::min({0.06f, h.x * 0.2f, h.y * 0.2f, h.z * 0.2f}), bar = post * 0.45f;
  // Heights of rail centres: with h.y = 0.5 the bottom rail is at -0.1, the lowered front rail at
  // 0.22 and the others at 0.47.
  const float bottom = -h.y + h.y * 0.8f, top = h.y - post * 0.5f, lowTop = -h.y + 2 * h.y * 0.72f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      p.block({sx * (h.x - post * 0.5f), 0, sz * (h.z - post * 0.5f)}, {post, 2 * h.y, post}, own);
  // Rails: the front one lower, so the baby can be lifted in.
  for (float sz : {-1.0f, 1.0f}) {
    const float railTop = sz > 0 ? lowTop : top;
    p.block({0, railTop, sz * (h.z - post * 0.5f)}, {2 * h.x - 2 * post, post, post}, own);
    p.block({0, bottom, sz * (h.z - post * 0.5f)}, {2 * h.x - 2 * post, post, post}, own);
    // Five bars at the inner sixths of the width, every 0.2 for a width of 1.2; the two ends
    // belong to the posts.
    for (int i = 1; i <= 5; ++i) {
      const float x = -h.x + 2 * h.x * static_cast<float>(i) / 6;
      p.rod({x, (bottom + railTop) * 0.5f, sz * (h.z - post * 0.5f)}, bar, railTop - bottom, own);
    }
  }
  for (float sx : {-1.0f, 1.0f}) {
    p.block({sx * (h.x - post * 0.5f), top, 0}, {post, post, 2 * h.z - 2 * post}, own);
    for (int i = 1; i <= 2; ++i) {
      const float z = -h.z + 2 * h.z * static_cast<float>(i) / 3;
      p.rod({sx * (h.x - post * 0.5f), (bottom + top) * 0.5f, z}, bar, top - bottom, own);
    }
  }
  // Centred one post above the bottom rails and 1.5 posts thick, so its underside lies a quarter
  // post above their centre line.
  p.block({0, bottom + post, 0}, {2 * h.x - 2 * post, post * 1.5f, 2 * h.z - 2 * post}, kMattress);
}

void openFrontBox(Parts& p, const SurfaceLook& own) {
  // Five parts: seen closed, only its sides and top show round the door, and opened, the dark back.
  const Vec3 h = p.h;
  const float t = std::min({0.03f, h.x * 0.2f, h.y * 0.2f, h.z * 0.2f});
  const float plinth = std::min(0.08f, h.y * 0.15f);
  // Fitted between the sides, below the top and above the plinth, so these panels meet without
  // overlapping. Nothing is built at +z, which leaves the front open.
  p.span({-h.x + t, -h.y + plinth, -h.z}, {h.x - t, h.y - t, -h.z + t}, shaded(own, 0.6f));  // back
  for (float sx : {-1.0f, 1.0f}) p.span({sx * h.x, -h.y, -h.z}, {sx * (h.x - t), h.y, h.z}, own);
  p.span({-h.x + t, h.y - t, -h.z}, {h.x - t, h.y, h.z}, own);
  p.span({-h.x + t, -h.y, -h.z}, {h.x - t, -h.y + plinth, h.z}, kPlinth);  // plinth and bottom in one
}

void handledPanel(Parts& p, const SurfaceLook& own) {
  const Vec3 h = p.h;
  // The handle by the edge away from the hinge, at hand height on tall doors.
  const float knob =
      std::min({std::clamp(std::min(h.x, h.y) * 0.18f, 0.02f, 0.05f), h.x * 0.3f, h.y * 0.6f, h.z * 0.8f});
  // The panel gives up the knob's diameter in depth so that both fit the box. For half extents
  // 0.45, 1 and 0.05 the knob is 0.04, the panel ends at z = 0.01 and the knob fills the rest up
  // to 0.05.
  const float face = h.z - knob, inset = std::min(h.x, h.y) * 0.18f;
  p.span({-h.x, -h.y, -h.z}, {h.x, h.y, face}, own);
  // Panels taller than 1.2 carry the knob at mid height, lower ones three quarters of the way up.
  const float y = h.y > 0.6f ? 0.0f : h.y * 0.5f;
  // The larger of inset and knob keeps the ball from reaching past the panel's edge.
  p.ball({h.x - std::max(inset, knob) * 0.5f, y, face + knob * 0.5f}, knob, kMetal);
}

void cushionedSeat(Parts& p, const SurfaceLook& own) {
  const Vec3 h = p.h;
  const float arm = std::min(0.2f, h.x * 0.2f), backD = std::min(0.22f, h.z * 0.5f);
  // Measured from the floor: for h.y = 0.4 the seat's top is at -0.04 and the arms' top at 0.144.
  const float seatY = -h.y + 2 * h.y * 0.45f, armY = -h.y + 2 * h.y * 0.68f;
  const float cushion = h.y * 0.17f, gap = h.x * 0.01f;
  // The base stops one cushion thickness below the seat, where the cushions then rest.
  p.span({-h.x + arm, -h.y, -h.z + backD}, {h.x - arm, seatY - cushion, h.z}, own);
  p.span({-h.x, -h.y, -h.z}, {h.x, h.y, -h.z + backD}, own);
  for (float sx : {-1.0f, 1.0f}) p.span({sx * h.x, -h.y, -h.z}, {sx * (h.x - arm), armY, h.z}, shaded(own, 0.9f));
  const float w = h.x - arm;
  const SurfaceLook soft = shaded(own, 1.2f);
  // One cushion on each side, with twice `gap` between them and their fronts set back by `gap`
  // from the base's.
  for (float sx : {-1.0f, 1.0f}) p.span({sx * gap, seatY - cushion, -h.z + backD}, {sx * w, seatY, h.z - gap}, soft);
}

void screenOnStand(Parts& p, const SurfaceLook& own) {
  const Vec3 h = p.h;
  // A low cabinet below, the set standing on it at the back.
  const float standTop = -h.y + 2 * h.y * 0.46f, foot = h.y * 0.1f, rim = std::min(h.x, h.y) * 0.06f;
  p.span({-h.x, -h.y, -h.z}, {h.x, standTop, h.z}, own);
  const float caseD = std::min(0.1f, h.z), w = h.x * 0.75f;
  // The case takes 95% of the set's depth and the screen the last 5%, so the screen stands out
  // from the case: 0.095 and 0.005 for a depth of 0.1.
  const float z0 = -h.z, z1 = z0 + caseD * 0.95f;
  p.span({-w, standTop + foot, z0}, {w, h.y, z1}, kCase);
  p.span({-w + rim, standTop + foot + rim, z1}, {w - rim, h.y - rim, z0 + caseD}, kScreen);
}

void openTopBox(Parts& p, const SurfaceLook& own) {
  const Vec3 h = p.h;
  const float t = std::min({0.06f, h.x * 0.15f, h.y * 0.3f, h.z * 0.15f});
  p.span({-h.x, -h.y, -h.z}, {h.x, -h.y + t, h.z}, own);
  for (float s : {-1.0f, 1.0f}) {
    p.span({s * h.x, -h.y, -h.z}, {s * (h.x - t), h.y, h.z}, own);
    // Shortened by the wall thickness at both ends to fit between the side walls.
    p.span({-h.x + t, -h.y, s * h.z}, {h.x - t, h.y, s * (h.z - t)}, own);
  }
  // The surface lies at 60% of the box's height: 0.2 of the half height above the middle.
  p.span({-h.x + t, -h.y + t, -h.z + t}, {h.x - t, h.y * 0.2f, h.z - t}, kWater);
}

void curtainedPanes(Parts& p) {
  const Vec3 h = p.h;
  const float f = std::min({0.06f, h.x * 0.1f, h.y * 0.1f}), d = 2 * h.z;
  const float pane = 0.6f;  // of the box: the rest is the curtains' and the sill's
  // The sill and the curtains reach `f` beyond the panes; as `f` is at most a tenth of h.y, they
  // end within 0.95 of it.
  const float wx = h.x * pane, wy = std::min(h.y * 0.85f, h.y - f);
  // The frame is one plate behind the night, the glass a little in front of it and smaller.
  const float back = -h.z, glass = back + d * 0.05f;
  p.span({-wx, -wy, back}, {wx, wy, back + d * 0.04f}, kFrame);
  // Slightly deeper than the frame plate, so it shows in front: for a depth of 0.2 the plate is
  // 0.008 thick and the night 0.01.
  p.span({-wx + f, -wy + f, back}, {wx - f, wy - f, glass}, kNight);
  // Turned by 90 about x so the cylinder's flat end faces the front; its centre lies half its
  // thickness before the glass, so its back just touches it.
  p.rod({wx * 0.5f, wy * 0.5f, glass + d * 0.01f}, std::min(wx, wy) * 0.3f, d * 0.02f, kMoon, Quat::euler({90, 0, 0}));
  p.span({-f * 0.4f, -wy, back}, {f * 0.4f, wy, back + d * 0.25f}, kFrame);
  p.span({-wx, -f * 0.4f, back}, {wx, f * 0.4f, back + d * 0.25f}, kFrame);
  p.span({-wx - f, -wy - f, back}, {wx + f, -wy, h.z}, kFrame);  // the sill
  // Curtains drawn aside.
  for (float s : {-1.0f, 1.0f})
    p.span({s * (wx - f * 1.5f), -wy - f, back + d * 0.55f}, {s * h.x, wy + f, back + d * 0.85f}, kCurtain);
}

void framedCanvas(Parts& p) {
  const Vec3 h = p.h;
  const float f = std::min(h.x, h.y) * 0.15f;
  const float back = -h.z, front = back + 2 * h.z;
  p.span({-h.x, -h.y, back}, {h.x, h.y, back + 2 * h.z * 0.6f}, kGilt);
  // Runs the full depth while the gilt stops at 60%, so the canvas stands out from its frame.
  p.span({-h.x + f, -h.y + f, back}, {h.x - f, h.y - f, front}, kCanvasSky);
  p.span({-h.x + f, -h.y + f, front - 0.001f}, {h.x - f, -h.y + f + (h.y - f) * 0.8f, front}, kCanvasHill);
  p.rod({h.x * 0.35f, h.y * 0.35f, front - h.z * 0.05f}, std::min(h.x, h.y) * 0.2f, h.z * 0.1f, kCanvasSun,
        Quat::euler({90, 0, 0}));
}

void layeredMat(Parts& p, const SurfaceLook& own) {
  // Two thin layers, the inner one a little higher, so that no two tops share a plane.
  const Vec3 h = p.h;
  const float border = std::min(h.x, h.z) * 0.12f;
  // The outer layer ends at the middle of the height, and the inner one below rises to the full
  // height.
  p.span({-h.x, -h.y, -h.z}, {h.x, 0, h.z}, shaded(own, 0.55f));
  p.span({-h.x + border, -h.y, -h.z + border}, {h.x - border, h.y, h.z - border}, own);
}

}  // namespace

// Keep this list in step with the switch in buildFurniture: a figure named only here would count
// as furniture yet add no shapes.
bool isFurniture(Figure figure) {
  switch (figure) {
    case Figure::BarredFrame:
    case Figure::OpenFrontBox:
    case Figure::HandledPanel:
    case Figure::CushionedSeat:
    case Figure::ScreenOnStand:
    case Figure::OpenTopBox:
    case Figure::CurtainedPanes:
    case Figure::FramedCanvas:
    case Figure::LayeredMat:
      return true;
    default:
      return false;
  }
}

// Appends to `out` without clearing it, and adds nothing for other figures. The curtained panes
// and the framed canvas use fixed looks and ignore `own`.
void buildFurniture(Figure figure, const FurnitureBox& box, const SurfaceLook& own, std::vector<Shape>& out) {
  Parts p{box, out};
  switch (figure) {
    case Figure::BarredFrame:
      return barredFrame(p, own);
    case Figure::OpenFrontBox:
      return openFrontBox(p, own);
    case Figure::HandledPanel:
      return handledPanel(p, own);
    case Figure::CushionedSeat:
      return cushionedSeat(p, own);
    case Figure::ScreenOnStand:
      return screenOnStand(p, own);
    case Figure::OpenTopBox:
      return openTopBox(p, own);
    case Figure::CurtainedPanes:
      return curtainedPanes(p);
    case Figure::FramedCanvas:
      return framedCanvas(p);
    case Figure::LayeredMat:
      return layeredMat(p, own);
    default:
      return;
  }
}

}  // namespace nn::gfx
