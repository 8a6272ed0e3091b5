/*
 * Connects SDL's window, pointer and controllers to the InputMapper. Events go through handle() as
 * they are polled, then update() runs once a frame and applies the capture state the mapper has
 * just decided. The driver owns the opened controllers and closes them on removal or destruction.
 */
#include "engine/desktop/input_driver.h"

#include <optional>
#include <string>

#include "engine/core/world.h"

namespace nn::desktop {

InputDriver::~InputDriver() {
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

ScreenGeometry InputDriver::geometry() const {
  ScreenGeometry g;
  SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  SDL_GL_GetDrawableSize(window_, &g.pixelWidth, &g.pixelHeight);
  return g;
}

void InputDriver::setCaptured(World& world, bool on) {
  if (on == captured_) return;
  // Set before SDL is asked, so a refused capture is not retried each frame; captured_ holds the
  // wanted state.
  captured_ = on;
  if (on) {
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0 && !warned_) {
      warned_ = true;
      world.log().warning(std::string("the mouse pointer cannot be captured (") + SDL_GetError() +
                          "); looking stops at the window edge");
    }
    // Motion from before the capture (and the warp that starts it) must not turn the view.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    SDL_FlushEvent(SDL_MOUSEMOTION);
  } else {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    // The warp has to follow the end of relative mode; its target is in window units, not drawable
    // pixels.
    if (const std::optional<Vec2> at = mapper_.warpTo())
      SDL_WarpMouseInWindow(window_, static_cast<int>(at->x), static_cast<int>(at->y));
  }
}

void InputDriver::handle(World& world, const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // cdevice.which is a device index here, an instance id in every later event.
    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      // Opening a controller twice only raises SDL's reference count, so this close drops the
      // extra reference and the stored pointer stays valid.
      if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);
    } else {
      world.log().warning(std::string("a game controller was plugged in but cannot be opened (") + SDL_GetError() +
                          ")");
    }
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
    }
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) mapper_.setScreen(geometry());
  // A removal also reaches the mapper, which lets go of that pad's buttons. While covered,
  // controllers are still opened and closed but the mapper sees no events.
  if (!covered_) mapper_.handle(world, e);
}

void InputDriver::setCovered(World& world, bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  // Releases at once, as the key-up events that follow will be withheld; the pointer is freed by
  // the next update().
  if (covered) mapper_.releaseAll(world);
}

void InputDriver::update(World& world, double dt) {
  // Comes first because the mapper scales its warp target by this geometry.
  mapper_.setScreen(geometry());
  const bool focused = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  // Covered, the mapper sees what an unfocused window gives it: nothing held, no capture.
  mapper_.update(world, dt, focused && !covered_);
  setCaptured(world, mapper_.pointerCaptured());
}

}  // namespace nn::desktop
