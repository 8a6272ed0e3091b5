#pragma once
// Virtual buttons, keys, the move and look axes and the pointer. Drivers (the
// console, the desktop runtime) queue changes from any point; they take effect
// in the input phase of the next frame, so a press is seen for exactly one frame.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace nn {

/// How a driver turns device motion into look degrees; read at each event, so a change applies at once.
struct LookSettings {
  /// Look degrees per pixel of mouse motion.
  float mouseDegreesPerPixel = 0.15f;
  /// Look degrees per second with a stick fully over.
  float stickDegreesPerSecond = 150;
  /// Moving the mouse or the stick up looks down.
  bool invertVertical = false;
};

/// Actions a keyboard driver presses by bound key (see Input::keyBinding).
namespace KeyAction {
inline constexpr const char* WalkForward = "walkForward";
inline constexpr const char* WalkBack = "walkBack";
inline constexpr const char* WalkLeft = "walkLeft";
inline constexpr const char* WalkRight = "walkRight";
/// The action button ("Fire1").
inline constexpr const char* Action = "action";
inline constexpr const char* Pause = "pause";
/// The back key ("escape").
inline constexpr const char* Back = "back";
}  // namespace KeyAction

class Input {
 public:
  /// Each KeyAction with its key at first, by key name (see the desktop driver's key names).
  static const std::map<std::string, std::string>& defaultKeyBindings();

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

  // Settings and key bindings are main-thread only, like the drivers that read them.
  const LookSettings& lookSettings() const { return lookSettings_; }
  void setLookSettings(const LookSettings& settings) { lookSettings_ = settings; }
  /// The key name bound to `action` (a KeyAction), or "" when none is.
  std::string keyBinding(const std::string& action) const;
  /// The action `key` is bound to, or "".
  std::string actionOfKey(const std::string& key) const;
  /// Binds `key` to `action`; an action that had that key takes over `action`'s old key, so no key
  /// ever does two things.
  void bindKey(const std::string& action, const std::string& key);
  const std::map<std::string, std::string>& keyBindings() const { return bindings_; }
  /// Asks the keyboard driver for the next key pressed: it goes to takeCapturedKey() and does
  /// nothing else. A capture asked for again before its key came is still one capture.
  void startKeyCapture() { capturing_ = true, captured_.reset(); }
  void cancelKeyCapture() { capturing_ = false; }
  bool capturingKey() const { return capturing_; }
  /// Driver side: the key pressed while capturing (ends the capture).
  void captureKey(const std::string& key) { capturing_ = false, captured_ = key; }
  /// The captured key, once.
  std::optional<std::string> takeCapturedKey() { return std::exchange(captured_, std::nullopt); }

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
  LookSettings lookSettings_;
  std::map<std::string, std::string> bindings_ = defaultKeyBindings();
  bool capturing_ = false;
  std::optional<std::string> captured_;
};

}  // namespace nn
