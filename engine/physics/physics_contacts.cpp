// Which objects may touch, swept kinematic motion, and the per-step contact and trigger events.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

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
// A compound drops a child's contacts as soon as the exact bounds part. Bare shapes get the same:
// Bullet keeps points of a motion along their normal, deeper and deeper, until the broadphase
// (fattened, pruned a few pairs per step) lets the pair go.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* o0 = objectOf(pair.m_pProxy0);
  const auto* o1 = objectOf(pair.m_pProxy1);
  const btCollisionShape* s0 = o0->getCollisionShape();
  const btCollisionShape* s1 = o1->getCollisionShape();
  if (!s0->isCompound() && !s1->isCompound() && dispatcher.needsCollision(o0, o1)) {
    btVector3 min0, max0, min1, max1;
    s0->getAabb(o0->getWorldTransform(), min0, max0);
    s1->getAabb(o1->getWorldTransform(), min1, max1);
    if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) {
      if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(const WorldState& s, btCollisionConfiguration* config) : btCollisionDispatcher(config), s_(s) {
    setNearCallback(&nearCallback);
  }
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
  const btCollisionShape* shape = object->getCollisionShape();
  const bool bare = !shape->isCompound();
  for (int i = 0; i < childCount(shape); ++i) {
    const btTransform local = childTransform(shape, i);
    const btTransform a = from * local, b = to * local;
    // Anything thinner than the step was either touched at one end or needs the sweep.
    if ((b.getOrigin() - a.getOrigin()).length() <= sizes[static_cast<size_t>(i)]) continue;
    // Contacts name children as Bullet does: -1 for a bare shape.
    SweepCollector collector(s, object, bare ? -1 : i, out);
    s.world->convexSweepTest(static_cast<const btConvexShape*>(childShape(shape, i)), a, b, collector);
  }
}

TouchingPair touching(const btCollisionObject* o0, int child0, const btCollisionObject* o1, int child1, Vec3 point,
                      Vec3 normal1to0, float distance) {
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
  return {key, {t0 || t1, key.a.userId, b0->userId, key.b.userId, b1->userId, point, normal1to0, distance}};
}

// Orders the candidates by pair and keeps one per pair: the deepest, the first seen among equals.
void reducePairs(std::vector<TouchingPair>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const TouchingPair& x, const TouchingPair& y) { return x.key < y.key; });
  size_t out = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (out > 0 && pairs[out - 1].key == pairs[i].key) {
      if (pairs[i].state.distance < pairs[out - 1].state.distance) pairs[out - 1] = pairs[i];
      continue;
    }
    pairs[out++] = pairs[i];
  }
  pairs.resize(out);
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
  std::vector<TouchingPair>& current = s.nextPairs;
  current.clear();
  btDispatcher* dispatcher = s.world->getDispatcher();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!s.pairAllowed(o0, o1)) continue;
    // Points naming the same children come together; only the deepest of a run can win its pair.
    const int count = m->getNumContacts();
    for (int j = 0; j < count;) {
      const int child0 = m->getContactPoint(j).m_index0, child1 = m->getContactPoint(j).m_index1;
      const btManifoldPoint* deepest = nullptr;
      for (; j < count && m->getContactPoint(j).m_index0 == child0 && m->getContactPoint(j).m_index1 == child1; ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        if (p.getDistance() <= kTouchDistance && (!deepest || p.getDistance() < deepest->getDistance())) deepest = &p;
      }
      if (!deepest) continue;
      const Vec3 point = fromBt((deepest->getPositionWorldOnA() + deepest->getPositionWorldOnB()) * 0.5f);
      current.push_back(
          touching(o0, child0, o1, child1, point, fromBt(deepest->m_normalWorldOnB), deepest->getDistance()));
    }
  }
  // A sweep only adds pairs the end pose no longer shows.
  for (const SweptContact& c : swept)
    if (s.pairAllowed(c.self, c.other))
      current.push_back(touching(c.self, c.selfChild, c.other, c.otherChild, c.point, c.normal, 0));
  reducePairs(current);

  s.events.clear();
  auto prev = s.pairs.begin();
  auto cur = current.begin();
  while (prev != s.pairs.end() || cur != current.end()) {
    if (cur == current.end() || (prev != s.pairs.end() && prev->key < cur->key)) {
      if (prev->state.trigger) s.events.push_back(event(ContactKind::TriggerExit, prev->state));
      ++prev;
    } else if (prev == s.pairs.end() || cur->key < prev->key) {
      s.events.push_back(
          event(cur->state.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionStart, cur->state));
      ++cur;
    } else {
      if (cur->state.trigger) s.events.push_back(event(ContactKind::TriggerStay, cur->state));
      ++prev;
      ++cur;
    }
  }
  s.pairs.swap(current);
}

}  // namespace nn::physics::detail
