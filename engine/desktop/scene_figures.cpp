/*
 * Turns a description of a seated or standing figure into a list of simple shapes: spheres, boxes,
 * cylinders and capsules with a surface each. Builder holds a frame (the body, the head, the
 * accessory), takes positions in that frame and appends world-space shapes through makeShape. The
 * seated figure is built body first, then the head, whose final place and turn the face and eyes
 * depend on; the standing one hangs entirely from its head. Shapes are added to the caller's list
 * without clearing it, and nothing is remembered between calls: movement comes from the figure's
 * time alone.
 */
#include "engine/desktop/scene_figures.h"

#include <algorithm>
#include <cmath>

#include "engine/media/look.h"

namespace nn::gfx {
namespace {

// The seated figure and its wrong twin.
const SurfaceLook kClothes = partLook({0.62f, 0.76f, 0.95f, 1}, {0.04f, 0.05f, 0.07f, 1}, "fabric", 6);
const SurfaceLook kSkin = partLook({0.96f, 0.76f, 0.64f, 1}, {0.06f, 0.04f, 0.03f, 1});
// Also the lower lip of the laughing mouth.
const SurfaceLook kCheek = partLook({0.98f, 0.55f, 0.55f, 1}, {0.06f, 0.02f, 0.02f, 1});
const SurfaceLook kHair = partLook({0.45f, 0.3f, 0.16f, 1});
const SurfaceLook kDarkEye = partLook({0.03f, 0.03f, 0.04f, 1});
// Also colours the flushed cheeks of the wailing pose.
const SurfaceLook kMouth = partLook({0.35f, 0.06f, 0.08f, 1});
// Also serves as the glint in an open eye.
const SurfaceLook kTear = partLook({0.6f, 0.8f, 1.0f, 1}, {0.2f, 0.3f, 0.45f, 1});
const SurfaceLook kSicklyClothes = partLook({0.30f, 0.33f, 0.26f, 1}, {0.05f, 0.0f, 0.0f, 1}, "fabric", 6);
const SurfaceLook kSicklySkin = partLook({0.50f, 0.56f, 0.46f, 1}, {0.03f, 0.02f, 0.02f, 1});
const SurfaceLook kBruise = partLook({0.25f, 0.2f, 0.28f, 1});
// Near black, so that a shape lying on the surface reads as a hole: open mouths, and the narrow
// eyes of the tall figure.
const SurfaceLook kGape = partLook({0.02f, 0.0f, 0.0f, 1});
// The glow is about as strong as the colour itself, so the eyes do not depend on the scene's light
// to show.
const SurfaceLook kRedEye = partLook({1.0f, 0.15f, 0.1f, 1}, {1.0f, 0.12f, 0.05f, 1});
const SurfaceLook kAccessory = partLook({0.95f, 0.45f, 0.6f, 1}, {0.1f, 0.03f, 0.05f, 1});
// The silhouettes' own colours.
const SurfaceLook kGreySkin = partLook({0.32f, 0.34f, 0.3f, 1}, {0.02f, 0.02f, 0.02f, 1});
const SurfaceLook kBurlap = partLook({0.62f, 0.5f, 0.32f, 1}, {0.03f, 0.02f, 0.0f, 1}, "fabric", 3);
const SurfaceLook kStraw = partLook({0.85f, 0.72f, 0.3f, 1}, {0.05f, 0.04f, 0.0f, 1});
const SurfaceLook kHat = partLook({0.16f, 0.12f, 0.08f, 1}, {0, 0, 0, 1}, "fabric", 2);
const SurfaceLook kCoat = partLook({0.22f, 0.2f, 0.16f, 1}, {0, 0, 0, 1}, "fabric", 3);
const SurfaceLook kPole = partLook({0.35f, 0.24f, 0.14f, 1}, {0, 0, 0, 1}, "wood", 2);
const SurfaceLook kOrangeEye = partLook({1.0f, 0.55f, 0.1f, 1}, {1.0f, 0.45f, 0.05f, 1});
const SurfaceLook kSuit = partLook({0.03f, 0.03f, 0.035f, 1});
const SurfaceLook kShirt = partLook({0.85f, 0.85f, 0.85f, 1});
const SurfaceLook kTie = partLook({0.5f, 0.02f, 0.02f, 1});
const SurfaceLook kBlankFace = partLook({0.92f, 0.92f, 0.9f, 1}, {0.12f, 0.12f, 0.12f, 1});
const SurfaceLook kBark = partLook({0.18f, 0.12f, 0.09f, 1}, {0.02f, 0.0f, 0.0f, 1}, "wood", 3);
const SurfaceLook kBone = partLook({0.55f, 0.5f, 0.42f, 1}, {0.03f, 0.03f, 0.02f, 1});

constexpr Vec3 kUp{0, 1, 0};

// Turns +Y towards `dir` (unit length).
Quat alongY(Vec3 dir) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  const float c = std::clamp(dot(kUp, dir), -1.0f, 1.0f);
  const Vec3 axis = cross(kUp, dir);
  const float len = length(axis);
  // Parallel to up there is no axis to turn about: straight up needs no turn, and straight down
  // takes a half turn about X.
  if (len < 1e-5f) return c > 0 ? Quat{} : Quat::axisAngle({1, 0, 0}, 180);
  // The cross product's length is the sine of the angle, so it is divided out to get a unit axis.
  // For +X the axis is -Z and the angle 90 degrees.
  return Quat::axisAngle(axis * (1 / len), std::acos(c) / kDegToRad);
}

// Parts placed in one frame: `at` maps the frame's coordinates to the world.
struct Builder {
  // Held by reference: the list must outlive the builder, and several builders can append to the
  // same one.
  std::vector<Shape>& out;
  Vec3 origin;
  Quat rot;

  Vec3 at(Vec3 local) const { return origin + rot * local; }

  void part(MeshKind mesh, Vec3 local, Vec3 size, const SurfaceLook& l, Quat turn = {}) {
    // The part's own turn applies first and the frame's after it, so a tilt given here follows the
    // body or head it belongs to.
    out.push_back(makeShape(mesh, at(local), rot * turn, size, l));
  }
  void ball(Vec3 local, float diameter, const SurfaceLook& l) {
    // Takes a diameter, whereas limb takes a radius.
    part(MeshKind::Sphere, local, {diameter, diameter, diameter}, l);
  }
  void blob(Vec3 local, Vec3 size, const SurfaceLook& l, Quat turn = {}) {
    part(MeshKind::Sphere, local, size, l, turn);
  }
  void block(Vec3 local, Vec3 size, const SurfaceLook& l, Quat turn = {}) { part(MeshKind::Box, local, size, l, turn); }
  // A capsule from a to b (frame coordinates).
  void limb(Vec3 a, Vec3 b, float radius, const SurfaceLook& l) {
    const Vec3 d = b - a;
    const float len = length(d);
    // Two points that coincide give no direction; the capsule then stands upright, and with a
    // height of one diameter it is simply a ball.
    const Vec3 dir = len > 1e-6f ? d * (1 / len) : kUp;
    // The height counts both round caps, so a and b are the centres of the caps and the shape
    // reaches one radius past each. Points 0.4 apart with radius 0.1 give a height of 0.6.
    const float h = std::max(len + 2 * radius, 2 * radius);
    out.push_back(makeShape(MeshKind::Capsule, at((a + b) * 0.5f), rot * alongY(dir), {2 * radius, h, 2 * radius}, l));
  }
  // Two segments through a joint, with a knuckle at the end.
  void jointed(Vec3 a, Vec3 joint, Vec3 end, float radius, const SurfaceLook& l) {
    limb(a, joint, radius, l);
    // Both segments have a cap centred on the joint, so the bend shows no gap; the second is a
    // little thinner.
    limb(joint, end, radius * 0.85f, l);
  }
};

// The face of a seated figure, in the head's frame (+Z out of the face, radius r).
void face(Builder& h, float r, const SeatedFigure& f, const SurfaceLook& skin) {
  // Distances are multiples of r, so the face grows with the head. Features are centred close to
  // the surface and half sunk in it: the awake mouth at (0, -0.42, 0.9) lies about 0.99 r from the
  // centre.
  const bool wrong = f.wrong;
  for (float side : {-1.0f, 1.0f}) h.ball({side * 0.95f * r, 0, 0}, 0.3f * r, skin);  // ears
  if (!wrong) h.ball({0.15f * r, 0.92f * r, 0.25f * r}, 0.32f * r, kHair);            // the curl on top
  const SeatedPose pose = f.pose;
  if (wrong) {
    // A mouth gaping far too wide, bruised hollows round the eyes.
    h.blob({0, -0.42f * r, 0.86f * r}, {0.42f * r, 0.55f * r, 0.18f * r}, kGape);
    for (float side : {-1.0f, 1.0f})
      h.blob({side * 0.38f * r, 0.12f * r, 0.82f * r}, {0.4f * r, 0.34f * r, 0.14f * r}, kBruise);
    // The wrong face is the same in every pose, so the pose is not looked at.
    return;
  }
  if (pose != SeatedPose::Resting)
    for (float side : {-1.0f, 1.0f})
      h.ball({side * 0.55f * r, -0.22f * r, 0.76f * r}, 0.3f * r, pose == SeatedPose::Wailing ? kMouth : kCheek);
  switch (pose) {
    case SeatedPose::Awake:
      h.blob({0, -0.42f * r, 0.9f * r}, {0.22f * r, 0.08f * r, 0.08f * r}, kMouth);
      break;
    case SeatedPose::Resting:
      h.blob({0, -0.42f * r, 0.9f * r}, {0.14f * r, 0.05f * r, 0.06f * r}, kMouth);
      break;
    case SeatedPose::Wailing:
      h.blob({0, -0.45f * r, 0.86f * r}, {0.36f * r, 0.34f * r, 0.16f * r}, kGape);
      for (float side : {-1.0f, 1.0f}) {
        // A tear takes 1.25 seconds to slide from -0.05 r to -0.5 r and then starts again at the
        // top. The two sides are half a cycle apart: at time 0 the left is at the top and the
        // right halfway down. The remainder is taken in double, so a long running time does not
        // make the motion jerky.
        const float drop = static_cast<float>(std::fmod(f.time * 0.8 + (side > 0 ? 0.5 : 0.0), 1.0));
        h.ball({side * 0.42f * r, (-0.05f - 0.45f * drop) * r, 0.92f * r}, 0.13f * r, kTear);
      }
      break;
    case SeatedPose::Laughing:
      // A wide open smile.
      h.blob({0, -0.38f * r, 0.86f * r}, {0.5f * r, 0.24f * r, 0.16f * r}, kGape);
      h.blob({0, -0.46f * r, 0.9f * r}, {0.26f * r, 0.08f * r, 0.08f * r}, kCheek);
      break;
  }
}

// Eyes at their places: open, shut (a lid line), squeezed shut or smiling shut.
void eyes(std::vector<Shape>& out, const SeatedFigure& f, Quat headRot, float r) {
  // The origin is moved to each eye in turn below; the rotation stays the head's, so lids and
  // glints tilt with it.
  Builder w{out, {}, headRot};
  const float eye = r * 0.28f;
  for (size_t i = 0; i < f.eyes.size(); ++i) {
    // The first eye is the left one, towards -X, and those after it count as right. The side
    // mirrors the glint and the slant of the lids.
    const float side = i == 0 ? -1.0f : 1.0f;
    w.origin = f.eyes[i];
    switch (f.pose) {
      case SeatedPose::Awake:
        out.push_back(makeShape(MeshKind::Sphere, f.eyes[i], headRot, {eye, eye, eye}, kDarkEye));
        w.ball({side * eye * 0.15f, eye * 0.2f, eye * 0.35f}, eye * 0.3f, kTear);  // a glint
        break;
      case SeatedPose::Resting:
        w.block({0, -eye * 0.1f, 0}, {eye * 1.3f, eye * 0.16f, eye * 0.4f}, kDarkEye);
        break;
      case SeatedPose::Wailing:
        // The opposite slants on the two sides make the pair of lids symmetrical about the nose.
        w.block({0, 0, 0}, {eye * 1.3f, eye * 0.2f, eye * 0.4f}, kDarkEye, Quat::euler({0, 0, side * 18}));
        break;
      case SeatedPose::Laughing:
        // Two short bars leaning against each other form an arch over each eye.
        for (float half : {-1.0f, 1.0f})
          w.block({half * eye * 0.3f, eye * 0.1f, 0}, {eye * 0.7f, eye * 0.18f, eye * 0.4f}, kDarkEye,
                  Quat::euler({0, 0, -half * 30}));
        break;
    }
  }
}

}  // namespace

SurfaceLook partLook(Color color, Color emission, const char* texture, float tiling) {
  // The fields are not in the order of the parameters: the texture comes before the emission.
  return {color, texture, emission, tiling};
}

SurfaceLook shaded(const SurfaceLook& l, float k) {
  SurfaceLook out = l;
  // The glow, texture and tiling are kept, and the alpha becomes 1 whatever it was. The result is
  // not clamped, so k above 1 can take a channel past 1.
  out.color = {l.color.r * k, l.color.g * k, l.color.b * k, 1};
  return out;
}

Shape makeShape(MeshKind mesh, Vec3 centre, Quat rot, Vec3 size, const SurfaceLook& l) {
  Shape s;
  s.mesh = mesh;
  // Negative sizes would mirror the mesh and turn its faces inside out.
  s.size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  // A capsule's matrix carries no size, because uneven scaling would squash its round caps; its
  // dimensions are found in s.size.
  s.model = trs(centre, rot, mesh == MeshKind::Capsule ? Vec3{1, 1, 1} : s.size);
  s.look = l;
  s.centre = centre;
  // Half the box's diagonal, so the sphere holds the shape however it is turned. A size of 2 x 2 x
  // 1 has the diagonal 3 and the radius 1.5.
  s.radius = 0.5f * length(s.size);
  return s;
}

void buildSeated(const SeatedFigure& f, std::vector<Shape>& out) {
  const Vec3 s = f.size;
  const bool wrong = f.wrong;
  const SurfaceLook& clothes = wrong ? kSicklyClothes : kClothes;
  const SurfaceLook& skin = wrong ? kSicklySkin : kSkin;
  Builder b{out, f.centre, f.rot};
  // The head comes in world coordinates; in the body's frame its height can be compared with the
  // box. Only y is used below, so a head moved sideways does not drag the torso along.
  const Vec3 headLocal = f.rot.inverse() * (f.head - f.centre);
  const float headR = 0.32f * std::min(s.x, s.y);
  // With a 1 x 1 x 1 box and the head 0.5 above its centre, headR is 0.32, bottom -0.5, top 0.34
  // and r 0.36.
  const float bottom = -s.y * 0.5f, top = headLocal.y - headR * 0.5f;
  const float r = 0.36f * std::min(s.x, s.z);
  // The body leans: back while resting, forward and down when wrong.
  const float lean = wrong ? 0.35f : f.pose == SeatedPose::Resting ? -0.12f : 0.0f;
  // The ends sit less than one radius inside bottom and top, so the torso's caps reach 0.1 r below
  // the box and 0.4 r above top, into the head. That overlap is what hides the neck.
  const Vec3 hip{0, bottom + r * 0.9f, 0}, neck{0, top - r * 0.6f, lean * r * 2};
  b.limb(hip, neck, r, clothes);
  const float shoulderY = top - r * 0.7f, sh = r * 1.05f;
  // Arms: from the shoulders to the hands the pose puts them at.
  const float wave = static_cast<float>(std::sin(f.time * 9.0)) * 0.03f;
  // In the choices below wrong is tested before the pose, so a wrong figure looks the same in
  // every pose.
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 shoulder{side * sh, shoulderY, lean * r};
    Vec3 hand;
    if (wrong)
      hand = {side * (sh + r * 0.25f), bottom - s.y * 0.15f, r * 0.6f};  // hanging past the feet
    else if (f.pose == SeatedPose::Resting)
      hand = {side * r * 0.25f, shoulderY - r * 0.6f, r * 1.15f};
    else if (f.pose == SeatedPose::Wailing)
      hand = {side * (sh + r * 0.4f), headLocal.y + headR * 0.2f, r * 0.4f};
    else if (f.pose == SeatedPose::Laughing)
      hand = {side * (sh + r * 1.1f), top + headR * 0.2f + side * wave, r * 0.5f};
    else
      hand = {side * (sh + r * 0.15f), bottom + r * 0.9f, r * 1.0f};
    b.limb(shoulder, hand, r * 0.3f, wrong ? skin : clothes);
    // Slightly wider than the sleeve (0.62 r against 0.6 r), so the hand covers the arm's rounded
    // end.
    b.ball(hand, r * 0.62f, skin);
    // Legs sit forward; resting they tuck in, wrong they splay.
    const Vec3 thigh{side * r * 0.5f, bottom + r * 0.45f, 0};
    const Vec3 foot = wrong                           ? Vec3{side * r * 1.6f, bottom + r * 0.3f, r * 1.2f}
                      : f.pose == SeatedPose::Resting ? Vec3{side * r * 0.45f, bottom + r * 0.35f, r * 1.1f}
                                                      : Vec3{side * r * 0.7f, bottom + r * 0.4f, r * 1.6f};
    b.limb(thigh, foot, r * 0.4f, clothes);
    b.blob(foot + Vec3{0, 0, r * 0.15f}, {r * 0.6f, r * 0.5f, r * 0.75f}, skin);
  }
  // The head: resting it droops to one side, wrong it lolls hard over and sinks forward.
  const float roll = wrong ? 38.0f : f.pose == SeatedPose::Resting ? 16.0f : f.pose == SeatedPose::Laughing ? -8.0f : 0;
  // The extra turn applies in the head's own frame. A roll about its Z axis leaves the face
  // pointing where the look-at pass aimed it; the wrong figure's 14 degrees of pitch do shift it.
  const Quat headRot = f.headRot * Quat::euler({wrong ? 14.0f : 0, 0, roll});
  // The offset follows the body's rotation, not the head's, so the head sinks towards the chest
  // wherever it looks. The face, the eyes and the accessory's turn use the result.
  const Vec3 headAt = f.head + (wrong ? f.rot * Vec3{0, -headR * 0.25f, headR * 0.3f} : Vec3{});
  out.push_back(makeShape(MeshKind::Sphere, headAt, headRot, {2 * headR, 2 * headR * 0.96f, 2 * headR}, skin));
  Builder h{out, headAt, headRot};
  face(h, headR, f, skin);
  // The eye objects mark directions from the head's centre: each eye sits on the head's surface, so
  // that a head drawn larger than the scene's eye spacing never swallows them.
  SeatedFigure onHead = f;
  for (Vec3& e : onHead.eyes) {
    const Vec3 d = e - headAt;
    const float len = length(d);
    // Slightly less than the radius, so the eye stays partly sunk in the skin. With headR 0.32, an
    // eye given 0.1 from the centre moves out to about 0.31. One lying on the centre itself has no
    // direction and goes to the front of the face.
    e = headAt + (len > 1e-5f ? d * (1 / len) : headRot * Vec3{0, 0, 1}) * (headR * 0.97f);
  }
  if (wrong) {
    // A pair around the first eye's place, on the face.
    const Vec3 at = onHead.eyes.empty() ? headAt + headRot * Vec3{0, 0, headR * 0.97f} : onHead.eyes.front();
    // The diameter is about 0.39 headR and the centres are 0.76 headR apart, so the two eyes never
    // touch.
    const float eye = headR * 0.28f * 1.4f;
    for (float side : {-1.0f, 1.0f})
      out.push_back(makeShape(MeshKind::Sphere, at + headRot * Vec3{side * headR * 0.38f, 0, 0}, headRot,
                              {eye, eye, eye}, kRedEye));
  } else {
    eyes(out, onHead, headRot, headR);
  }
  if (f.accessory) {
    // A pacifier-like shield with a ring.
    Builder a{out, *f.accessory, headRot};
    // The disc is thin along its own Y axis; a quarter turn about X makes its flat side face out
    // of the face.
    a.part(MeshKind::Cylinder, {0, 0, 0}, {headR * 0.5f, headR * 0.08f, headR * 0.5f}, kAccessory,
           Quat::euler({90, 0, 0}));
    a.ball({0, 0, headR * 0.1f}, headR * 0.22f, kAccessory);
  }
}

void buildStanding(const StandingFigure& f, std::vector<Shape>& out) {
  const float r = f.headRadius, H = f.height;
  // The origin is the head's centre, so heights are negative and the floor lies at -H. Widths go
  // by r and the long vertical distances by H, so a taller figure gets longer limbs and not a
  // bigger head.
  Builder b{out, f.head, f.facing};
  // At most 4 percent of the head's radius, with a cycle of about 3.7 seconds.
  const float sway = static_cast<float>(std::sin(f.time * 1.7)) * 0.04f * r;
  switch (f.silhouette) {
    case Silhouette::Upright: {
      const float body = r * 1.3f;
      // With r 0.15 and H 1.55 the capsule's top cap ends at -0.015, inside the head, so no neck
      // is needed.
      b.limb({0, -r * 1.4f, 0}, {0, -H * 0.5f, 0}, body, f.body);
      b.ball({0, 0, 0}, 2 * r, f.face);
      for (float side : {-1.0f, 1.0f}) {
        b.limb({side * body * 1.1f, -r * 1.6f, 0}, {side * body * 1.4f, -H * 0.52f, r * 0.3f + sway}, r * 0.32f,
               f.body);
        // The foot's cap centre is 0.4 r above the floor and its radius 0.45 r, so the leg ends
        // just about at floor level.
        b.limb({side * r * 0.6f, -H * 0.5f, 0}, {side * r * 0.75f, -H + r * 0.4f, 0}, r * 0.45f, f.body);
        b.ball({side * r * 0.38f, 0, r * 0.85f}, r * 0.26f, kRedEye);
      }
      break;
    }
    case Silhouette::Crawling: {
      // Its face low at the front, the body stretched back along the floor.
      const float floor = -H;
      b.blob({0, 0, 0}, {2 * r, 1.8f * r, 2.1f * r}, kGreySkin, Quat::euler({0, 0, 25}));
      b.limb({0, -r * 0.6f, -r * 1.2f}, {0, -r * 0.2f, -r * 5.5f}, r * 1.0f, kGreySkin);
      b.blob({0, -r * 0.5f, r * 0.8f}, {r * 0.9f, r * 0.7f, r * 0.4f}, kGape);
      for (float side : {-1.0f, 1.0f}) {
        b.ball({side * r * 0.42f, r * 0.2f, r * 0.9f}, r * 0.3f, kRedEye);
        // A second, smaller pair above and outside the first: four eyes in all.
        b.ball({side * r * 0.75f, r * 0.45f, r * 0.65f}, r * 0.16f, kRedEye);
        // Elbows jut above the head; hands splay on the floor in front.
        b.jointed({side * r * 1.1f, -r * 0.6f, -r * 1.6f}, {side * r * 3.0f, r * 1.2f, -r * 0.6f},
                  {side * r * 2.4f, floor + r * 0.2f, r * 1.8f + sway}, r * 0.26f, kGreySkin);
        for (float finger : {-1.0f, 0.0f, 1.0f})
          b.limb({side * r * 2.4f, floor + r * 0.2f, r * 1.8f}, {side * r * (2.4f + finger * 0.5f), floor, r * 2.7f},
                 r * 0.08f, kBone);
        b.jointed({side * r * 0.8f, -r * 0.3f, -r * 5.2f}, {side * r * 2.6f, r * 0.9f, -r * 5.0f},
                  {side * r * 2.0f, floor + r * 0.2f, -r * 6.5f}, r * 0.3f, kGreySkin);
      }
      break;
    }
    case Silhouette::Stuffed: {
      b.blob({0, 0, 0}, {2 * r, 2.3f * r, 2 * r}, kBurlap);
      const Quat tilt = Quat::euler({0, 0, 9});
      b.part(MeshKind::Cylinder, {0, r * 1.0f, 0}, {r * 4.6f, r * 0.12f, r * 4.6f}, kHat, tilt);
      b.part(MeshKind::Cylinder, {r * 0.12f, r * 1.75f, 0}, {r * 2.1f, r * 1.5f, r * 2.1f}, kHat, tilt);
      for (float side : {-1.0f, 1.0f}) b.ball({side * r * 0.42f, r * 0.25f, r * 0.88f}, r * 0.34f, kOrangeEye);
      // A stitched grin.
      b.block({0, -r * 0.45f, r * 0.92f}, {r * 1.1f, r * 0.08f, r * 0.1f}, kHat);
      for (float x : {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f})
        b.block({x * r, -r * 0.45f, r * 0.93f}, {r * 0.06f, r * 0.3f, r * 0.1f}, kHat);
      b.limb({0, -r * 1.5f, 0}, {0, -H * 0.55f, 0}, r * 1.35f, kCoat);
      // Arms tied out along the crossbar, straw bursting from the cuffs.
      const float arm = -r * 1.9f, span = r * 5.2f;
      b.limb({-span, arm, -r * 0.3f}, {span, arm, -r * 0.3f}, r * 0.12f, kPole);
      for (float side : {-1.0f, 1.0f}) {
        // The sleeve stops at 85 percent of the crossbar and droops by 0.3 r, which leaves the end
        // of the pole bare.
        b.limb({side * r * 1.2f, arm, 0}, {side * span * 0.85f, arm - r * 0.3f, 0}, r * 0.38f, kCoat);
        for (float spread : {-40.0f, 0.0f, 40.0f}) {
          const float a = spread * kDegToRad;
          // Three straws fan out from the cuff. The middle one ends at 6 r from the centre line;
          // those at 40 degrees end at about 5.8 r, half an r higher or lower. The sway moves the
          // tips only.
          b.limb({side * span * 0.85f, arm - r * 0.3f, 0},
                 {side * (span + r * 0.8f * std::cos(a)), arm - r * 0.3f + r * 0.8f * std::sin(a), sway}, r * 0.07f,
                 kStraw);
        }
      }
      // The post takes over where the coat ends, so there are no legs.
      b.limb({0, -H * 0.55f, -r * 0.3f}, {0, -H, -r * 0.3f}, r * 0.14f, kPole);
      break;
    }
    case Silhouette::Tall:
    case Silhouette::Antlered: {
      const bool antlered = f.silhouette == Silhouette::Antlered;
      // Both silhouettes share the torso and legs below; the surface and the hunch set them apart.
      const SurfaceLook& skin = antlered ? kBark : kSuit;
      // Hunched: the body hangs behind and below the head.
      const float hunch = antlered ? r * 1.4f : 0;
      b.blob({0, 0, 0}, {1.7f * r, 2.3f * r, 1.8f * r}, antlered ? kBone : kBlankFace);
      // The hunch fades downwards: 1.4 r behind the head at the neck, 0.84 r at the hips and 0.42
      // r at the feet. For the tall figure it is zero and the body hangs straight.
      const Vec3 neck{0, -r * 1.6f, -hunch}, hip{0, -H * 0.5f, -hunch * 0.6f};
      b.limb(neck, hip, r * 0.95f, skin);
      if (antlered) {
        for (float side : {-1.0f, 1.0f}) {
          // Branches out of the skull, each with two tines.
          const Vec3 root{side * r * 0.5f, r * 0.8f, -r * 0.2f}, tip{side * r * 2.6f, r * 3.4f, -r * 0.6f};
          b.limb(root, tip, r * 0.1f, kBark);
          // Tines start at points interpolated along the branch, so they stay attached if root or
          // tip is changed. This one leaves at about (1.4 r, 2 r) and rises back inwards; the next
          // leaves further out and bends down.
          b.limb(lerp(root, tip, 0.45f), {side * r * 0.9f, r * 3.0f, -r * 0.1f}, r * 0.07f, kBark);
          b.limb(lerp(root, tip, 0.7f), {side * r * 3.4f, r * 2.2f, -r * 0.4f}, r * 0.06f, kBark);
          for (float y : {0.35f, -0.05f}) b.ball({side * r * 0.32f, y * r, r * 0.84f}, r * 0.2f, kRedEye);
          // Arms reaching for the viewer, long claws first.
          const Vec3 hand{side * r * 1.3f, -r * 1.2f + sway, r * 2.6f};
          b.jointed({side * r * 1.3f, -r * 1.8f, -hunch}, {side * r * 2.4f, -r * 2.6f, r * 0.6f}, hand, r * 0.28f,
                    kBark);
          for (float finger : {-1.0f, 0.0f, 1.0f})
            b.limb(hand, hand + Vec3{finger * r * 0.4f, r * 0.3f, r * 1.0f}, r * 0.06f, kBone);
        }
        // A single eye on the centre line, below the two on each side: five in all.
        b.ball({0, -r * 0.35f, r * 0.84f}, r * 0.24f, kRedEye);
        b.blob({0, -r * 0.8f, r * 0.75f}, {r * 0.8f, r * 0.45f, r * 0.3f}, kGape);
      } else {
        // A pale blank face over a dark suit, white shirt and red tie; arms to its knees.
        b.block({0, -r * 2.2f, r * 0.82f}, {r * 0.7f, r * 1.6f, r * 0.1f}, kShirt);
        b.block({0, -r * 2.4f, r * 0.9f}, {r * 0.22f, r * 1.3f, r * 0.1f}, kTie);
        for (float side : {-1.0f, 1.0f}) {
          // The legs run from half of H to the floor, with their middle at 0.75 H, so a hand at
          // 0.78 H hangs just past the knee.
          const Vec3 hand{side * r * 1.9f, -H * 0.78f, r * 0.4f + sway};
          b.limb({side * r * 1.25f, -r * 1.9f, 0}, hand, r * 0.26f, kSuit);
          for (float finger : {-0.5f, 0.0f, 0.5f})
            b.limb(hand, hand + Vec3{side * finger * r * 0.3f, -r * 1.1f, r * 0.1f}, r * 0.05f, kBlankFace);
          // A flat dark slit on each side stands for an eye.
          b.blob({side * r * 0.36f, r * 0.15f, r * 0.8f}, {r * 0.3f, r * 0.12f, r * 0.1f}, kGape);
        }
      }
      for (float side : {-1.0f, 1.0f})
        b.limb({side * r * 0.55f, -H * 0.5f, -hunch * 0.6f}, {side * r * 0.8f, -H + r * 0.3f, -hunch * 0.3f}, r * 0.35f,
               skin);
      break;
    }
  }
}

}  // namespace nn::gfx
