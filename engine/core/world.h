#pragma once
// The world: every scene object, the frame loop and the engine's services.
//
// One frame (World::frame), in this order:
//   1. input            queued buttons, keys, axes and clicks take effect
//   2. posted work      what other threads posted to the main thread
//   3. start            onStart of components enabled on active objects that have not started
//   4. physics steps    as many fixed steps as the scaled time allows; each:
//                       onPhysicsStep callbacks, then the systems' step (simulation, contacts)
//   5. frame            onFrame callbacks
//   6. timers           due delayed calls, then due routines
//   7. late             onLateFrame callbacks, then the systems' frame end (audio)
//   8. render           the render hook (windowed runtime only)
//   9. end of frame     deferred destruction, then a pending scene change
//
// The systems' input hook (the interface's pointer) runs in phase 1. A bare World has no systems;
// engine/runtime installs the engine's own (EngineWorld).
//
// Each of the physics, frame and late phases calls a component at most once; one moved in the
// hierarchy during a phase runs at its new place if it has not run yet.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/assert.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/world_system.h"

namespace nn {

class Scheduler;
class PreferenceStore;
class SceneSource;
// The engine's own systems, named here only as the defaults of the accessors below: the world
// neither builds nor calls them (engine/runtime installs them).
class PhysicsSystem;
class AudioSystem;
class UiSystem;
class AsyncSceneLoad;

/// Settings of a new world; every field has a default.
struct WorldDef {
  /// Folder with scenes/ and prefabs/.
  std::filesystem::path assetsDir = NN_ASSETS_DIR;
  /// Folder of the preference store and the log file; empty keeps both in memory only.
  std::filesystem::path dataDir;
  std::uint64_t seed = 0;
  double fixedStep = 0.02;
  int screenWidth = 1280, screenHeight = 720;
  /// Also write log lines to stderr.
  bool logToStderr = true;
};

class World {
 public:
  explicit World(WorldDef def = {});
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Services.
  Clock& clock() { return clock_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Application& app() { return app_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  Scheduler& scheduler() { return *scheduler_; }
  PreferenceStore& prefs() { return *prefs_; }
  const WorldDef& def() const { return def_; }

  // Systems.
  /// Installs `system`; its hooks run in installation order, and it is destroyed after every object,
  /// in the reverse order. One system per type: a second one of the same type is misuse.
  template <class S>
  S& install(std::unique_ptr<S> system) {
    const std::size_t slot = detail::systemSlot<S>();
    if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
    NN_ASSERT(!bySlot_[slot], "a system of this type is installed already");
    if (bySlot_[slot]) return static_cast<S&>(*bySlot_[slot]);  // keeps the first
    S& raw = *system;
    bySlot_[slot] = &raw;
    systems_.push_back({slot, std::move(system)});
    return raw;
  }
  /// The installed system of type S, or null.
  template <class S>
  S* findSystem() const {
    const std::size_t slot = detail::systemSlot<S>();
    return slot < bySlot_.size() ? static_cast<S*>(bySlot_[slot]) : nullptr;
  }
  /// The installed system of type S; asking a world without one is misuse (std::logic_error in release).
  template <class S>
  S& system() const {
    S* s = findSystem<S>();
    NN_ASSERT(s, "the system asked for is not installed in this world (an EngineWorld has the engine's own)");
    if (!s) throw std::logic_error("system not installed in this world");
    return *s;
  }
  // The engine's systems by name; the caller includes the system's header.
  template <class S = PhysicsSystem>
  S& physics() const {
    return system<S>();
  }
  template <class S = AudioSystem>
  S& audio() const {
    return system<S>();
  }
  template <class S = UiSystem>
  S& ui() const {
    return system<S>();
  }

  // Frames.
  /// Runs one frame of `realSeconds` (the game clock advances by that times the time scale).
  void frame(double realSeconds);
  /// Called in the render phase of every frame (the windowed runtime draws there).
  void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
  /// The application goes to the background (true) or comes back (false): sends onPause(paused) to
  /// every live component when that changes its state; a repeat does nothing, as a phone sends none.
  void pause(bool paused);
  /// In the background: the last pause was true.
  bool applicationPaused() const { return appPaused_; }
  /// Runs the quit callbacks and saves the preferences; Application::quitRequested() reads true after.
  void quit();
  bool quitting() const { return quit_; }

  // Objects.
  /// A new active object, a root of the active scene or a child of `parent`; callbacks of its
  /// components run as they are added.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  /// Same, as a root of scene `scene` (used by scene loading; a staged scene withholds callbacks).
  GameObject* createObject(std::string name, SceneId scene);
  /// Destroys the object and its children at the end of the frame.
  void destroy(GameObject* object);
  /// Destroys the component at the end of the frame.
  void destroy(Component* component);
  /// Keeps a root object (with its hierarchy) across scene loads; a child is refused with a warning.
  void keepAcrossLoads(GameObject* object);

  // Search (objects waiting for destruction are never found; "first" prefers objects active in
  // the hierarchy, in scene order, and falls back to inactive ones).
  /// Root objects of the active scene, then the kept ones.
  std::vector<GameObject*> roots() const;
  /// The object at the name path "a/b/c" from a root.
  GameObject* find(const std::string& path) const;
  GameObject* findWithTag(const std::string& tag) const;
  /// Active objects with the tag, in scene order.
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  /// First component of `type` (or a type derived from it).
  Component* findComponent(const TypeInfo& type) const;
  template <class T>
  T* findComponent() const {
    return static_cast<T*>(findComponent(typeOf<T>()));
  }
  /// Every component of `type` on active objects, in scene order.
  std::vector<Component*> findComponents(const TypeInfo& type, bool includeInactive = false) const;
  /// Visits every live object depth first in scene order; return false from `visit` to skip children.
  void forEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive = true) const;
  /// Changes whenever something a search looks at changes (creation, activation, enabling, tags,
  /// destruction, a scene switch): an answer found at one value holds while it stays.
  std::uint64_t stateVersion() const { return stateVersion_; }

  // Scenes.
  /// Name of the active scene ("" before the first load).
  const std::string& activeScene() const { return activeSceneName_; }
  /// Loads a scene by name; it replaces every object not kept at the end of this frame. A missing or
  /// malformed scene fails at once with `error` set, and the current scene stays.
  bool loadScene(const std::string& name, std::string* error = nullptr);
  /// Starts an asynchronous load; progress holds at 0.9 until activation is allowed. Null on error.
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name, std::string* error = nullptr);
  /// True when a scene file of that name exists.
  bool sceneExists(const std::string& name) const;
  /// A scene change waits for the end of the frame.
  bool sceneChangePending() const;
  /// Replaces where scenes come from (a bare world has none; EngineWorld reads JSON files under
  /// assetsDir/scenes).
  void setSceneSource(std::unique_ptr<SceneSource> source);

  /// The registered type of T; throws std::logic_error when T is not registered.
  template <class T>
  static const TypeInfo& typeOf() {
    return typeOfIndex(typeid(T));
  }
  static const TypeInfo& typeOfIndex(std::type_index type);

  /// Runs `fn` as callback `what` of `c`: a throw is logged with object, component and callback.
  template <class F>
  void guarded(Component& c, const char* what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      reportFailure(c, what, e.what());
    } catch (...) {
      reportFailure(c, what, "unknown exception");
    }
  }
  /// The log line of a failed callback.
  void reportFailure(Component& c, const char* what, const std::string& message);

  // Used by GameObject and Component.
  void attach(GameObject& object, std::unique_ptr<Component> component);
  void activeChanged(GameObject& object);
  void enabledChanged(Component& component);
  bool isLive(const GameObject& object) const;

 private:
  friend class GameObject;
  struct PendingScene;
  enum Phase { kPhysicsPhase, kFramePhase, kLatePhase, kPhaseCount };
  void runPhase(const char* what, void (Component::*fn)(), Phase phase);
  void walkPhase(const char* what, void (Component::*fn)(), std::uint64_t serial);
  void rebuildPhaseLists();
  // The order of started components changed (start, re-parenting, destruction, scene switch).
  void orderChanged() {
    ++orderVersion_;
    ++stateVersion_;
  }
  // Something a search or the start phase looks at changed (creation, activation, enabling, tag).
  void stateChanged() { ++stateVersion_; }
  void startPending();
  void physicsSteps();
  void endOfFrame();
  void commitScene();
  void notifyCreate(GameObject& root);
  void refreshActive(GameObject& object, bool parentActive);
  void destroyNow(GameObject& object);
  void destroyNow(Component& component);
  void callDisable(Component& c);
  std::vector<std::unique_ptr<GameObject>>& siblingsOf(GameObject& object);

  WorldDef def_;
  Log log_;
  Clock clock_;
  Input input_;
  Random random_;
  Application app_;
  MainThreadQueue mainThread_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<PreferenceStore> prefs_;
  struct Installed {
    std::size_t slot;
    std::unique_ptr<WorldSystem> system;
  };
  std::vector<Installed> systems_;    // in installation order
  std::vector<WorldSystem*> bySlot_;  // indexed by detail::systemSlot
  std::unique_ptr<SceneSource> sceneSource_;
  std::vector<std::unique_ptr<GameObject>> roots_;  // every scene's roots, in creation order
  // Refs, not pointers: an onDestroy may ask for something that goes with its own object first.
  std::vector<ObjectRef> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  std::unique_ptr<PendingScene> pendingScene_;
  std::shared_ptr<AsyncSceneLoad> asyncLoad_;
  SceneId activeSceneId_ = 1, nextSceneId_ = 2;
  std::string activeSceneName_;
  std::function<void()> renderHook_;
  bool quit_ = false;
  bool appPaused_ = false;
  bool inFrame_ = false;
  // Started components overriding each phase's callback, in hierarchy order as of listsVersion_.
  std::vector<Component*> phaseLists_[kPhaseCount];
  std::uint64_t orderVersion_ = 1, listsVersion_ = 0;
  std::uint64_t stateVersion_ = 1, startWalkVersion_ = 0;
  std::uint64_t phaseSerial_ = 0;
  // findComponents answers, good while stateVersion_ stays: the game asks the same few every frame.
  struct FoundComponents {
    const TypeInfo* type;
    bool includeInactive;
    std::uint64_t version;
    std::vector<Component*> found;
  };
  mutable std::vector<FoundComponents> foundComponents_;
};

/// Progress of an asynchronous scene load.
class AsyncSceneLoad {
 public:
  /// 0 to 0.9 while loading or held, 1 once active.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// When false (the default is true) the scene waits at 0.9 until set true.
  bool allowActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class World;
  std::string name_;
  SceneId scene_ = 0;
  float progress_ = 0;
  bool done_ = false;
};

/// Where scenes come from; the runtime installs the one that reads JSON files (engine/scene).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool exists(const std::string& name) const = 0;
  /// Creates scene `name` as roots of `scene` with callbacks withheld. On failure returns false with
  /// `error` naming the file and the place in it; the caller throws away what was created.
  virtual bool instantiate(World& world, const std::string& name, SceneId scene, std::string& error) = 0;
};

}  // namespace nn
