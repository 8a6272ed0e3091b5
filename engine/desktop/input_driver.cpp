#include "engine/desktop/input_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace nn::desktop {
namespace {

float axis(Sint16 v) {
  float f = static_cast<float>(v) / 32767.0f;
  return std::fabs(f) < 0.15f ? 0.0f : std::clamp(f, -1.0f, 1.0f);  // dead zone
}

}  // namespace

InputDriver::~InputDriver() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

Vec2 InputDriver::toScreen(int x, int y) const {
  // Window coordinates to drawable pixels, origin bottom-left.
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)), sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  return {static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
}

Vec2 InputDriver::fingerToScreen(float nx, float ny) const {
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return {nx * static_cast<float>(dw), (1 - ny) * static_cast<float>(dh)};
}

void InputDriver::pressPause(World& world) {
  // The on-screen pause button, wherever the scene has it.
  GameObject* target = nullptr;
  world.forEachObject(
      [&](GameObject& o) {
        if (target) return false;
        if (o.name().find("Pause") != std::string::npos && o.getComponent<Button>()) {
          target = &o;
          return false;
        }
        return true;
      },
      false);
  std::string error;
  if (target) world.ui().click(*target, error);
  world.input().queueKey("pause", true);
  world.input().queueKey("pause", false);
}

void InputDriver::setCaptured(bool on) {
  if (on == captured_) return;
  captured_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void InputDriver::handle(World& world, const SDL_Event& e) {
  Input& in = world.input();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      if (e.key.repeat) break;
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_W: case SDL_SCANCODE_UP: keys_[0] = down; break;
        case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: keys_[1] = down; break;
        case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: keys_[2] = down; break;
        case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: keys_[3] = down; break;
        case SDL_SCANCODE_E: in.queueButton("Fire1", down); break;
        case SDL_SCANCODE_ESCAPE: in.queueKey("escape", down); break;
        case SDL_SCANCODE_P:
          if (down) pressPause(world);
          break;
        default: break;
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (captured_)
        in.addLook({static_cast<float>(e.motion.xrel) * mouseDegreesPerPixel, -static_cast<float>(e.motion.yrel) * mouseDegreesPerPixel});
      else
        world.ui().queuePointer(toScreen(e.motion.x, e.motion.y), (e.motion.state & SDL_BUTTON_LMASK) != 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (captured_)
        in.queueButton("Fire1", e.type == SDL_MOUSEBUTTONDOWN);
      else
        world.ui().queuePointer(toScreen(e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        stickMove_ = stickLook_ = {};
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) in.queueButton("Fire1", down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) in.queueKey("escape", down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && down) pressPause(world);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const float v = axis(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: stickMove_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: stickMove_.y = -v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: stickLook_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: stickLook_.y = -v; break;
        default: break;
      }
      break;
    }
    case SDL_FINGERDOWN: {
      const Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
      if (world.ui().pointerOverUi(p)) {
        fingerOnUi_ = true;
        world.ui().queuePointer(p, true);
      } else if (e.tfinger.x < 0.5f && moveFinger_ < 0) {
        moveFinger_ = e.tfinger.fingerId;
        moveOrigin_ = moveNow_ = p;
      } else if (lookFinger_ < 0) {
        lookFinger_ = e.tfinger.fingerId;
      }
      break;
    }
    case SDL_FINGERMOTION: {
      const Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
      if (e.tfinger.fingerId == moveFinger_) {
        moveNow_ = p;
      } else if (e.tfinger.fingerId == lookFinger_) {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        in.addLook({e.tfinger.dx * static_cast<float>(dw) * 0.25f, -e.tfinger.dy * static_cast<float>(dh) * 0.25f});
      } else if (fingerOnUi_) {
        world.ui().queuePointer(p, true);
      }
      break;
    }
    case SDL_FINGERUP: {
      const Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
      if (e.tfinger.fingerId == moveFinger_) {
        moveFinger_ = -1;
      } else if (e.tfinger.fingerId == lookFinger_) {
        lookFinger_ = -1;
      } else if (fingerOnUi_) {
        fingerOnUi_ = false;
        world.ui().queuePointer(p, false);
      }
      break;
    }
    default: break;
  }
}

void InputDriver::update(World& world, double dt) {
  Vec2 move{static_cast<float>(keys_[3]) - static_cast<float>(keys_[2]), static_cast<float>(keys_[0]) - static_cast<float>(keys_[1])};
  move = move + stickMove_;
  if (moveFinger_ >= 0) {
    // The joystick reaches full speed a tenth of the screen height from where the finger landed.
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const float reach = static_cast<float>(dh) * 0.1f;
    move = move + (moveNow_ - moveOrigin_) * (1.0f / reach);
  }
  move.x = std::clamp(move.x, -1.0f, 1.0f);
  move.y = std::clamp(move.y, -1.0f, 1.0f);
  world.input().setMoveAxis(move);
  if (stickLook_.x != 0 || stickLook_.y != 0) world.input().addLook(stickLook_ * (stickDegreesPerSecond * static_cast<float>(dt)));
  // A panel over the crosshair wants the pointer; otherwise the mouse looks around.
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  const bool panelUp = world.ui().pointerOverUi({static_cast<float>(dw) * 0.5f, static_cast<float>(dh) * 0.5f});
  const bool focused = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  setCaptured(!panelUp && focused);
}

}  // namespace nn::desktop
