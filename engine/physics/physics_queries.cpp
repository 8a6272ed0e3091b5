// Capsule sweeps and overlaps for character movement.
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace nn::physics {

using namespace detail;

namespace {

// Penetration needed before an overlap query reports a collider; mere touching is not enough.
constexpr float kOverlapDepth = 1e-4f;
// A sweep ignores surfaces whose normal is this close to perpendicular to the motion or facing along it.
constexpr float kSlideDot = 1e-3f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void checkCapsule(float radius, float height, const char* where) {
  // Written as !(x > 0) so that NaN, which fails every comparison, is rejected along with zero and
  // negatives.
  if (!(radius > 0) || !std::isfinite(radius) || !(height > 0) || !std::isfinite(height))
    throw std::invalid_argument(
        fmt::format("{}: capsule radius and height must be positive, got {} and {}", where, radius, height));
}

btCapsuleShape uprightCapsule(float radius, float height) {
  // Bullet measures a capsule between its cap centres, so height 2 with radius 0.5 passes 1. A
  // height below the diameter passes 0 and leaves a sphere.
  return btCapsuleShape(radius, std::max(0.0f, height - 2 * radius));
}

}  // namespace

// Objects without a Body are refused first. A null `ignore` therefore matches nothing and excludes
// no body.
bool detail::QueryFilter::accepts(const btCollisionObject* o) const {
  const Body* b = bodyOf(o);
  if (!b || b == ignore) return false;
  if (isTriggerObject(o) && !triggers) return false;
  return (layerMask >> b->layer) & 1u;
}

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::sweepCapsule(float radius, float height, Vec3 from, Vec3 to,
                                                                 uint32_t layerMask, BodyId ignore) const {
  checkCapsule(radius, height, "PhysicsWorld::sweepCapsule");
  // Equal end points have no direction to normalize below, so a sweep of zero length reports no
  // hit, even where the capsule already overlaps something.
  if (!finite(from) || !finite(to) || from == to) return std::nullopt;
  const btCapsuleShape shape = uprightCapsule(radius, height);
  const btTransform a = toBt(from, Quat{}), b = toBt(to, Quat{});

  struct Callback : btCollisionWorld::ConvexResultCallback {
    Callback(QueryFilter f, btVector3 d) : filter(f), dir(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Keeps the nearest blocking hit. The returned fraction tells Bullet how much of the path is
    // still of interest, so a rejected hit returns the old value and leaves the search range as it
    // was.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      n.normalize();
      // Both vectors have unit length, so the dot product is the cosine between normal and motion.
      // Walking level over a floor gives 0, which is above -0.001, and the floor is ignored; a
      // wall met head-on gives -1 and counts. Among equal fractions the first hit stays.
      if (n.dot(dir) > -kSlideDot || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      object = r.m_hitCollisionObject;
      // Without shape info the hit is on a bare shape, which colliderId expects as child -1.
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      point = r.m_hitPointLocal;  // Bullet reports the world point here
      normal = n;
      return m_closestHitFraction;
    }
    QueryFilter filter;
    btVector3 dir;
    const btCollisionObject* object = nullptr;
    int child = -1;
    // Set only together with `object`, so they may be read only after the null check on it.
    btVector3 point, normal;
  } callback({layerMask, false, s_->find(ignore)}, (b.getOrigin() - a.getOrigin()).normalized());

  s_->world->convexSweepTest(&shape, a, b, callback);
  if (!callback.object) return std::nullopt;
  SweepHit hit;
  hit.fraction = callback.m_closestHitFraction;
  hit.point = fromBt(callback.point);
  hit.normal = fromBt(callback.normal);
  // The filter was built with triggers off, so the hit child is looked up among the solid ones.
  hit.colliderId = bodyOf(callback.object)->colliderId(false, callback.child);
  return hit;
}

std::vector<uint64_t> PhysicsWorld::overlapCapsule(float radius, float height, Vec3 center, uint32_t layerMask,
                                                   BodyId ignore) const {
  checkCapsule(radius, height, "PhysicsWorld::overlapCapsule");
  if (!finite(center)) return {};
  btCapsuleShape shape = uprightCapsule(radius, height);
  // The probe is a local object that is never added to the world; it borrows `shape`, which must
  // outlive it.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(toBt(center, Quat{}));

  struct Callback : btCollisionWorld::ContactResultCallback {
    Callback(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Distance is negative when shapes penetrate: -0.00005 is dropped as mere touching, -0.01 is
      // reported.
      if (cp.getDistance() > -kOverlapDepth) return 0;
      // The probe may arrive on either side of the pair, so the other object and its child index
      // must be taken from the same side.
      const bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      ids.push_back(bodyOf(other)->colliderId(false, probeFirst ? index1 : index0));
      return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<uint64_t> ids;
  } callback({layerMask, false, s_->find(ignore)}, &probe);

  s_->world->contactTest(&probe, callback);
  // One collider can give several contact points, or several children with one id. Sorting puts
  // equal ids side by side, which std::unique needs, so the caller gets each id once in ascending
  // order.
  std::sort(callback.ids.begin(), callback.ids.end());
  callback.ids.erase(std::unique(callback.ids.begin(), callback.ids.end()), callback.ids.end());
  return callback.ids;
}

}  // namespace nn::physics
