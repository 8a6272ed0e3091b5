/*
 * Owns the object tree and drives it through frames: time advances, components get their callbacks
 * in phases, the scheduler runs, and queued destruction and scene changes are settled at the end.
 * Flags on each component (created, enabled notified, started) record which callbacks it has had,
 * so the several paths that can trigger one do not repeat it. Destruction asked for by game code
 * is queued until endOfFrame(), which keeps raw pointers usable while callbacks run. Two version
 * counters say when cached work is stale: one for the phase lists, one for component searches and
 * the walk that starts components. A scene is built beside the running one under its own id and
 * stays silent until commitScene() makes that id the active one.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/prefs.h"
#include "engine/core/scheduler.h"

namespace nn {

// A scene whose objects are already built in roots_ under this id, waiting for commitScene() to
// activate it.
struct World::PendingScene {
  std::string name;
  SceneId id;
};

// The log gets its file before the preference store is made, since the store is handed the log.
// With an empty data directory there is no log file and the store gets an empty path.
World::World(WorldDef def) : def_(std::move(def)), random_(def_.seed), app_(log_) {
  log_.setEcho(def_.logToStderr);
  clock_.setFixedStep(def_.fixedStep);
  app_.setScreenSize(def_.screenWidth, def_.screenHeight);
  scheduler_ = std::make_unique<Scheduler>(*this);
  if (!def_.dataDir.empty()) log_.setFile(def_.dataDir / "log.txt");
  prefs_ = std::make_unique<PreferenceStore>(
      def_.dataDir.empty() ? std::filesystem::path() : def_.dataDir / "prefs.json", &log_);
}

World::~World() {
  // Objects go first, with their callbacks, while every service and system still exists.
  while (!roots_.empty()) {
    // Taken from the back one at a time, because an onDestroy may add or remove roots; the loop
    // goes on until none are left.
    GameObject& last = *roots_.back();
    destroyNow(last);
  }
  // A system may still use those installed before it while it goes.
  while (!systems_.empty()) {
    // The slot is cleared before the system is destroyed, so the table never points at a dead
    // system.
    bySlot_[systems_.back().slot] = nullptr;
    systems_.pop_back();
  }
}

const TypeInfo& World::typeOfIndex(std::type_index type) {
  if (const TypeInfo* t = typeRegistry().find(type)) return *t;
  throw std::logic_error(std::string("component type not registered: ") + type.name());
}

void World::reportFailure(Component& c, const char* what, const std::string& message) {
  log_.error(fmt::format("{} on '{}' failed in {}: {}", c.type().name, c.object().path(), what, message));
}

// ---- objects ---------------------------------------------------------------------------------

GameObject* World::createObject(std::string name, GameObject* parent) {
  // Where the assertion does not stop the program, a parent from another world is ignored and the
  // object becomes a root of the active scene.
  NN_ASSERT(!parent || &parent->world() == this, "the parent belongs to another world");
  if (parent && &parent->world() == this) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    // A child starts with its parent's effective state; refreshActive() corrects it when either
    // one changes later.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
    return raw;
  }
  return createObject(std::move(name), activeSceneId_);
}

GameObject* World::createObject(std::string name, SceneId scene) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = obj.get();
  raw->scene_ = scene;
  roots_.push_back(std::move(obj));
  return raw;
}

// Queues the object for endOfFrame(). Null is ignored, and the flag makes a second request for the
// same object do nothing.
void World::destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  pendingObjects_.emplace_back(object);
  stateChanged();
}

void World::destroy(Component* component) {
  if (!component || component->pendingDestroy_) return;
  component->pendingDestroy_ = true;
  pendingComponents_.emplace_back(component);
  stateChanged();
}

void World::keepAcrossLoads(GameObject* object) {
  if (!object) return;
  if (object->parent_) {
    log_.warning("only root objects can be kept across scene loads: '" + object->path() + "'");
    return;
  }
  // commitScene() unloads roots by scene id, so changing the id is enough to make this root and
  // its subtree survive a load.
  object->scene_ = kKeptScene;
  orderChanged();  // kept roots come after the scene's
}

std::vector<std::unique_ptr<GameObject>>& World::siblingsOf(GameObject& object) {
  return object.parent_ ? object.parent_->children_ : roots_;
}

// Objects of a scene that is loaded but not yet committed are not live, and get no lifecycle
// callbacks until commitScene().
bool World::isLive(const GameObject& object) const {
  SceneId s = object.scene();
  return s == activeSceneId_ || s == kKeptScene;
}

// Takes ownership of the component and, on a live and active object, runs onCreate and onEnable at
// once. Otherwise created_ stays false and the callbacks come later from refreshActive() or
// notifyCreate(). onStart is left to startPending().
void World::attach(GameObject& object, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = &object;
  c->world_ = this;
  object.components_.push_back(std::move(component));
  stateChanged();
  if (!isLive(object) || !object.activeInHierarchy_) return;
  c->created_ = true;
  guarded(*c, "onCreate", [&] { c->onCreate(); });
  // Everything is checked again because onCreate may have disabled or destroyed the component or
  // switched the object off. It may also have toggled enabled, in which case enabledChanged() has
  // already sent onEnable.
  if (c->enabled_ && !c->pendingDestroy_ && object.activeInHierarchy_ && !c->notifiedEnabled_) {
    c->notifiedEnabled_ = true;
    guarded(*c, "onEnable", [&] { c->onEnable(); });
  }
}

void World::activeChanged(GameObject& object) {
  stateChanged();
  refreshActive(object, object.parent_ ? object.parent_->activeInHierarchy_ : true);
}

// Recomputes the effective state from the parent's and the object's own flag, then goes down the
// tree. With an inactive parent, a child whose own flag is set still ends up inactive.
void World::refreshActive(GameObject& o, bool parentActive) {
  bool now = parentActive && o.activeSelf_;
  // The children depend on this object through this one value, so if it is unchanged the subtree
  // is already right.
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  if (isLive(o)) {
    // Walked by index, since a callback may attach components and reallocate the vector, which
    // would break iterators.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i].get();
      if (now) {
        if (!o.activeInHierarchy_) break;  // a callback switched it off again
        if (!c->created_) {
          c->created_ = true;
          guarded(*c, "onCreate", [&] { c->onCreate(); });
        }
        if (c->enabled_ && !c->notifiedEnabled_ && !c->pendingDestroy_ && o.activeInHierarchy_) {
          c->notifiedEnabled_ = true;
          guarded(*c, "onEnable", [&] { c->onEnable(); });
        }
      } else {
        // Components that never got onEnable get no onDisable, but routines are stopped for all of
        // them, enabled or not. Delayed calls are left running.
        if (c->notifiedEnabled_) callDisable(*c);
        scheduler_->stopRoutines(*c);
      }
    }
  }
  // A callback may move a child away, which would shift the others past an index; go over the
  // children there were, if they are still here (ones moved in got their state from setParent).
  std::vector<GameObject*> children;
  for (auto& child : o.children_) children.push_back(child.get());
  // The object's current state is passed on, not the value computed above, because a callback may
  // have switched it again.
  for (GameObject* child : children)
    if (child->parent_ == &o) refreshActive(*child, o.activeInHierarchy_);
}

void World::enabledChanged(Component& c) {
  stateChanged();
  GameObject& o = c.object();
  // With the object inactive or its onCreate still to come, nothing is sent now; the path that
  // activates or creates it reads enabled_ then.
  if (!isLive(o) || !c.created_ || !o.activeInHierarchy_) return;
  if (c.enabled_ && !c.notifiedEnabled_) {
    c.notifiedEnabled_ = true;
    guarded(c, "onEnable", [&] { c.onEnable(); });
  } else if (!c.enabled_ && c.notifiedEnabled_) {
    // This does not stop the component's routines; they go on while the object stays active.
    callDisable(c);
  }
}

void World::callDisable(Component& c) {
  // Cleared before the callback, so an onDisable that enables the component again gets a proper
  // onEnable.
  c.notifiedEnabled_ = false;
  guarded(c, "onDisable", [&] { c.onDisable(); });
}

// Sends the closing callbacks, onDisable before onDestroy, but does not free the component; the
// caller removes it from its object. A component that was never created gets no onDestroy.
void World::destroyNow(Component& c) {
  orderChanged();
  if (c.notifiedEnabled_) callDisable(c);
  if (c.created_) {
    // Cleared first, so a second pass over the same component does not send onDestroy twice.
    c.created_ = false;
    guarded(c, "onDestroy", [&] { c.onDestroy(); });
  }
  // Comes after the callbacks, so whatever onDestroy schedules is dropped as well.
  scheduler_->forget(c);
}

void World::destroyNow(GameObject& object) {
  // The destructor and commitScene() come here without going through destroy(). Setting the flag
  // makes later destroy() calls for this object do nothing and hides it from searches.
  object.pendingDestroy_ = true;
  orderChanged();
  // Callbacks of the whole subtree first, so onDestroy still sees intact parents and children.
  std::function<void(GameObject&)> notify = [&](GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) destroyNow(*o.components_[i]);
    for (size_t i = 0; i < o.children_.size(); ++i) notify(*o.children_[i]);
  };
  notify(object);
  // Fetched after the callbacks, since one of them may have given the object another parent.
  auto& list = siblingsOf(object);
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &object) {
      // Moved out before the erase, so the list is already consistent when the destructors run.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      list.erase(it);
      return;  // doomed goes here, with its children and components
    }
}

// ---- search ----------------------------------------------------------------------------------

std::vector<GameObject*> World::roots() const {
  // The active scene's roots come first, then the kept ones. Roots of a scene still waiting to be
  // committed match neither test and stay out of searches and phases.
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (r->scene_ == activeSceneId_ && !r->pendingDestroy_) out.push_back(r.get());
  for (auto& r : roots_)
    if (r->scene_ == kKeptScene && !r->pendingDestroy_) out.push_back(r.get());
  return out;
}

// Visits parents before children. A visitor that returns false keeps the walk out of that object's
// children, but siblings and other roots are still visited.
void World::forEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.pendingDestroy_ || (!includeInactive && !o.activeInHierarchy_)) return;
    if (!visit(o)) return;
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (GameObject* r : roots()) walk(*r);
}

GameObject* World::find(const std::string& path) const {
  if (path.empty()) return nullptr;
  // "A/B" becomes {"A", "B"}, and the first name must match a root. Empty parts are kept, so "/B"
  // looks for a root with an empty name.
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Every branch with matching names counts: the first active match wins, else the first inactive one.
  GameObject* inactive = nullptr;
  std::function<GameObject*(GameObject&, size_t)> walk = [&](GameObject& o, size_t depth) -> GameObject* {
    if (o.pendingDestroy_ || o.name_ != names[depth]) return nullptr;
    if (depth + 1 == names.size()) {
      if (o.activeInHierarchy_) return &o;
      // Remembered but not returned, so the search goes on for an active match in later branches.
      if (!inactive) inactive = &o;
      return nullptr;
    }
    for (auto& child : o.children_)
      if (GameObject* g = walk(*child, depth + 1)) return g;
    return nullptr;
  };
  for (GameObject* r : roots())
    if (GameObject* g = walk(*r, 0)) return g;
  return inactive;
}

namespace {
// "First" prefers objects active in the hierarchy and falls back to inactive ones.
template <class Match>
auto firstPreferActive(const World& w, Match match) {
  using R = decltype(match(std::declval<GameObject&>()));
  R active{}, inactive{};
  w.forEachObject([&](GameObject& o) {
    // Once an active match is found, returning false spares the descent into the children of the
    // objects still to come.
    if (active) return false;
    R m = match(o);
    if (m) {
      if (o.activeInHierarchy())
        active = m;
      else if (!inactive)
        inactive = m;
    }
    return true;
  });
  return active ? active : inactive;
}
}  // namespace

GameObject* World::findWithTag(const std::string& tag) const {
  return firstPreferActive(*this, [&](GameObject& o) { return o.compareTag(tag) ? &o : nullptr; });
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  // Only objects active in the hierarchy are listed, unlike findWithTag(), which can fall back to
  // an inactive one.
  forEachObject(
      [&](GameObject& o) {
        if (o.compareTag(tag)) out.push_back(&o);
        return true;
      },
      false);
  return out;
}

Component* World::findComponent(const TypeInfo& type) const {
  return firstPreferActive(*this, [&](GameObject& o) { return o.getComponent(type); });
}

std::vector<Component*> World::findComponents(const TypeInfo& type, bool includeInactive) const {
  // A result is reused while the state version stands still, so repeated searches within a quiet
  // frame cost no walk. The caller gets a copy and may change it freely.
  for (const FoundComponents& f : foundComponents_)
    if (f.type == &type && f.includeInactive == includeInactive && f.version == stateVersion_) return f.found;
  std::vector<Component*> out;
  forEachObject(
      [&](GameObject& o) {
        for (auto& c : o.components_)
          if (!c->pendingDestroy_ && c->type_->isA(type)) out.push_back(c.get());
        return true;
      },
      includeInactive);
  // Removes outdated results along with an old one for the same query, so the cache holds at most
  // one entry per type and flag.
  std::erase_if(foundComponents_, [&](const FoundComponents& f) {
    return f.version != stateVersion_ || (f.type == &type && f.includeInactive == includeInactive);
  });
  foundComponents_.push_back({&type, includeInactive, stateVersion_, out});
  return out;
}

// ---- frame -----------------------------------------------------------------------------------

// The phase lists hold every started component whose type overrides the phase's callback, active
// or not; whether it runs is decided at the call, as a walk of the hierarchy would decide it.
void World::rebuildPhaseLists() {
  // Lists the components depth first with an explicit stack, pushing in reverse so the first
  // sibling is popped first. For roots A and D, where A has children B and C, the order is A, B,
  // C, D.
  for (auto& list : phaseLists_) list.clear();
  std::vector<GameObject*> stack;
  std::vector<GameObject*> rs = roots();
  for (size_t r = rs.size(); r-- > 0;) stack.push_back(rs[r]);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& owned : o->components_) {
      Component* c = owned.get();
      if (!c->started_) continue;
      // A component without type information is put in all three lists, since nothing tells which
      // callbacks it overrides.
      const unsigned bits = c->type_ ? c->type_->frameCallbacks : kAllFrameCallbacks;
      if (bits & kPhysicsStepCallback) phaseLists_[kPhysicsPhase].push_back(c);
      if (bits & kFrameCallback) phaseLists_[kFramePhase].push_back(c);
      if (bits & kLateFrameCallback) phaseLists_[kLatePhase].push_back(c);
    }
    for (size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
  }
  listsVersion_ = orderVersion_;
}

// Runs one callback over the prepared list. The serial is new for each run and is stamped on each
// component as it is called, so if the order changes midway walkPhase() can finish the phase
// without calling one twice.
void World::runPhase(const char* what, void (Component::*fn)(), Phase phase) {
  if (listsVersion_ != orderVersion_) rebuildPhaseLists();
  const std::uint64_t version = orderVersion_;
  const std::uint64_t serial = ++phaseSerial_;
  const std::vector<Component*>& list = phaseLists_[phase];
  for (size_t i = 0; i < list.size(); ++i) {
    // A callback re-parented, started or destroyed something: the list no longer says the order.
    if (orderVersion_ != version) return walkPhase(what, fn, serial);
    Component* c = list[i];
    GameObject& o = *c->object_;
    if (!c->enabled_ || c->pendingDestroy_ || !o.activeInHierarchy_) continue;
    // The per-object check is made only when objects are queued for destruction, which keeps the
    // usual frame cheap.
    if (!pendingObjects_.empty() && o.pendingDestroy()) continue;
    // Stamped before the call: if this very callback changes the order, walkPhase() must still see
    // that it ran.
    c->phaseRun_ = serial;
    guarded(*c, what, [&] { (c->*fn)(); });
  }
}

// The rest of a phase whose order changed under it: the hierarchy as it is now, skipping what ran.
void World::walkPhase(const char* what, void (Component::*fn)(), std::uint64_t serial) {
  // The lambda receives itself as its first argument, which lets it recurse without a
  // std::function.
  auto walk = [&](auto& self, GameObject& o) -> void {
    if (!o.activeInHierarchy_ || o.pendingDestroy_) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i].get();
      if (c->started_ && c->enabled_ && !c->pendingDestroy_ && o.activeInHierarchy_ && c->phaseRun_ != serial) {
        c->phaseRun_ = serial;
        guarded(*c, what, [&] { (c->*fn)(); });
      }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  for (GameObject* root : roots()) {
    if (root->parent_) continue;  // moved under another object by a callback: it runs there
    walk(walk, *root);
  }
}

void World::startPending() {
  // Nothing that decides whether a component may start changed since the last look.
  if (startWalkVersion_ == stateVersion_) return;
  // Noted before the walk, so a change made by an onStart leaves the versions unequal and brings
  // another walk next frame.
  startWalkVersion_ = stateVersion_;
  auto walk = [&](auto& self, GameObject& o) -> void {
    if (!o.activeInHierarchy_ || o.pendingDestroy_) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i].get();
      // onCreate must have run first. A component attached during onFrame therefore gets onCreate
      // at once, but onStart in the next frame.
      if (c->created_ && !c->started_ && c->enabled_ && !c->pendingDestroy_ && o.activeInHierarchy_) {
        c->started_ = true;
        ++orderVersion_;  // joins the phase lists
        guarded(*c, "onStart", [&] { c->onStart(); });
      }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  for (GameObject* root : roots()) {
    if (root->parent_) continue;
    walk(walk, *root);
  }
}

// Turns the frame's game time into fixed steps and carries the rest over. With a step of 0.02 and
// 0.05 accumulated, two steps run and 0.01 stays for the next frame.
void World::physicsSteps() {
  const double step = clock_.fixedStep_;
  clock_.accumulator_ += clock_.delta_;
  // The frame's game time is already capped by maxDeltaTime, so every step it holds is run; the
  // hard limit only stops absurd settings (a tiny step, a huge time scale) from hanging the frame.
  constexpr int kMaxSteps = 1000;
  int steps = 0;
  // The small tolerance lets a sum that rounding left a hair below a full step still count as one.
  while (clock_.accumulator_ + 1e-9 >= step && steps < kMaxSteps) {
    clock_.accumulator_ -= step;
    clock_.fixedTime_ += step;
    clock_.inPhysicsStep_ = true;
    runPhase("onPhysicsStep", &Component::onPhysicsStep, kPhysicsPhase);
    // Systems step after the components, so they see what onPhysicsStep changed in this same step.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->onPhysicsStep(static_cast<float>(step));
    clock_.inPhysicsStep_ = false;
    ++steps;
  }
  // After hitting the limit the backlog is dropped; otherwise it would carry over and burden the
  // following frames.
  if (steps == kMaxSteps) clock_.accumulator_ = 0;
}

// Runs one frame. The clock moves before any callback, and the order of the phases below is what
// components rely on: input, posted work, starts, physics, onFrame, timers, onLateFrame,
// rendering, then destruction and scene changes.
void World::frame(double realSeconds) {
  NN_ASSERT(realSeconds >= 0, "a frame cannot last a negative time");
  if (realSeconds < 0) realSeconds = 0;
  inFrame_ = true;
  clock_.frames_++;
  clock_.realDelta_ = realSeconds;
  clock_.realTime_ += realSeconds;
  // The cap applies before the scale: a 0.5 s frame with a cap of 0.1 and a scale of 2 gives 0.2 s
  // of game time. Real time above is not capped.
  clock_.delta_ = std::min(realSeconds, clock_.maxDelta_) * clock_.scale_;
  clock_.time_ += clock_.delta_;

  input_.beginFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->onFrameInput();
  for (auto& work : mainThread_.take()) {
    // Each piece of work has its own try, so one that throws does not keep the rest from running.
    try {
      work();
    } catch (const std::exception& e) {
      log_.error(std::string("posted main-thread work failed: ") + e.what());
    } catch (...) {
      log_.error("posted main-thread work failed: unknown exception");
    }
  }
  // Before physics, so onStart comes ahead of a component's first onPhysicsStep and onFrame.
  startPending();
  physicsSteps();
  runPhase("onFrame", &Component::onFrame, kFramePhase);
  scheduler_->run();
  runPhase("onLateFrame", &Component::onLateFrame, kLatePhase);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->onFrameEnd();
  if (renderHook_) renderHook_();
  // After the render hook, so objects destroyed during this frame still exist while it is drawn.
  endOfFrame();
  inFrame_ = false;
  // A quit request is acted on once the frame is complete, not in the middle of a phase.
  if (app_.quitRequested() && !quit_) quit();
}

void World::endOfFrame() {
  // onDestroy may destroy more; a few rounds settle it.
  for (int round = 0; round < 8 && (!pendingObjects_.empty() || !pendingComponents_.empty()); ++round) {
    // The queues are swapped for empty ones, so whatever the callbacks destroy goes to the next
    // round and does not disturb these loops. What is left after eight rounds waits for the next
    // frame.
    std::vector<Ref<Component>> comps = std::exchange(pendingComponents_, {});
    std::vector<ObjectRef> objs = std::exchange(pendingObjects_, {});
    for (auto& ref : comps) {
      Component* c = ref.get();
      // The component may already be gone, for example together with its object in an earlier
      // round.
      if (!c) continue;
      destroyNow(*c);
      auto& list = c->object_->components_;
      std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (auto& ref : objs)
      if (GameObject* o = ref.get()) destroyNow(*o);
  }
  commitScene();
}

void World::pause(bool paused) {
  // Repeating the current state sends nothing, so components see onPause only on a real change.
  if (paused == appPaused_) return;
  appPaused_ = paused;
  forEachObject(
      [&](GameObject& o) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
          Component* c = o.components_[i].get();
          if (c->created_ && c->enabled_) guarded(*c, "onPause", [&] { c->onPause(paused); });
        }
        return true;
      },
      false);
}

void World::quit() {
  if (quit_) return;
  // Set before the callbacks, so an onQuit that calls quit() again returns at once.
  quit_ = true;
  app_.quit();
  forEachObject(
      [&](GameObject& o) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
          Component* c = o.components_[i].get();
          // Disabled components are told as well, unlike in pause().
          if (c->created_) guarded(*c, "onQuit", [&] { c->onQuit(); });
        }
        return true;
      },
      false);
  // Saved after the callbacks, so preferences written in onQuit are included.
  prefs_->save();
}

// ---- scenes ----------------------------------------------------------------------------------

void World::setSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }

bool World::sceneExists(const std::string& name) const { return sceneSource_ && sceneSource_->exists(name); }

bool World::sceneChangePending() const {
  // An asynchronous load counts only once its activation is allowed; one being held back does not.
  return pendingScene_ != nullptr || (asyncLoad_ && !asyncLoad_->done_ && asyncLoad_->allowActivation);
}

namespace {
// Erases uncommitted objects without callbacks: they were never live, so no onCreate needs a
// matching onDestroy.
void discardStaged(std::vector<std::unique_ptr<GameObject>>& roots, SceneId id) {
  std::erase_if(roots, [&](const std::unique_ptr<GameObject>& r) { return r->scene() == id; });
}
}  // namespace

// Builds the scene's objects at once but leaves the switch to commitScene() at the end of the
// frame. On failure the half-built objects are dropped, and a scene already waiting stays in
// place.
bool World::loadScene(const std::string& name, std::string* error) {
  std::string err;
  // A fresh id for each attempt tells this scene's roots apart from those of any other, which is
  // how they are found again to discard or activate.
  SceneId id = nextSceneId_++;
  bool ok = false;
  if (!sceneSource_ || !sceneSource_->exists(name)) {
    err = "scene '" + name + "' does not exist";
  } else {
    ok = sceneSource_->instantiate(*this, name, id, err);
  }
  if (!ok) {
    discardStaged(roots_, id);
    log_.error("cannot load scene: " + err);
    if (error) *error = err;
    return false;
  }
  // The last successful request wins: objects of an earlier waiting scene or unfinished
  // asynchronous load are discarded.
  if (pendingScene_) discardStaged(roots_, pendingScene_->id);
  if (asyncLoad_ && !asyncLoad_->done_) {
    discardStaged(roots_, asyncLoad_->scene_);
    asyncLoad_.reset();
  }
  pendingScene_ = std::make_unique<PendingScene>(PendingScene{name, id});
  return true;
}

// Uses loadScene() to build the objects, so that work happens inside this call; only the
// activation is spread over later frames.
std::shared_ptr<AsyncSceneLoad> World::loadSceneAsync(const std::string& name, std::string* error) {
  std::string err;
  if (!loadScene(name, &err)) {
    if (error) *error = err;
    return nullptr;
  }
  auto op = std::make_shared<AsyncSceneLoad>();
  op->name_ = name;
  op->scene_ = pendingScene_->id;
  // Drops just the pending record. The objects stay in roots_ and now belong to the asynchronous
  // load through its scene id.
  pendingScene_.reset();
  if (asyncLoad_ && !asyncLoad_->done_) discardStaged(roots_, asyncLoad_->scene_);
  asyncLoad_ = op;
  return op;
}

void World::commitScene() {
  std::unique_ptr<PendingScene> next = std::move(pendingScene_);
  if (!next && asyncLoad_ && !asyncLoad_->done_) {
    // Loading shows as progress over a couple of frames, then holds at 0.9 until allowed.
    asyncLoad_->progress_ = std::min(0.9f, asyncLoad_->progress_ + 0.45f);
    if (asyncLoad_->progress_ >= 0.9f && asyncLoad_->allowActivation) {
      next = std::make_unique<PendingScene>(PendingScene{asyncLoad_->name_, asyncLoad_->scene_});
      asyncLoad_->progress_ = 1;
      asyncLoad_->done_ = true;
      asyncLoad_.reset();
    }
  }
  if (!next) return;
  SceneId old = activeSceneId_;
  // An onDestroy may create objects in the scene being unloaded; they go with it.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    // Goes backwards and checks the index again, since destroyNow() removes a root and its
    // callbacks may remove or add others.
    for (size_t i = roots_.size(); i-- > 0;) {
      if (i < roots_.size() && roots_[i]->scene_ == old) {
        destroyNow(*roots_[i]);
        any = true;
      }
    }
    if (!any) break;
  }
  // Whatever survived the eight rounds is erased without callbacks, which ends the chain of
  // objects created on destruction.
  if (std::erase_if(roots_, [&](const std::unique_ptr<GameObject>& r) { return r->scene_ == old; }) > 0)
    log_.warning("objects kept being created while scene '" + activeSceneName_ + "' was unloaded; dropped");
  // From here isLive() holds for the new scene's objects, so the callbacks below and the changes
  // they make take effect normally.
  activeSceneId_ = next->id;
  activeSceneName_ = next->name;
  orderChanged();
  // onCreate may move objects around the hierarchy and past a walk; a second walk catches them
  // (notifyCreate skips what it has created).
  for (int pass = 0; pass < 2; ++pass) {
    // Collected first, because an onCreate may add roots and reallocate roots_ during the walk.
    std::vector<GameObject*> scene;
    for (auto& r : roots_)
      if (r->scene_ == activeSceneId_) scene.push_back(r.get());
    for (GameObject* r : scene)
      if (!r->parent_) notifyCreate(*r);
  }
}

void World::notifyCreate(GameObject& o) {
  // Inactive branches are skipped; their components get onCreate from refreshActive() when they
  // are first activated.
  if (!o.activeInHierarchy_ || o.pendingDestroy_) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->created_ || c->pendingDestroy_) continue;
    c->created_ = true;
    guarded(*c, "onCreate", [&] { c->onCreate(); });
    if (c->enabled_ && !c->notifiedEnabled_ && o.activeInHierarchy_) {
      c->notifiedEnabled_ = true;
      guarded(*c, "onEnable", [&] { c->onEnable(); });
    }
  }
  // Children follow their parent's components, so a parent's onCreate has run before those of its
  // children.
  for (size_t i = 0; i < o.children_.size(); ++i) notifyCreate(*o.children_[i]);
}

}  // namespace nn
