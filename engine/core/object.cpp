/*
 * Stores just the local position, rotation and scale of an object and works out world values on
 * demand by walking up the parent chain. Setters for world values convert into the parent's space,
 * then call touch() so that transformStamp() grows. Children are owned through their parent's list
 * and roots through the World's, while parent_ is a plain back pointer. Tag, active and hierarchy
 * changes are reported to the World, which also attaches new components.
 */
#include "engine/core/object.h"

#include <stdexcept>

#include "engine/core/world.h"

namespace nn {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  world_->stateChanged();
}

// A value outside 0..31 is dropped silently and the old layer stays.
void GameObject::setLayer(int layer) {
  if (layer >= 0 && layer < 32) layer_ = layer;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->activeChanged(*this);
}

bool GameObject::pendingDestroy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o->pendingDestroy_) return true;
  return false;
}

SceneId GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void GameObject::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
  touch();
}

Quat GameObject::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void GameObject::setRotation(Quat world) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world.normalized();
  touch();
}

Vec3 GameObject::lossyScale() const { return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_; }

Vec3 GameObject::transformPoint(Vec3 local) const { return position() + rotation() * Vec3::scale(lossyScale(), local); }

// Undoes transformPoint() in reverse order: subtract the position, turn back, divide by the scale.
// With position (1,0,0), a yaw of 90 degrees and scale 2, local (0,0,1) maps to (3,0,0) and comes
// back as (0,0,1). An axis whose scale is about zero cannot be divided out and yields 0.
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 p = rotation().inverse() * (world - position());
  Vec3 s = lossyScale();
  auto safe = [](float v, float d) { return std::fabs(d) > 1e-9f ? v / d : 0.0f; };
  return {safe(p.x, s.x), safe(p.y, s.y), safe(p.z, s.z)};
}

void GameObject::lookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  if (length(dir) > 1e-6f) setRotation(Quat::lookRotation(dir, up));
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  NN_ASSERT(!parent || parent->world_ == world_, "the new parent belongs to another world");
  if (parent && parent->world_ != world_) return;  // the hierarchies of two worlds never mix
  // isDescendantOf() counts the object itself, so parenting an object to itself throws here too,
  // before anything has changed.
  if (parent && parent->isDescendantOf(*this))
    throw std::logic_error("cannot parent '" + name_ + "' under its own child");
  // Pose, scale and scene are computed through the old parent chain, so they must be read before
  // parent_ changes.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  SceneId scene = this->scene();
  auto& from = world_->siblingsOf(*this);
  std::unique_ptr<GameObject> self;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      // Ownership moves out before the erase; erasing a slot that still held the pointer would
      // destroy this object.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  parent_ = parent;
  touch();
  world_->orderChanged();
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    // scene() reads scene_ from the root alone, so an object that becomes a root must take over
    // the id of the root it leaves.
    scene_ = scene;
    world_->roots_.push_back(std::move(self));
  }
  if (keepWorldPose) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent of scale 4 gives local scale 0.5. Under a parent scale of about
    // zero the world value is kept as the local one.
    auto safe = [](float v, float d) { return std::fabs(d) > 1e-9f ? v / d : v; };
    localScale_ = {safe(scale.x, ps.x), safe(scale.y, ps.y), safe(scale.z, ps.z)};
    touch();
  }
  world_->activeChanged(*this);
}

// Takes the first live child that matches each name and never backtracks: for "a/b", a second
// sibling called "a" is not tried when the first has no "b". Children whose own destruction is
// pending are skipped.
GameObject* GameObject::findChild(const std::string& path) const {
  const GameObject* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t end = path.find('/', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name_ == part && !c->pendingDestroy_) {
        next = c.get();
        break;
      }
    at = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

bool GameObject::isDescendantOf(const GameObject& other) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) throw std::logic_error("component type " + type.name + " cannot be created (abstract)");
  std::unique_ptr<Component> c = type.create();
  // The component keeps a pointer to `type`, so the TypeInfo must outlive it. It is set before
  // attach(), which takes over ownership; `raw` is taken earlier for the same reason.
  c->type_ = &type;
  Component* raw = c.get();
  world_->attach(*this, std::move(c));
  return raw;
}

Component* GameObject::addComponent(std::type_index type) { return addComponent(World::typeOfIndex(type)); }

Component* GameObject::getComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (!c->pendingDestroy_ && c->type_->isA(type)) return c.get();
  return nullptr;
}

}  // namespace nn
