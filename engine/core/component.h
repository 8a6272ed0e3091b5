#pragma once
// Base of every behaviour. The world calls the callbacks below; a callback
// that throws is caught, logged with the object, component and callback, and
// the frame goes on.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace nn {

class GameObject;
class World;
struct TypeInfo;

/// Bits naming the per-frame callbacks a component type overrides; the world calls only those.
enum FrameCallbacks : unsigned {
  kPhysicsStepCallback = 1u,
  kFrameCallback = 2u,
  kLateFrameCallback = 4u,
  kAllFrameCallbacks = 7u,
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  /// The object this component is attached to; valid for the component's whole life.
  GameObject& object() const { return *object_; }
  /// The world that owns the object.
  World& world() const { return *world_; }
  /// The registered type of this component.
  const TypeInfo& type() const { return *type_; }
  const AliveToken& aliveToken() const { return alive_; }

  bool enabled() const { return enabled_; }
  /// Enables or disables; enable/disable callbacks run at once when the object is active.
  void setEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy (and not waiting for destruction).
  bool isActiveAndEnabled() const;

  /// Runs operation `op` of this component after `delay` scaled seconds; it keeps running while the
  /// object is inactive and dies only with the component or by cancelInvoke.
  void invoke(const std::string& op, float delay);
  /// As invoke, then again every `interval` scaled seconds.
  void invokeRepeating(const std::string& op, float delay, float interval);
  /// Cancels pending delayed calls of `op` (or all of them with no argument).
  void cancelInvoke(const std::string& op);
  void cancelInvoke();
  bool isInvoking(const std::string& op) const;

  /// Starts a timed routine owned by this component; it stops when the object is deactivated or
  /// destroyed. Returns an id for stopRoutine.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

 protected:
  /// Once, when the component first exists on an active object (after the scene's fields are set).
  virtual void onCreate() {}
  /// Each time it becomes enabled on an active object, and after onCreate.
  virtual void onEnable() {}
  virtual void onDisable() {}
  /// Once, at the start of the first frame in which the component is enabled on an active object.
  virtual void onStart() {}
  /// Every frame (scaled delta in world().time().deltaTime()).
  virtual void onFrame() {}
  /// Every physics step, before the simulation.
  virtual void onPhysicsStep() {}
  /// Every frame after the frame callbacks, delayed calls and routines.
  virtual void onLateFrame() {}
  /// When the component or its object is destroyed (also at a scene change), if onCreate ran.
  virtual void onDestroy() {}
  /// When the application is paused (true) or resumed (false).
  virtual void onPause(bool paused) { (void)paused; }
  /// When the application quits.
  virtual void onQuit() {}
  // Contact callbacks belong to the physics layer: derive from ContactListener as well
  // (engine/physics/contact_listener.h).

 private:
  friend class World;
  friend class GameObject;
  GameObject* object_ = nullptr;
  World* world_ = nullptr;
  const TypeInfo* type_ = nullptr;
  AliveToken alive_ = makeAliveToken();
  bool enabled_ = true;
  bool created_ = false;          // onCreate ran
  bool notifiedEnabled_ = false;  // onEnable ran without a matching onDisable
  bool started_ = false;
  bool pendingDestroy_ = false;
  std::uint64_t phaseRun_ = 0;  // serial of the last phase that called this component
};

namespace detail {
// A class derived from T may name T's protected callbacks; the class of the member pointer says
// where a callback was last declared. A callback it cannot see counts as overridden.
template <class T>
struct CallbackProbe : T {
  template <class P>
  static constexpr bool overrides() {
    return !std::is_same_v<P, void (Component::*)()>;
  }
  static constexpr unsigned mask() {
    unsigned m = 0;
    if constexpr (requires { &CallbackProbe::onPhysicsStep; }) {
      if (overrides<decltype(&CallbackProbe::onPhysicsStep)>()) m |= kPhysicsStepCallback;
    } else {
      m |= kPhysicsStepCallback;
    }
    if constexpr (requires { &CallbackProbe::onFrame; }) {
      if (overrides<decltype(&CallbackProbe::onFrame)>()) m |= kFrameCallback;
    } else {
      m |= kFrameCallback;
    }
    if constexpr (requires { &CallbackProbe::onLateFrame; }) {
      if (overrides<decltype(&CallbackProbe::onLateFrame)>()) m |= kLateFrameCallback;
    } else {
      m |= kLateFrameCallback;
    }
    return m;
  }
};
}  // namespace detail

/// The FrameCallbacks bits component type T overrides (all of them for a final class).
template <class T>
constexpr unsigned frameCallbacksOf() {
  if constexpr (std::is_final_v<T>)
    return kAllFrameCallbacks;
  else
    return detail::CallbackProbe<T>::mask();
}

}  // namespace nn
