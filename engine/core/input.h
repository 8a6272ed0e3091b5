#pragma once
// Virtual buttons, keys, the move and look axes and the pointer. Drivers (the
// console, the desktop runtime) queue changes from any point; they take effect
// in the input phase of the next frame, so a press is seen for exactly one frame.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace nn {

class Input {
 public:
  /// The virtual button went down in this frame ("Fire1" is the action button).
  bool buttonDown(const std::string& name) const { return downButtons_.count(name) > 0; }
  /// The virtual button is held.
  bool button(const std::string& name) const { return heldButtons_.count(name) > 0; }
  /// The virtual button went up in this frame.
  bool buttonUp(const std::string& name) const { return upButtons_.count(name) > 0; }
  /// The key went down / is held / was released in this frame ("escape" is the back key).
  bool keyDown(const std::string& name) const { return downKeys_.count(name) > 0; }
  bool key(const std::string& name) const { return heldKeys_.count(name) > 0; }
  bool keyUp(const std::string& name) const { return upKeys_.count(name) > 0; }
  /// Walk input, each axis -1..1 (x: right, y: forward).
  Vec2 moveAxis() const { return move_; }
  /// Look input of this frame in degrees (x: yaw right, y: pitch up).
  Vec2 lookAxis() const { return look_; }

  /// Queue a button or key change for the next frame.
  void queueButton(const std::string& name, bool down);
  void queueKey(const std::string& name, bool down);
  /// Sets the walk axes from the next frame on (they stay until changed).
  void setMoveAxis(Vec2 axis);
  /// Adds look degrees to the next frame.
  void addLook(Vec2 degrees);

  /// What the player presses for the virtual button `name` on the device in use ("E / Left click"),
  /// as the input driver last named it; empty when none did (headless, a touch screen). Main thread.
  std::string buttonLabel(const std::string& name) const;
  /// Names the key or button that works the virtual button `name`; empty forgets it. Main thread.
  void setButtonLabel(const std::string& name, std::string label);

  /// Applies what was queued; called by the world at the start of a frame.
  void beginFrame();

 private:
  struct Event {
    bool key;
    std::string name;
    bool down;
  };
  std::mutex mutex_;
  std::vector<Event> queue_;
  Vec2 pendingMove_, pendingLook_;
  std::set<std::string> heldButtons_, downButtons_, upButtons_;
  std::set<std::string> heldKeys_, downKeys_, upKeys_;
  Vec2 move_, look_;
  std::map<std::string, std::string> labels_;
};

}  // namespace nn
