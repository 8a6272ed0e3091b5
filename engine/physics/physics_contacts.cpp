// Which objects may touch, swept kinematic motion, and the per-step contact and trigger events.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_internal.h"

namespace nn::physics::detail {

namespace {

// A manifold point this close counts as touching; Bullet keeps points up to ~2 cm apart.
constexpr float kTouchDistance = 0.002f;
// Sweep hits at the very start were already touching at the last step.
constexpr float kMinSweepFraction = 1e-4f;

const btCollisionObject* objectOf(const btBroadphaseProxy* proxy) {
  return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

class OverlapFilter : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const WorldState& s) : s_(s) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return s_.pairAllowed(objectOf(a), objectOf(b));
  }

 private:
  const WorldState& s_;
};

// Bullet keeps static and kinematic objects apart through its default broadphase groups;
// our filter lets kinematic-vs-static pairs through so they report contacts. They still get
// no response: the base needsResponse refuses pairs of two static-or-kinematic objects.
class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(const WorldState& s, btCollisionConfiguration* config) : btCollisionDispatcher(config), s_(s) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return s_.pairAllowed(a, b) && btCollisionDispatcher::needsCollision(a, b);
  }

 private:
  const WorldState& s_;
};

// Collects every hit of one kinematic child along its motion.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const WorldState& s, const btCollisionObject* self, int child, std::vector<SweptContact>& out)
      : s_(s), self_(self), child_(child), out_(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return s_.pairAllowed(self_, objectOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction > kMinSweepFraction) {
      const btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      out_.push_back({self_, child_, r.m_hitCollisionObject,
                      r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, fromBt(r.m_hitPointLocal),
                      fromBt(n.normalized())});
    }
    return m_closestHitFraction;  // unchanged, so every hit is reported
  }

 private:
  const WorldState& s_;
  const btCollisionObject* self_;
  int child_;
  std::vector<SweptContact>& out_;
};

void sweepObject(const WorldState& s, const btCollisionObject* object, const std::vector<float>& sizes,
                 const btTransform& from, const btTransform& to, std::vector<SweptContact>& out) {
  const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btTransform& local = compound->getChildTransform(i);
    const btTransform a = from * local, b = to * local;
    // Anything thinner than the step was either touched at one end or needs the sweep.
    if ((b.getOrigin() - a.getOrigin()).length() <= sizes[static_cast<size_t>(i)]) continue;
    SweepCollector collector(s, object, i, out);
    s.world->convexSweepTest(static_cast<const btConvexShape*>(compound->getChildShape(i)), a, b, collector);
  }
}

void addPair(std::map<PairKey, PairState>& pairs, const btCollisionObject* o0, int child0, const btCollisionObject* o1,
             int child1, Vec3 point, Vec3 normal1to0, float distance) {
  const Body* b0 = bodyOf(o0);
  const Body* b1 = bodyOf(o1);
  const bool t0 = isTriggerObject(o0), t1 = isTriggerObject(o1);
  PairKey key{b0->key(t0, child0), b1->key(t1, child1)};
  const bool swap = t1 || (!t0 && key.b < key.a);
  if (swap) {
    std::swap(key.a, key.b);
    std::swap(b0, b1);
    normal1to0 = -normal1to0;
  }
  PairState state{t0 || t1, key.a.userId, b0->userId, key.b.userId, b1->userId, point, normal1to0, distance};
  auto [it, inserted] = pairs.try_emplace(key, state);
  if (!inserted && distance < it->second.distance) it->second = state;
}

ContactEvent event(ContactKind kind, const PairState& p) {
  return {kind, p.colliderA, p.bodyA, p.colliderB, p.bodyB, p.point, p.normal};
}

}  // namespace

bool WorldState::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  const Body* ba = bodyOf(a);
  const Body* bb = bodyOf(b);
  if (!ba || !bb || ba == bb) return false;
  if (ba->kind == BodyKind::Static && bb->kind == BodyKind::Static) return false;
  if (isTriggerObject(a) && isTriggerObject(b)) return false;
  return (layerMasks[static_cast<size_t>(ba->layer)] >> bb->layer) & 1u;
}

std::unique_ptr<btCollisionDispatcher> makeDispatcher(WorldState& state) {
  return std::make_unique<Dispatcher>(state, state.config.get());
}

std::unique_ptr<btOverlapFilterCallback> makeOverlapFilter(WorldState& state) {
  return std::make_unique<OverlapFilter>(state);
}

std::vector<SweptContact> sweepMovedKinematics(WorldState& s) {
  std::vector<SweptContact> out;
  for (const auto& b : s.slots) {
    if (!b || b->kind != BodyKind::Kinematic || !b->sweepPending) continue;
    const btTransform from = b->solid->getInterpolationWorldTransform();
    const btTransform& to = b->solid->getWorldTransform();
    sweepObject(s, b->solid.get(), b->solidSizes, from, to, out);
    if (b->trigger) sweepObject(s, b->trigger.get(), b->triggerSizes, from, to, out);
  }
  return out;
}

void updateContacts(WorldState& s, const std::vector<SweptContact>& swept) {
  std::map<PairKey, PairState> current;
  btDispatcher* dispatcher = s.world->getDispatcher();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!s.pairAllowed(o0, o1)) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouchDistance) continue;
      const Vec3 point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      addPair(current, o0, p.m_index0, o1, p.m_index1, point, fromBt(p.m_normalWorldOnB), p.getDistance());
    }
  }
  // A sweep only adds pairs the end pose no longer shows.
  for (const SweptContact& c : swept)
    if (s.pairAllowed(c.self, c.other))
      addPair(current, c.self, c.selfChild, c.other, c.otherChild, c.point, c.normal, 0);

  s.events.clear();
  auto prev = s.pairs.begin();
  auto cur = current.begin();
  while (prev != s.pairs.end() || cur != current.end()) {
    if (cur == current.end() || (prev != s.pairs.end() && prev->first < cur->first)) {
      if (prev->second.trigger) s.events.push_back(event(ContactKind::TriggerExit, prev->second));
      ++prev;
    } else if (prev == s.pairs.end() || cur->first < prev->first) {
      s.events.push_back(
          event(cur->second.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionStart, cur->second));
      ++cur;
    } else {
      if (cur->second.trigger) s.events.push_back(event(ContactKind::TriggerStay, cur->second));
      ++prev;
      ++cur;
    }
  }
  s.pairs = std::move(current);
}

}  // namespace nn::physics::detail
