#pragma once
// Scene objects: name, tag, layer, active flag, transform, parent, children
// and components. Objects are created and destroyed through the World;
// destruction is deferred to the end of the frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nn {

class World;
struct TypeInfo;
using SceneId = int;
/// Scene id of objects that survive scene loads.
constexpr SceneId kKeptScene = 0;

namespace detail {
/// dynamic_cast<T*>(c), remembered per dynamic type: within one complete type every base sits at
/// the same offset, and the casts of the frame-by-frame searches were a tenth of the game's time.
template <class T>
T* componentAs(Component* c) {
  struct Known {
    const std::type_info* type;
    bool is;
    std::ptrdiff_t offset;
  };
  thread_local std::vector<Known> known;
  const std::type_info* dynamicType = &typeid(*c);
  for (const Known& k : known)
    if (k.type == dynamicType) return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
  T* t = dynamic_cast<T*>(c);
  const std::ptrdiff_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
  known.push_back({dynamicType, t != nullptr, offset});
  return t;
}
}  // namespace detail

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  const AliveToken& aliveToken() const { return alive_; }
  /// A checked reference to this object.
  Ref<GameObject> ref() { return Ref<GameObject>(this); }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(const std::string& tag) const { return tag_ == tag; }
  /// Collision layer 0..31.
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; enable/disable callbacks of the subtree run at once.
  void setActive(bool active);
  /// Destruction was requested; the object goes at the end of the frame.
  bool pendingDestroy() const;
  /// The scene the object's root belongs to (kKeptScene for survivors).
  SceneId scene() const;

  // Transform. Positions in units, angles in degrees, rotations as quaternions.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touch();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }
  /// World position.
  Vec3 position() const;
  void setPosition(Vec3 world);
  /// World rotation.
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  /// Product of the scales up the hierarchy (ignores skew).
  Vec3 lossyScale() const;
  /// Unit +Z, +X and +Y of the object in world space.
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  /// Local point to world point and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  /// Grows whenever this object's world pose or scale may have changed (its own or an ancestor's
  /// transform, or its parent); equal stamps mean an unchanged world transform.
  std::uint64_t transformStamp() const {
    std::uint64_t m = stamp_;
    for (const GameObject* o = parent_; o; o = o->parent_) m = o->stamp_ > m ? o->stamp_ : m;
    return m;
  }
  /// As transformStamp, counting only this object and its ancestors below `ancestor`: equal stamps
  /// mean an unchanged pose and scale relative to it. 0 for `ancestor` itself.
  std::uint64_t transformStampBelow(const GameObject& ancestor) const {
    std::uint64_t m = 0;
    for (const GameObject* o = this; o && o != &ancestor; o = o->parent_) m = o->stamp_ > m ? o->stamp_ : m;
    return m;
  }
  /// Grows with every transform change of any object; unchanged means no object moved.
  static std::uint64_t transformEpoch() { return stampCounter_; }
  /// Turns +Z towards a world point.
  void lookAt(Vec3 target, Vec3 up = {0, 1, 0});

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  /// Moves under `parent` (null: a root of the parent's scene); keeps the world pose unless told not to.
  void setParent(GameObject* parent, bool keepWorldPose = true);
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  /// The descendant at the name path "a/b", or null.
  GameObject* findChild(const std::string& path) const;
  /// Names from the root down, joined with '/'.
  std::string path() const;
  /// True when this is `other` or lies below it.
  bool isDescendantOf(const GameObject& other) const;

  // Components.
  /// Adds a component of registered type T; callbacks run at once on an active object of a live scene.
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(typeid(T)));
  }
  Component* addComponent(const TypeInfo& type);
  Component* addComponent(std::type_index type);
  /// The first component that is a T (base types included), or null.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->pendingDestroy_) return t;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
    return out;
  }
  /// First T on this object or below (depth first); inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  /// First T on this object or an ancestor.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }

 private:
  friend class World;
  GameObject(World& world, std::string name);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->collectInChildren(out, includeInactive);
  }

  void touch() { stamp_ = ++stampCounter_; }
  static inline std::uint64_t stampCounter_ = 0;  // main thread only

  World* world_;
  std::uint64_t stamp_ = ++stampCounter_;
  AliveToken alive_ = makeAliveToken();
  std::string name_, tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  SceneId scene_ = kKeptScene;  // meaningful on roots
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

using ObjectRef = Ref<GameObject>;

}  // namespace nn
