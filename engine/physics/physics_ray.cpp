// Ray casts: our own walk of the broadphase trees, nearest first with the ray shortened
// at every hit, and exact ray tests for our three shape kinds. Bullet's generic convex
// cast visits every box along the full ray and rounds box edges by the margin.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace nn::physics {

using namespace detail;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Compounds with more children than this are searched through their own tree.
constexpr int kLinearChildren = 4;

struct Ray {
  btVector3 origin, dir, invDir;
};

Ray makeRay(const btVector3& origin, const btVector3& dir) {
  auto inv = [](float d) { return d != 0 ? 1 / d : kInf; };
  return {origin, dir, btVector3(inv(dir.x()), inv(dir.y()), inv(dir.z()))};
}

// Entry distance of the ray into an axis-aligned box, if it enters before maxT.
bool enterBox(const Ray& r, const btVector3& lo, const btVector3& hi, float maxT, float& entry) {
  float t0 = 0, t1 = maxT;
  for (int i = 0; i < 3; ++i) {
    float a = (lo[i] - r.origin[i]) * r.invDir[i];
    float b = (hi[i] - r.origin[i]) * r.invDir[i];
    if (std::isnan(a) || std::isnan(b)) {  // parallel and on a slab plane: inside if between them
      if (r.origin[i] < lo[i] || r.origin[i] > hi[i]) return false;
      continue;
    }
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  entry = t0;
  return true;
}

// Exact hits in shape space. A ray starting inside a shape does not hit it.
bool hitBox(const Ray& r, const btVector3& h, float& t, btVector3& n) {
  float enter = -kInf, leave = kInf;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (r.dir[i] == 0) {
      if (std::abs(r.origin[i]) > h[i]) return false;
      continue;
    }
    float a = (-h[i] - r.origin[i]) * r.invDir[i];
    float b = (h[i] - r.origin[i]) * r.invDir[i];
    if (a > b) std::swap(a, b);
    if (a > enter) {
      enter = a;
      axis = i;
    }
    leave = std::min(leave, b);
  }
  if (axis < 0 || enter > leave || enter < 0) return false;
  t = enter;
  n.setZero();
  n[axis] = r.dir[axis] > 0 ? -1 : 1;
  return true;
}

bool hitSphere(const Ray& r, const btVector3& center, float radius, float& t, btVector3& n) {
  const btVector3 o = r.origin - center;
  const float b = o.dot(r.dir), c = o.length2() - radius * radius;
  if (c < 0 || b > 0) return false;  // inside, or pointing away
  const float disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  n = (o + r.dir * t) / radius;
  return true;
}

// Upright capsule: a Y-axis segment of half length `half` swept by `radius`.
bool hitCapsule(const Ray& r, float radius, float half, float& t, btVector3& n) {
  const btVector3& o = r.origin;
  const float y = std::clamp(o.y(), -half, half);
  if ((o - btVector3(0, y, 0)).length2() < radius * radius) return false;
  bool hit = false;
  t = kInf;
  const float a = r.dir.x() * r.dir.x() + r.dir.z() * r.dir.z();
  if (a > 1e-12f) {
    const float b = o.x() * r.dir.x() + o.z() * r.dir.z();
    const float c = o.x() * o.x() + o.z() * o.z() - radius * radius;
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float s = (-b - std::sqrt(disc)) / a;
      const float py = o.y() + s * r.dir.y();
      if (s >= 0 && std::abs(py) <= half) {
        t = s;
        n = btVector3(o.x() + s * r.dir.x(), 0, o.z() + s * r.dir.z()) / radius;
        hit = true;
      }
    }
  }
  for (float cy : {-half, half}) {
    float s;
    btVector3 m;
    if (hitSphere(r, btVector3(0, cy, 0), radius, s, m) && s < t) {
      t = s;
      n = m;
      hit = true;
    }
  }
  return hit;
}

bool hitShape(const btCollisionShape* shape, const Ray& r, float& t, btVector3& n) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return hitBox(r, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n);
    case SPHERE_SHAPE_PROXYTYPE:
      return hitSphere(r, btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius(), t, n);
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(shape);
      return hitCapsule(r, c->getRadius(), c->getHalfHeight(), t, n);
    }
    default:
      return false;
  }
}

struct Best {
  float t;
  const btCollisionObject* object = nullptr;
  int child = -1;
  btVector3 normal{0, 0, 0};
};

// Visits the leaves whose boxes the ray enters before best.t, nearer subtree first;
// `node` itself has been entered already.
template <class Leaf>
void walkEntered(const btDbvtNode* node, const Ray& r, Best& best, const Leaf& leaf) {
  if (node->isleaf()) {
    leaf(node);
    return;
  }
  const btDbvtNode* a = node->childs[0];
  const btDbvtNode* b = node->childs[1];
  float ea = kInf, eb = kInf;
  const bool inA = enterBox(r, a->volume.Mins(), a->volume.Maxs(), best.t, ea);
  const bool inB = enterBox(r, b->volume.Mins(), b->volume.Maxs(), best.t, eb);
  if (inA && inB) {
    if (eb < ea) std::swap(a, b), std::swap(ea, eb);
    walkEntered(a, r, best, leaf);
    if (eb <= best.t) walkEntered(b, r, best, leaf);
  } else if (inA) {
    walkEntered(a, r, best, leaf);
  } else if (inB) {
    walkEntered(b, r, best, leaf);
  }
}

template <class Leaf>
void walk(const btDbvtNode* root, const Ray& r, Best& best, const Leaf& leaf) {
  float entry;
  if (root && enterBox(r, root->volume.Mins(), root->volume.Maxs(), best.t, entry)) walkEntered(root, r, best, leaf);
}

// `child` is -1 for a bare shape at the object's pose.
void testShape(const btCollisionObject* object, const btCollisionShape* shape, int child, const btTransform& pose,
               const Ray& world, Best& best) {
  const btMatrix3x3 toLocal = pose.getBasis().transpose();
  const Ray local = makeRay(toLocal * (world.origin - pose.getOrigin()), toLocal * world.dir);
  float t;
  btVector3 n;
  if (!hitShape(shape, local, t, n) || t >= best.t) return;
  best.t = t;
  best.object = object;
  best.child = child;
  best.normal = pose.getBasis() * n;
}

void testChild(const btCollisionObject* object, const btCompoundShape* compound, int child,
               const btTransform& objectPose, const Ray& world, Best& best) {
  testShape(object, compound->getChildShape(child), child, objectPose * compound->getChildTransform(child), world,
            best);
}

void testObject(const btCollisionObject* object, const Ray& world, Best& best) {
  const btTransform& pose = object->getWorldTransform();
  if (!object->getCollisionShape()->isCompound()) {
    testShape(object, object->getCollisionShape(), -1, pose, world, best);
    return;
  }
  const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
  const int count = compound->getNumChildShapes();
  if (count <= kLinearChildren || !compound->getDynamicAabbTree()) {
    for (int i = 0; i < count; ++i) testChild(object, compound, i, pose, world, best);
    return;
  }
  // The compound's tree holds child boxes in the object's own frame.
  const btMatrix3x3 toLocal = pose.getBasis().transpose();
  const Ray local = makeRay(toLocal * (world.origin - pose.getOrigin()), toLocal * world.dir);
  walk(compound->getDynamicAabbTree()->m_root, local, best,
       [&](const btDbvtNode* leaf) { testChild(object, compound, leaf->dataAsInt, pose, world, best); });
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            bool hitTriggers, BodyId ignore) const {
  const Vec3 dir = normalize(direction);
  if (!(maxDistance > 0) || !std::isfinite(maxDistance) || !finite(origin) || !finite(dir) || dir == Vec3{})
    return std::nullopt;
  const Ray ray = makeRay(toBt(origin), toBt(dir));
  const QueryFilter filter{layerMask, hitTriggers, s_->find(ignore)};
  Best best{maxDistance};
  auto leaf = [&](const btDbvtNode* node) {
    const auto* object = static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(node->data)->m_clientObject);
    if (filter.accepts(object)) testObject(object, ray, best);
  };
  // Bullet keeps moving and resting proxies in two trees.
  for (const btDbvt& tree : s_->broadphase->m_sets) walk(tree.m_root, ray, best, leaf);
  if (!best.object) return std::nullopt;

  const Body* b = bodyOf(best.object);
  RayHit hit;
  hit.colliderId = b->colliderId(isTriggerObject(best.object), best.child);
  hit.bodyId = b->userId;
  hit.body = b->id();
  hit.point = origin + dir * best.t;
  hit.normal = normalize(fromBt(best.normal));
  hit.distance = best.t;
  return hit;
}

}  // namespace nn::physics
