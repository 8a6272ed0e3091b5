#pragma once
// The SDL side of the controls (internal to the desktop runtime): opens game controllers as they
// are plugged in, captures the mouse pointer when InputMapper says so, and hands every event to the
// mapper, which turns it into the world's input.
#include <SDL.h>

#include <map>

#include "engine/desktop/input_mapper.h"

namespace nn {
class World;
}

namespace nn::desktop {

class InputDriver {
 public:
  /// `window` must outlive the driver.
  explicit InputDriver(SDL_Window* window) : window_(window) {}
  ~InputDriver();
  InputDriver(const InputDriver&) = delete;
  InputDriver& operator=(const InputDriver&) = delete;

  /// Feeds one polled event to `world` (main thread, during the render phase).
  void handle(World& world, const SDL_Event& e);
  /// Once per frame after the events (`dt` seconds since the last): sticks and walk axes, then
  /// captures the pointer or frees it (for a panel, onto its first button).
  void update(World& world, double dt);
  /// Something covers the game (an overlay card): lets go of everything held, frees the pointer and
  /// passes no input to the game until it is uncovered.
  void setCovered(World& world, bool covered);
  /// Sensitivities and dead zones.
  InputSettings& settings() { return mapper_.settings; }
  /// The pointer is in relative mode (hidden, moving the look).
  bool pointerCaptured() const { return captured_; }
  /// The window's size and its drawable's, as now.
  ScreenGeometry geometry() const;

 private:
  void setCaptured(World& world, bool on);

  SDL_Window* window_;
  InputMapper mapper_;
  bool captured_ = false, warned_ = false, covered_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace nn::desktop
