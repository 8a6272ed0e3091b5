/*
 * Gathers input from drivers and turns it into state that holds for one frame. The queue and axis
 * setters touch only pending data under the mutex; beginFrame takes the same lock and moves that
 * data into the sets and axes the getters read. Key bindings and button labels stay outside this
 * path and change at once.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <utility>

namespace nn {

const std::map<std::string, std::string>& Input::defaultKeyBindings() {
  static const std::map<std::string, std::string> kDefaults = {
      {KeyAction::WalkForward, "W"}, {KeyAction::WalkBack, "S"}, {KeyAction::WalkLeft, "A"},
      {KeyAction::WalkRight, "D"},   {KeyAction::Action, "E"},   {KeyAction::Pause, "P"},
      {KeyAction::Back, "Escape"},
  };
  return kDefaults;
}

std::string Input::keyBinding(const std::string& action) const {
  auto it = bindings_.find(action);
  return it == bindings_.end() ? std::string() : it->second;
}

std::string Input::actionOfKey(const std::string& key) const {
  for (const auto& [action, bound] : bindings_)
    if (bound == key) return action;
  return {};
}

void Input::bindKey(const std::string& action, const std::string& key) {
  // Read before the loop, which hands it to the action losing the key. From the defaults, binding
  // "E" to walkForward gives "W" to action.
  const std::string old = keyBinding(action);
  for (auto& [other, bound] : bindings_)
    if (other != action && bound == key) bound = old;
  bindings_[action] = key;
}

void Input::queueButton(const std::string& name, bool down) {
  std::lock_guard lock(mutex_);
  queue_.push_back({false, name, down});
}

void Input::queueKey(const std::string& name, bool down) {
  std::lock_guard lock(mutex_);
  queue_.push_back({true, name, down});
}

void Input::setMoveAxis(Vec2 axis) {
  std::lock_guard lock(mutex_);
  // Replaces the earlier value, so the last call before a frame wins.
  pendingMove_ = {std::clamp(axis.x, -1.0f, 1.0f), std::clamp(axis.y, -1.0f, 1.0f)};
}

void Input::addLook(Vec2 degrees) {
  std::lock_guard lock(mutex_);
  // Adds up between frames: 2 and then 3 degrees turn the view by 5.
  pendingLook_ = pendingLook_ + degrees;
}

void Input::beginFrame() {
  std::lock_guard lock(mutex_);
  // Down and up names last one frame, while the held sets carry over.
  downButtons_.clear();
  upButtons_.clear();
  downKeys_.clear();
  upKeys_.clear();
  for (const Event& e : queue_) {
    auto& held = e.key ? heldKeys_ : heldButtons_;
    auto& down = e.key ? downKeys_ : downButtons_;
    auto& up = e.key ? upKeys_ : upButtons_;
    if (e.down) {
      // A repeated press of a held name inserts nothing and so is no new press. Press and release
      // queued together show as both down and up, but not held.
      if (held.insert(e.name).second) down.insert(e.name);
    } else if (held.erase(e.name) > 0) {
      up.insert(e.name);
    } else {
      // A release without a press (a key-up from the console) still counts as a release.
      up.insert(e.name);
    }
  }
  queue_.clear();
  move_ = pendingMove_;
  look_ = pendingLook_;
  // Look is spent once; the pending move stays and applies again next frame.
  pendingLook_ = {};
}

std::string Input::buttonLabel(const std::string& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? std::string() : it->second;
}

void Input::setButtonLabel(const std::string& name, std::string label) {
  if (label.empty())
    labels_.erase(name);
  else
    labels_[name] = std::move(label);
}

}  // namespace nn
