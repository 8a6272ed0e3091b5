#pragma once
// Turns SDL events into the world's input (internal to the desktop runtime): keyboard and mouse,
// game controllers and touch all feed the same virtual buttons, axes and interface pointer.
#include <SDL.h>

#include <map>

#include "engine/core/math.h"

namespace nn {
class World;
}

namespace nn::desktop {

class InputDriver {
 public:
  /// Degrees of look per pixel of mouse motion, and per second at full stick.
  float mouseDegreesPerPixel = 0.15f, stickDegreesPerSecond = 150;

  explicit InputDriver(SDL_Window* window) : window_(window) {}
  ~InputDriver();
  /// Feeds one event to `world`; height is the drawable height for flipping y.
  void handle(World& world, const SDL_Event& e);
  /// Once per frame: walk axes from every source, stick look, and capturing the pointer while no
  /// panel covers the screen centre.
  void update(World& world, double dt);
  bool pointerCaptured() const { return captured_; }

 private:
  Vec2 toScreen(int x, int y) const;
  Vec2 fingerToScreen(float nx, float ny) const;
  void pressPause(World& world);
  void setCaptured(bool on);

  SDL_Window* window_;
  bool captured_ = false;
  bool keys_[4] = {};  // forward, back, left, right
  Vec2 stickMove_, stickLook_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  // Touch: the finger steering the walk joystick and the one dragging the look.
  SDL_FingerID moveFinger_ = -1, lookFinger_ = -1;
  Vec2 moveOrigin_, moveNow_;
  bool fingerOnUi_ = false;
};

}  // namespace nn::desktop
