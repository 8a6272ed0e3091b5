#pragma once
// The controls of the windowed game: SDL events in, the world's input out (walk and look axes, the
// "Fire1" action button, the "escape" back key, pause, and the interface pointer). Only reads event
// structs and makes no SDL calls, so it runs without a display or a device; InputDriver does the
// SDL side (pointer capture, opening game controllers).
//
//   keyboard   the bound keys (Input::keyBinding; WASD, E, Escape and P at first) walk, press Fire1,
//              are the back key and the "pause" key; both the back key and P press the pause button
//              (a button of role Pause the pointer can reach) or, with that covered, the Resume button
//              of the panel over the game; the arrows always walk (a diagonal is no faster); with a
//              panel up, arrows step the focus and Enter presses the focused button (first the one
//              marked defaultFocus). While the world asks for a key capture the next bindable key goes
//              there and does nothing else
//   mouse      moves look (Input::lookSettings) while the pointer is captured; the left button is
//              Fire1 then, and clicks
//              the interface while the pointer is free
//   gamepad    left stick or d-pad walks, right stick looks; A is Fire1, B the back key, Start
//              is P; with a panel up, stick or d-pad step the focus and A presses
//   touch      a finger landing on the interface works it (the HUD's action button holds Fire1);
//              elsewhere the left half of the screen is a walk joystick and the right half drags
//              the look; one finger each, at once
//
// Pointer capture: captured while the window has focus, something takes the look input (an enabled
// CharacterController with input on) and no panel with buttons is up. A panel with buttons is up
// while UiSystem::panelButtons() lists any: an interactable button lying on something else that
// catches the pointer. HUD buttons float over the scene, so they keep the pointer captured (P and
// the touch screen reach them). While a panel is up, walking and looking rest and the panel takes
// the presses. A panel coming up focuses its first button, and the pointer is freed onto it.
//
// The device last pressed on names the action button for the game's hint (Input::buttonLabel of
// "Fire1"): "E / Left click", the pad's "A", or nothing for a finger.

// By its folder, so that tests built without the SDL include path can use the event structs.
#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/math.h"
#include "engine/desktop/panel_focus.h"
#include "engine/ui/button.h"

namespace nn {
class World;
}

namespace nn::desktop {

// The look rates and the bound keys are the world's (Input::lookSettings, Input::keyBinding).
struct InputSettings {
  /// Stick tilt (0..1, radial) below which a stick reads as centred; above it the range is rescaled.
  float stickDeadZone = 0.2f;
  /// Finger travel for full walk speed on the touch joystick, in screen heights.
  float touchStickRadius = 0.12f;
  /// Look degrees for a drag over the full screen height (the same rate sideways).
  float touchDegreesPerScreen = 180;
  /// Seconds after a panel comes up during which presses on it are dropped, so that a click or tap
  /// meant for the game does not land on one of its buttons.
  float panelSettleSeconds = 0.25f;
};

/// Window size (mouse coordinates) and drawable size (interface pixels); they differ on dense displays.
struct ScreenGeometry {
  int windowWidth = 1280, windowHeight = 720;
  int pixelWidth = 1280, pixelHeight = 720;
};

class InputMapper {
 public:
  InputSettings settings;

  /// Sets the sizes used to place mouse and touch positions; call when the window changes.
  void setScreen(const ScreenGeometry& g) { screen_ = g; }
  /// Translates one event into `world`'s input and interface queues; other event types are ignored.
  void handle(World& world, const SDL_Event& e);
  /// Once per frame after the events (`dt` seconds since the last): reads which panel buttons are up,
  /// decides the capture, writes the walk axes (only when they change, so a console-set axis holds)
  /// and adds the stick look.
  void update(World& world, double dt, bool windowFocused);
  /// Lets go of everything held (keys, buttons, sticks, fingers); for a window losing focus.
  void releaseAll(World& world);

  /// The pointer should be captured (relative mouse mode), as of the last update.
  bool pointerCaptured() const { return captured_; }
  /// A panel with buttons was up at the last update.
  bool panelUp() const { return panelUp_; }
  /// Where the pointer should appear (window coordinates) when the last update freed it for a
  /// panel: the panel's focused button. Empty otherwise.
  std::optional<Vec2> warpTo() const { return warpTo_; }
  /// The keyboard and gamepad focus on the panel buttons.
  const PanelFocus& focus() const { return focus_; }

 private:
  struct Pad {
    Vec2 left, right;        // raw, -1..1, +y up
    bool dpad[4] = {};       // up, down, left, right
    bool stickArmed = true;  // the left stick is back near the centre since its last focus step
  };
  struct Hold {
    bool key;
    std::string name;
  };
  struct Finger {
    SDL_TouchID touch;
    SDL_FingerID id;
    bool operator==(const Finger&) const = default;
  };

  // Presses from several sources on one name (E and the mouse on Fire1) release when the last goes.
  void press(World& world, std::uint64_t source, bool key, const std::string& name);
  void release(World& world, std::uint64_t source);
  // Enter and the A button press the panel focus; the release must come from the same source.
  void panelPress(World& world, std::uint64_t source, bool down);
  enum class Device { Keys, Pad, Touch };
  /// Clicks the first interactable button of `role` the pointer could reach; false when none.
  bool clickReachable(World& world, ButtonRole role);
  void pauseOrResume(World& world);
  void useDevice(World& world, Device device);
  void backKey(World& world, std::uint64_t source, bool down);
  void pauseKey(World& world, std::uint64_t source, bool down);
  void keyEvent(World& world, const SDL_KeyboardEvent& k);
  void padButton(World& world, const SDL_ControllerButtonEvent& b);
  void fingerEvent(World& world, const SDL_TouchFingerEvent& f, Uint32 type);
  Vec2 mousePixels(int x, int y) const;
  Vec2 fingerPixels(float x, float y) const;
  Vec2 walkAxes() const;
  bool settling() const { return panelAge_ < settings.panelSettleSeconds; }

  ScreenGeometry screen_;
  bool captured_ = false, panelUp_ = false;
  double panelAge_ = 0;  // seconds since the panel came up
  std::optional<Vec2> warpTo_;
  std::map<std::uint64_t, Hold> holds_;
  std::map<SDL_Scancode, Vec2> walkKeys_;   // held walk keys and the way each walks
  std::set<SDL_Scancode> captureReleases_;  // keys captured for a binding, until they are let go
  std::map<SDL_JoystickID, Pad> pads_;
  bool mouseOnUi_ = false;  // the left button went down on the interface; its release goes there too
  std::optional<Finger> moveFinger_, lookFinger_, uiFinger_;
  Vec2 moveOrigin_, moveNow_, uiFingerAt_;
  std::optional<Vec2> lastMove_;
  PanelFocus focus_;
  std::optional<std::uint64_t> focusPresser_;  // the source whose press went to the panel focus
  std::optional<Device> device_;               // the one last pressed on
};

}  // namespace nn::desktop
