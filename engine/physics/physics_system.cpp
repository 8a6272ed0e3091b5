#include "engine/physics/physics_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace nn {

namespace {

// Bit for bit, so a field holding NaN does not count as changed at every step.
bool sameBits(Vec3 a, Vec3 b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// Field values that change a collider's shape without moving its object; checked every step.
struct ShapeFields {
  bool trigger = false;
  Vec3 center, size;
  bool operator==(const ShapeFields& o) const {
    return trigger == o.trigger && sameBits(center, o.center) && sameBits(size, o.size);
  }
};

std::uint64_t keyOf(physics::BodyId id) {
  return static_cast<std::uint64_t>(id.index) | (static_cast<std::uint64_t>(id.generation) << 32);
}

}  // namespace

struct PhysicsSystem::Impl {
  struct Member {
    Ref<Collider> collider;
    // The collider itself for the per-step check: a collider leaves through onDisable, which marks
    // the topology dirty, so while it is clean every member is alive and the checked reference's
    // shared count need not be read at every step.
    Collider* live = nullptr;
    std::uint64_t seen = 0;   // transform stamp of the collider's object at the last look
    std::uint64_t stamp = 0;  // its stamp below the body's object when the shapes were built
    ShapeFields fields{};
  };
  struct Entry {
    physics::BodyId id;
    Ref<GameObject> owner;
    GameObject* liveOwner = nullptr;  // as Member::live: its body or collider leaves first
    Ref<RigidBody> rb;                // none for a static collider's own body
    const void* key = nullptr;
    std::vector<Member> members;
    std::uint64_t stamp = 0;
    Vec3 scale{1, 1, 1};  // the owner's scale when the shapes were built
    physics::BodyKind kind = physics::BodyKind::Static;
    bool gravity = true, lockRotation = false;
    float mass = 1, drag = 0, angularDrag = 0.05f;
    int layer = 0;
    bool asleep = false;  // the body slept when its pose was last written back
  };

  explicit Impl(World& w) : world(w) {}

  static ShapeFields fieldsOf(const Collider& c) { return {c.isTrigger, c.center, c.sizeFields()}; }

  World& world;
  physics::PhysicsWorld raw;
  std::vector<Ref<Collider>> colliders;  // enabled colliders on active objects
  std::vector<Ref<RigidBody>> bodies;
  std::unordered_map<std::uint64_t, Ref<Collider>> byId;
  std::vector<Entry> entries;
  std::uint64_t nextColliderId = 1;
  std::uint64_t syncedEpoch = ~0ull;
  bool topologyDirty = true;

  const void* ownerKey(Collider& c, RigidBody*& rb) {
    rb = c.attachedBody();
    return rb ? static_cast<const void*>(rb) : static_cast<const void*>(&c.object());
  }

  physics::BodyKind kindOf(const Entry& e) const {
    RigidBody* rb = e.rb.get();
    if (!rb) return physics::BodyKind::Static;
    return rb->isKinematic ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
  }

  std::vector<physics::ShapeDef> shapesOf(Entry& e) {
    std::vector<physics::ShapeDef> out;
    GameObject& owner = *e.owner;
    Quat ownerInv = owner.rotation().inverse();
    Vec3 ownerPos = owner.position();
    e.scale = owner.lossyScale();
    for (Member& m : e.members) {
      Collider* c = m.collider.get();
      if (!c) continue;
      GameObject& o = c->object();
      physics::ShapeDef d = c->shapeDef(o.lossyScale());
      d.trigger = c->isTrigger;
      d.userId = c->id_;
      if (&o == &owner) {
        d.center = Vec3::scale(o.lossyScale(), c->center);
      } else {
        d.center = ownerInv * (o.transformPoint(c->center) - ownerPos);
        d.rotation = (ownerInv * o.rotation()).normalized();
      }
      m.seen = o.transformStamp();
      m.stamp = o.transformStampBelow(owner);
      m.fields = fieldsOf(*c);
      out.push_back(d);
    }
    return out;
  }

  void configure(Entry& e) {
    RigidBody* rb = e.rb.get();
    physics::BodyKind kind = kindOf(e);
    int layer = e.liveOwner->layer();
    if (kind != e.kind) {
      raw.setKind(e.id, kind);
      e.kind = kind;
    }
    if (layer != e.layer) {
      raw.setLayer(e.id, layer);
      e.layer = layer;
    }
    if (!rb) return;
    if (rb->useGravity != e.gravity) {
      raw.setGravityEnabled(e.id, rb->useGravity);
      e.gravity = rb->useGravity;
    }
    if (rb->mass != e.mass && rb->mass > 0) {
      raw.setMass(e.id, rb->mass);
      e.mass = rb->mass;
    }
  }

  void createBody(Entry& e) {
    physics::BodyDef def;
    RigidBody* rb = e.rb.get();
    e.kind = def.kind = kindOf(e);
    def.position = e.owner->position();
    def.rotation = e.owner->rotation();
    e.layer = def.layer = e.owner->layer();
    if (rb) {
      e.mass = def.mass = rb->mass > 0 ? rb->mass : 1.0f;
      e.gravity = def.gravity = rb->useGravity;
      e.lockRotation = def.lockRotation = rb->freezeRotation;
      e.drag = def.linearDamping = std::clamp(rb->drag, 0.0f, 1.0f);
      e.angularDrag = def.angularDamping = std::clamp(rb->angularDrag, 0.0f, 1.0f);
      def.userId = 1;  // replaced by the id's own key below; non-zero marks "has a rigid body"
    }
    def.shapes = shapesOf(e);
    e.id = raw.createBody(def);
    e.stamp = e.owner->transformStamp();
  }

  // Regroups colliders under their bodies: each rigid body owns the colliders on its object and
  // below it (down to the next rigid body); any other collider is a static body of its own.
  void regroup() {
    topologyDirty = false;
    std::erase_if(colliders, [](const Ref<Collider>& c) { return !c; });
    std::erase_if(bodies, [](const Ref<RigidBody>& b) { return !b; });
    // Level loads regroup hundreds of colliders: entries are found by key, not by a scan each.
    std::vector<Entry> next;
    std::unordered_map<const void*, size_t> nextByKey;
    auto find = [&](const void* key) -> Entry* {
      auto it = nextByKey.find(key);
      return it == nextByKey.end() ? nullptr : &next[it->second];
    };
    for (auto& b : bodies) {
      Entry e;
      e.key = b.get();
      e.rb = b;
      e.owner = e.liveOwner = &b->object();
      nextByKey.try_emplace(e.key, next.size());
      next.push_back(std::move(e));
    }
    for (auto& cref : colliders) {
      Collider* c = cref.get();
      RigidBody* rb = nullptr;
      const void* key = ownerKey(*c, rb);
      Entry* e = find(key);
      if (!e) {
        Entry fresh;
        fresh.key = key;
        fresh.owner = fresh.liveOwner = &c->object();
        nextByKey.emplace(key, next.size());
        next.push_back(std::move(fresh));
        e = &next.back();
      }
      e->members.push_back({cref, c, 0, 0, {}});
    }
    std::unordered_map<const void*, std::vector<Entry*>> oldByKey;
    for (Entry& old : entries) oldByKey[old.key].push_back(&old);
    // Keep the physics bodies of entries that survive; rebuild their shapes.
    for (Entry& n : next) {
      auto candidates = oldByKey.find(n.key);
      if (candidates == oldByKey.end()) continue;
      for (Entry* oldEntry : candidates->second) {
        Entry& old = *oldEntry;
        if (!old.id || !old.owner || old.owner.get() != n.owner.get()) continue;
        if (bool(old.rb) != bool(n.rb)) continue;
        n.id = std::exchange(old.id, {});
        n.stamp = old.stamp;
        n.kind = old.kind;
        n.gravity = old.gravity;
        n.mass = old.mass;
        n.layer = old.layer;
        n.lockRotation = old.lockRotation;
        raw.setShapes(n.id, shapesOf(n));
        break;
      }
    }
    for (Entry& old : entries)
      if (old.id) raw.destroyBody(old.id);
    entries = std::move(next);
    for (Entry& e : entries) {
      if (!e.id) {
        try {
          createBody(e);
        } catch (const std::exception& ex) {
          world.log().error(fmt::format("physics: cannot create the body of '{}': {}", e.owner->path(), ex.what()));
        }
      }
    }
  }

  // Brings one body up to date. Shapes are rebuilt only when they changed in the body's frame:
  // collider fields, a collider object's place below the body's object, or the owner's scale.
  // Returns false, leaving the rest, when a collider now belongs to another body.
  // Called only while the topology is clean, so the live pointers hold.
  bool syncEntry(Entry& e, bool inStep) {
    GameObject& owner = *e.liveOwner;
    const std::uint64_t stamp = owner.transformStamp();
    bool shapesChanged = false;
    for (Member& m : e.members) {
      Collider* c = m.live;
      GameObject& o = c->object();
      if (std::uint64_t seen = &o == &owner ? stamp : o.transformStamp(); seen != m.seen) {
        // Moved (or re-parented): it may have left its body, or moved within it.
        RigidBody* rb = nullptr;
        if (ownerKey(*c, rb) != e.key) {
          topologyDirty = true;
          return false;
        }
        m.seen = seen;
        if (&o != &owner && o.transformStampBelow(owner) != m.stamp) shapesChanged = true;
      }
      if (!(fieldsOf(*c) == m.fields)) shapesChanged = true;
    }
    if (!e.id) return true;
    configure(e);
    if (stamp != e.stamp) {
      Vec3 p = owner.position();
      Quat q = owner.rotation();
      if (e.kind == physics::BodyKind::Dynamic || !inStep)
        raw.teleport(e.id, p, q);
      else
        raw.setPose(e.id, p, q);
      e.stamp = stamp;
      if (!(owner.lossyScale() == e.scale)) shapesChanged = true;
    }
    if (shapesChanged) raw.setShapes(e.id, shapesOf(e));
    return true;
  }

  void fullSync(bool inStep) {
    // A collider whose object moved may now belong to another body (it was re-parented); the
    // bodies are then regrouped and every one looked at again.
    bool complete = !topologyDirty;
    if (complete)
      for (Entry& e : entries)
        if (!syncEntry(e, inStep)) {
          complete = false;
          break;
        }
    if (!complete) {
      regroup();
      for (Entry& e : entries) syncEntry(e, inStep);
    }
    syncedEpoch = GameObject::transformEpoch();
  }

  void writeBack() {
    for (Entry& e : entries) {
      if (!e.id || e.kind != physics::BodyKind::Dynamic || !e.owner) continue;
      // A sleeping body has not moved since its pose was written; leaving its object alone keeps its stamps.
      const bool asleep = raw.sleeping(e.id);
      if (asleep && e.asleep) continue;
      e.asleep = asleep;
      Vec3 p;
      Quat q;
      raw.pose(e.id, p, q);
      e.owner->setPosition(p);
      e.owner->setRotation(q);
      e.stamp = e.owner->transformStamp();
      // Moving the body moved its colliders with it; their place in the body is unchanged.
      for (Member& m : e.members)
        if (Collider* c = m.collider.get()) m.seen = c->object().transformStamp();
    }
    syncedEpoch = GameObject::transformEpoch();
  }

  template <class F>
  void deliver(Collider& c, const char* what, F&& call) {
    // Listeners are few and contacts rare next to the steps; a cast per component is cheap enough.
    GameObject* targets[2] = {&c.object(), nullptr};
    if (RigidBody* rb = c.attachedBody(); rb && &rb->object() != &c.object()) targets[1] = &rb->object();
    for (GameObject* o : targets) {
      if (!o) continue;
      for (size_t i = 0; i < o->componentCount(); ++i) {
        Component* comp = o->component(i);
        auto* listener = detail::componentAs<ContactListener>(comp);
        if (!listener || !comp->isActiveAndEnabled()) continue;
        world.guarded(*comp, what, [&] { call(*listener); });
      }
    }
  }
};

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsSystem::~PhysicsSystem() = default;

physics::PhysicsWorld& PhysicsSystem::raw() { return impl_->raw; }

void PhysicsSystem::add(Collider& c) {
  if (!c.id_) c.id_ = impl_->nextColliderId++;
  impl_->colliders.emplace_back(&c);
  impl_->byId[c.id_] = Ref<Collider>(&c);
  impl_->topologyDirty = true;
}

void PhysicsSystem::remove(Collider& c) {
  std::erase_if(impl_->colliders, [&](const Ref<Collider>& r) { return !r || r.get() == &c; });
  impl_->byId.erase(c.id_);
  impl_->topologyDirty = true;
}

void PhysicsSystem::add(RigidBody& b) {
  impl_->bodies.emplace_back(&b);
  impl_->topologyDirty = true;
}

void PhysicsSystem::remove(RigidBody& b) {
  std::erase_if(impl_->bodies, [&](const Ref<RigidBody>& r) { return !r || r.get() == &b; });
  impl_->topologyDirty = true;
}

void PhysicsSystem::sync() {
  if (impl_->topologyDirty || impl_->syncedEpoch != GameObject::transformEpoch()) impl_->fullSync(false);
}

std::uint64_t PhysicsSystem::bodyKey(const RigidBody& body) const {
  for (const auto& e : impl_->entries)
    if (e.key == &body && e.id) return keyOf(e.id);
  return 0;
}

Collider* PhysicsSystem::colliderById(std::uint64_t id) const {
  auto it = impl_->byId.find(id);
  return it == impl_->byId.end() ? nullptr : it->second.get();
}

void PhysicsSystem::setLayersCollide(int a, int b, bool collide) { impl_->raw.setLayersCollide(a, b, collide); }
void PhysicsSystem::setGravity(Vec3 g) { impl_->raw.setGravity(g); }

void PhysicsSystem::step(float dt) {
  Impl& s = *impl_;
  s.fullSync(true);
  s.raw.step(dt);
  s.writeBack();
  // Copy: callbacks may add or remove colliders, which does not touch the event list, but be safe.
  std::vector<physics::ContactEvent> events = s.raw.events();
  for (const physics::ContactEvent& ev : events) {
    Collider* a = colliderById(ev.colliderA);
    Collider* b = colliderById(ev.colliderB);
    if (!a || !b) continue;
    Ref<Collider> ra(a), rbRef(b);
    switch (ev.kind) {
      case physics::ContactKind::CollisionStart: {
        Collision toA{&b->object(), b, nullptr, ev.point, ev.normal};
        if (RigidBody* body = b->attachedBody()) toA.otherBody = &body->object();
        Collision toB{&a->object(), a, nullptr, ev.point, -ev.normal};
        if (RigidBody* body = a->attachedBody()) toB.otherBody = &body->object();
        s.deliver(*a, "onCollisionStart", [&](ContactListener& c) { c.onCollisionStart(toA); });
        if (rbRef && ra) s.deliver(*b, "onCollisionStart", [&](ContactListener& c) { c.onCollisionStart(toB); });
        break;
      }
      case physics::ContactKind::TriggerEnter:
        s.deliver(*a, "onTriggerEnter", [&](ContactListener& c) {
          if (rbRef) c.onTriggerEnter(*rbRef);
        });
        if (rbRef && ra)
          s.deliver(*b, "onTriggerEnter", [&](ContactListener& c) {
            if (ra) c.onTriggerEnter(*ra);
          });
        break;
      case physics::ContactKind::TriggerStay:
        s.deliver(*a, "onTriggerStay", [&](ContactListener& c) {
          if (rbRef) c.onTriggerStay(*rbRef);
        });
        if (rbRef && ra)
          s.deliver(*b, "onTriggerStay", [&](ContactListener& c) {
            if (ra) c.onTriggerStay(*ra);
          });
        break;
      case physics::ContactKind::TriggerExit:
        s.deliver(*a, "onTriggerExit", [&](ContactListener& c) {
          if (rbRef) c.onTriggerExit(*rbRef);
        });
        if (rbRef && ra)
          s.deliver(*b, "onTriggerExit", [&](ContactListener& c) {
            if (ra) c.onTriggerExit(*ra);
          });
        break;
    }
  }
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers) {
  sync();
  auto hit = impl_->raw.raycast(origin, direction, maxDistance, layerMask, hitTriggers);
  if (!hit) return std::nullopt;
  Collider* c = colliderById(hit->colliderId);
  if (!c) return std::nullopt;
  RaycastHit out;
  out.collider = c;
  out.colliderObject = &c->object();
  out.rigidBody = c->attachedBody();
  out.object = out.rigidBody ? &out.rigidBody->object() : &c->object();
  out.point = hit->point;
  out.normal = hit->normal;
  out.distance = hit->distance;
  return out;
}

void registerPhysicsTypes() {
  TypeRegistry& r = typeRegistry();
  r.add<Collider, Component>("Collider").field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
  r.add<BoxCollider, Collider>("BoxCollider").field("size", &BoxCollider::size);
  r.add<SphereCollider, Collider>("SphereCollider").field("radius", &SphereCollider::radius);
  r.add<CapsuleCollider, Collider>("CapsuleCollider")
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height);
  r.add<RigidBody, Component>("RigidBody")
      .field("mass", &RigidBody::mass)
      .field("isKinematic", &RigidBody::isKinematic)
      .field("useGravity", &RigidBody::useGravity)
      .field("drag", &RigidBody::drag)
      .field("angularDrag", &RigidBody::angularDrag)
      .field("freezeRotation", &RigidBody::freezeRotation);
}

}  // namespace nn
