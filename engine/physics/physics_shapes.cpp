// Collider validation and the compound shapes and mass frame of a body.
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/physics_internal.h"

namespace nn::physics::detail {

namespace {

// Bullet's default box margin rounds edges by this much; tiny boxes get less.
constexpr float kBoxMargin = 0.04f;

const char* shapeKindName(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box:
      return "box";
    case ShapeKind::Sphere:
      return "sphere";
    case ShapeKind::Capsule:
      return "capsule";
  }
  // Reached when the enum holds a value outside its named kinds, as it can in validateShapes,
  // whose error message still needs a name.
  return "unknown";
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// ShapeDef's height runs from tip to tip, while btCapsuleShape wants only the straight part
// between the caps. Radius 0.5 and height 2 give 1; height 0.8 would give -0.2 and is clamped to
// 0, which leaves a sphere of radius 0.5.
float capsuleCylinder(const ShapeDef& s) { return std::max(0.0f, s.height - 2 * s.radius); }

// Serves as the mass weight of a shape in buildShapes, so only the ratios between the shapes of
// one body matter.
float volume(const ShapeDef& s) {
  const float sphere = 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
  switch (s.kind) {
    case ShapeKind::Box:
      return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeKind::Sphere:
      return sphere;
    case ShapeKind::Capsule:
      return sphere + kPi * s.radius * s.radius * capsuleCylinder(s);
  }
  return 0;
}

float smallestHalfSize(const ShapeDef& s) {
  if (s.kind == ShapeKind::Box) return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
  return s.radius;
}

std::unique_ptr<btCollisionShape> makeChild(const ShapeDef& s) {
  switch (s.kind) {
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
      // The cap takes over below a half size of 0.16: a smallest half extent of 0.5 keeps 0.04,
      // one of 0.1 gets 0.025.
      box->setMargin(std::min(kBoxMargin, 0.25f * smallestHalfSize(s)));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      return std::make_unique<btCapsuleShape>(s.radius, capsuleCylinder(s));
  }
  return nullptr;
}

bool nearIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  // The inner abs is needed because q and -q are the same rotation, so w near -1 is also identity.
  // The squared length limit means an offset below 1e-6.
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1) < 1e-7f;
}

}  // namespace

// Throws std::invalid_argument at the first bad shape, so later ones go unreported.
void validateShapes(const std::vector<ShapeDef>& shapes, const char* where, uint64_t bodyUserId) {
  for (size_t i = 0; i < shapes.size(); ++i) {
    const ShapeDef& s = shapes[i];
    auto fail = [&](const std::string& what) {
      throw std::invalid_argument(
          fmt::format("{}: body {} shape {} ({}): {}", where, bodyUserId, i, shapeKindName(s.kind), what));
    };
    // Must come first: the size checks below treat whatever is not a box as having a radius.
    if (s.kind != ShapeKind::Box && s.kind != ShapeKind::Sphere && s.kind != ShapeKind::Capsule)
      fail(fmt::format("unknown shape kind {}", static_cast<int>(s.kind)));
    if (!finite(s.center)) fail("center is not a finite vector");
    if (!finite(s.rotation)) fail("rotation is not a finite quaternion");
    if (s.kind == ShapeKind::Box) {
      const Vec3 h = s.halfExtents;
      // Written as a negated comparison so that NaN, which compares false with everything, is
      // rejected; finite() then catches infinity.
      if (!(h.x > 0 && h.y > 0 && h.z > 0) || !finite(h))
        fail(fmt::format("halfExtents must be positive, got ({}, {}, {})", h.x, h.y, h.z));
    } else {
      if (!(s.radius > 0) || !std::isfinite(s.radius)) fail(fmt::format("radius must be positive, got {}", s.radius));
      if (s.kind == ShapeKind::Capsule && (!(s.height > 0) || !std::isfinite(s.height)))
        fail(fmt::format("height must be positive, got {}", s.height));
    }
  }
}

// Rebuilds from b.shapes everything derived from them. childShapes owns the children, while the
// compounds and the bare shape pointers only refer to them, so the children must outlive both.
void buildShapes(Body& b) {
  b.childShapes.clear();
  b.solidIds.clear();
  b.triggerIds.clear();
  b.solidSizes.clear();
  b.triggerSizes.clear();
  b.solidCompound.reset();
  b.triggerCompound.reset();
  b.solidShape = b.triggerShape = nullptr;

  std::vector<btTransform> solidLocal, triggerLocal;
  std::vector<btCollisionShape*> solidChildren, triggerChildren;
  std::vector<btScalar> masses;
  for (const ShapeDef& s : b.shapes) {
    b.childShapes.push_back(makeChild(s));
    const btTransform local = toBt(s.center, s.rotation.normalized());
    if (s.trigger) {
      triggerChildren.push_back(b.childShapes.back().get());
      triggerLocal.push_back(local);
      // Ids and sizes are pushed in step with the children, so index i in each list means the same
      // child of the compound.
      b.triggerIds.push_back(s.userId);
      b.triggerSizes.push_back(smallestHalfSize(s));
    } else {
      solidChildren.push_back(b.childShapes.back().get());
      solidLocal.push_back(local);
      b.solidIds.push_back(s.userId);
      b.solidSizes.push_back(smallestHalfSize(s));
      // Triggers add no weight, so they never shift the centre of mass.
      masses.push_back(volume(s));
    }
  }

  // Bullet rotates a rigid body about its origin, so the simulated object sits at the
  // centre of mass on the principal axes and the children are placed relative to that.
  btTransform principal = btTransform::getIdentity();
  b.unitInertia = {0.1f, 0.1f, 0.1f};  // a solid ball of radius 0.5 when nothing has volume
  if (b.kind == BodyKind::Static) {
    // Nothing rotates about a static frame: put it on a lone child so that child can be used bare.
    if (solidChildren.size() == 1)
      principal = solidLocal[0];
    else if (solidChildren.empty() && triggerChildren.size() == 1)
      principal = triggerLocal[0];
    // Snapping to exact identity keeps rounding noise out of comPosition and comRotation.
    if (nearIdentity(principal)) principal.setIdentity();
  } else if (!solidChildren.empty()) {
    btCompoundShape probe(false);
    float total = 0;
    for (size_t i = 0; i < solidChildren.size(); ++i) {
      probe.addChildShape(solidLocal[i], solidChildren[i]);
      total += masses[i];
    }
    // Volumes 3 and 1 become 0.75 and 0.25, which makes the resulting inertia a per-kilogram
    // value.
    for (btScalar& m : masses) m /= total;  // one kilogram in all
    btVector3 inertia;
    // Fills principal with the centre of mass and principal axes in the object's frame, and
    // inertia with the moments about those axes.
    probe.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    if (nearIdentity(principal)) principal.setIdentity();
    b.unitInertia = fromBt(inertia);
  }
  b.comPosition = fromBt(principal.getOrigin());
  b.comRotation = fromBt(principal.getRotation());

  // Maps the object's frame to the mass frame. Two equal spheres at x = 0 and x = 2 have their
  // centre at x = 1, so they are placed at -1 and +1.
  const btTransform toCom = principal.inverse();
  // A lone child at the object's origin is used bare; an empty solid side still needs a shape.
  auto assemble = [&](const std::vector<btCollisionShape*>& children, const std::vector<btTransform>& local,
                      std::unique_ptr<btCompoundShape>& compound, bool keepEmpty) -> btCollisionShape* {
    if (children.empty() && !keepEmpty) return nullptr;
    if (children.size() == 1 && nearIdentity(toCom * local[0])) return children[0];
    compound = std::make_unique<btCompoundShape>();
    for (size_t i = 0; i < children.size(); ++i) compound->addChildShape(toCom * local[i], children[i]);
    return compound.get();
  };
  b.solidShape = assemble(solidChildren, solidLocal, b.solidCompound, true);
  // Triggers go through the same toCom as the solids, which keeps both sides aligned; without
  // triggers the result is null.
  b.triggerShape = assemble(triggerChildren, triggerLocal, b.triggerCompound, false);
}

}  // namespace nn::physics::detail
