#include "engine/desktop/input_mapper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/desktop/key_names.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace nn::desktop {
namespace {

// Source ids for held presses: the kind in the top bits, then the key or the pad and its button.
constexpr std::uint64_t kMouseSource = 1;
constexpr std::uint64_t kKeySource = 1ull << 40;
constexpr std::uint64_t kPadSource = 2ull << 40;

std::uint64_t keySource(SDL_Scancode sc) { return kKeySource | static_cast<std::uint32_t>(sc); }
std::uint64_t padSource(SDL_JoystickID pad, Uint8 button) {
  return kPadSource | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pad)) << 8) | button;
}
bool fromPad(std::uint64_t source, SDL_JoystickID pad) {
  return (source >> 40) == 2 && static_cast<std::uint32_t>(source >> 8) == static_cast<std::uint32_t>(pad);
}

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vec2 clampLength(Vec2 v) {
  const float len = length(v);
  return len > 1 ? v * (1 / len) : v;
}

// Radial, so a stick pushed along a diagonal is not cut to an axis; the rest of the range is
// stretched so that speed starts from zero at the edge of the dead zone.
Vec2 deadZone(Vec2 v, float zone) {
  const float len = length(v);
  if (len <= zone || len <= 0) return {};
  return v * (std::min(1.0f, (len - zone) / (1 - zone)) / len);
}

float stickValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

// A character that turns by the look input; without one (a splash, a menu) there is nothing for
// a captured pointer to do.
bool somethingLooks(World& world) {
  for (Component* c : world.findComponents(World::typeOf<CharacterController>()))
    if (auto* cc = static_cast<CharacterController*>(c); cc->enabled() && cc->inputEnabled) return true;
  return false;
}

}  // namespace

Vec2 InputMapper::mousePixels(int x, int y) const {
  const float sx = static_cast<float>(screen_.pixelWidth) / static_cast<float>(std::max(screen_.windowWidth, 1));
  const float sy = static_cast<float>(screen_.pixelHeight) / static_cast<float>(std::max(screen_.windowHeight, 1));
  return {static_cast<float>(x) * sx, static_cast<float>(screen_.pixelHeight) - static_cast<float>(y) * sy};
}

Vec2 InputMapper::fingerPixels(float x, float y) const {
  return {x * static_cast<float>(screen_.pixelWidth), (1 - y) * static_cast<float>(screen_.pixelHeight)};
}

void InputMapper::press(World& world, std::uint64_t source, bool key, const std::string& name) {
  if (holds_.count(source)) return;
  const bool first = std::none_of(holds_.begin(), holds_.end(),
                                  [&](const auto& h) { return h.second.key == key && h.second.name == name; });
  holds_[source] = {key, name};
  if (!first) return;
  if (key)
    world.input().queueKey(name, true);
  else
    world.input().queueButton(name, true);
}

void InputMapper::release(World& world, std::uint64_t source) {
  auto it = holds_.find(source);
  if (it == holds_.end()) return;
  const Hold h = it->second;
  holds_.erase(it);
  if (std::any_of(holds_.begin(), holds_.end(),
                  [&](const auto& o) { return o.second.key == h.key && o.second.name == h.name; }))
    return;
  if (h.key)
    world.input().queueKey(h.name, false);
  else
    world.input().queueButton(h.name, false);
}

void InputMapper::panelPress(World& world, std::uint64_t source, bool down) {
  if (down) {
    if (!panelUp_ || focusPresser_ || settling()) return;
    focusPresser_ = source;
    focus_.press(world, true);
  } else if (focusPresser_ == source) {
    focusPresser_.reset();
    focus_.press(world, false);
  }
}

bool InputMapper::clickReachable(World& world, ButtonRole role) {
  for (Component* c : world.findComponents(World::typeOf<Button>())) {
    auto* b = static_cast<Button*>(c);
    if (b->role != role || !b->canInteract()) continue;
    const std::vector<Button*> hits = world.ui().hitTest(rectOf(b->object()).center());
    if (std::find(hits.begin(), hits.end(), b) == hits.end()) continue;
    std::string error;
    if (world.ui().click(b->object(), error)) return true;
  }
  return false;
}

void InputMapper::pauseOrResume(World& world) {
  // The pause button the player could reach; under a panel it is covered, and the panel's way back
  // into play (the pause panel's resume) is what the key presses there.
  if (!clickReachable(world, ButtonRole::Pause)) clickReachable(world, ButtonRole::Resume);
}

void InputMapper::useDevice(World& world, Device device) {
  if (device_ == device) return;
  device_ = device;
  // What the action button's hint names; a finger taps the button itself.
  world.input().setButtonLabel("Fire1", device == Device::Pad ? "A" : device == Device::Keys ? "E / Left click" : "");
}

void InputMapper::keyEvent(World& world, const SDL_KeyboardEvent& k) {
  if (k.repeat) return;
  const bool down = k.type == SDL_KEYDOWN;
  const SDL_Scancode sc = k.keysym.scancode;
  const std::uint64_t source = keySource(sc);
  Input& input = world.input();
  // A key being chosen for an action does nothing else, and neither does its release.
  if (down && input.capturingKey()) {
    if (const std::string name = keyName(sc); !name.empty()) {
      input.captureKey(name);
      captureReleases_.insert(sc);
      return;
    }
  }
  if (!down) {
    // By the key, not by what it is bound to now: a binding may change while a key is held.
    if (captureReleases_.erase(sc) || walkKeys_.erase(sc)) return;
    if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) return panelPress(world, source, false);
    return release(world, source);
  }
  // The arrows always walk and step the panel focus; Enter always presses it.
  static const std::pair<SDL_Scancode, Vec2> kArrows[] = {{SDL_SCANCODE_UP, {0, 1}},
                                                          {SDL_SCANCODE_DOWN, {0, -1}},
                                                          {SDL_SCANCODE_LEFT, {-1, 0}},
                                                          {SDL_SCANCODE_RIGHT, {1, 0}}};
  for (const auto& [arrow, dir] : kArrows) {
    if (sc != arrow) continue;
    walkKeys_[sc] = dir;
    if (panelUp_) focus_.step(world, dir);
    return;
  }
  if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) return panelPress(world, source, true);
  const std::string name = keyName(sc);
  const std::string action = name.empty() ? std::string() : input.actionOfKey(name);
  static const std::pair<const char*, Vec2> kWalks[] = {{KeyAction::WalkForward, {0, 1}},
                                                        {KeyAction::WalkBack, {0, -1}},
                                                        {KeyAction::WalkLeft, {-1, 0}},
                                                        {KeyAction::WalkRight, {1, 0}}};
  for (const auto& [walk, dir] : kWalks)
    if (action == walk) {
      walkKeys_[sc] = dir;
      return;
    }
  if (action == KeyAction::Action) {
    if (!panelUp_) press(world, source, false, "Fire1");
  } else if (action == KeyAction::Back) {
    backKey(world, source, true);
  } else if (action == KeyAction::Pause) {
    pauseKey(world, source, true);
  }
}

// The back key and the pause key are the same on every device. In play both pause, and on the
// pause panel both resume; in the menus the back key is only the back key.
void InputMapper::backKey(World& world, std::uint64_t source, bool down) {
  if (!down) return release(world, source);
  press(world, source, true, "escape");
  pauseOrResume(world);
}

void InputMapper::pauseKey(World& world, std::uint64_t source, bool down) {
  if (!down) return release(world, source);
  press(world, source, true, "pause");
  pauseOrResume(world);
}

void InputMapper::padButton(World& world, const SDL_ControllerButtonEvent& b) {
  const bool down = b.type == SDL_CONTROLLERBUTTONDOWN;
  const std::uint64_t source = padSource(b.which, b.button);
  Pad& pad = pads_[b.which];
  switch (b.button) {
    case SDL_CONTROLLER_BUTTON_A:
      if (!down) {
        release(world, source);
        panelPress(world, source, false);
      } else if (panelUp_) {
        panelPress(world, source, true);
      } else {
        press(world, source, false, "Fire1");
      }
      break;
    case SDL_CONTROLLER_BUTTON_B:
      // Keys are bound on the keyboard; B gives up waiting for one.
      if (down && world.input().capturingKey()) {
        world.input().cancelKeyCapture();
        break;
      }
      backKey(world, source, down);
      break;
    case SDL_CONTROLLER_BUTTON_START:
      pauseKey(world, source, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: {
      const int i = b.button - SDL_CONTROLLER_BUTTON_DPAD_UP;
      static const Vec2 dirs[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
      pad.dpad[i] = down;
      if (down && panelUp_) focus_.step(world, dirs[i]);
      break;
    }
    default:
      break;
  }
}

void InputMapper::fingerEvent(World& world, const SDL_TouchFingerEvent& f, Uint32 type) {
  const Vec2 p = fingerPixels(f.x, f.y);
  const Finger id{f.touchId, f.fingerId};
  UiSystem& ui = world.ui();
  if (type == SDL_FINGERDOWN) {
    if (ui.pointerOverUi(p)) {
      // The interface has one pointer: a second finger on it waits until the first lifts.
      if (!uiFinger_ && !mouseOnUi_ && !focus_.pressing() && !(panelUp_ && settling())) {
        uiFinger_ = id;
        uiFingerAt_ = p;
        ui.queuePointer(p, true);
      }
    } else if (!panelUp_ && f.x < 0.5f && !moveFinger_) {
      moveFinger_ = id;
      moveOrigin_ = moveNow_ = p;
    } else if (!panelUp_ && !lookFinger_) {
      lookFinger_ = id;
    }
  } else if (type == SDL_FINGERMOTION) {
    if (moveFinger_ == id) {
      moveNow_ = p;
    } else if (lookFinger_ == id) {
      if (panelUp_) return;
      const float perScreen = settings.touchDegreesPerScreen;
      const float aspect =
          static_cast<float>(screen_.pixelWidth) / static_cast<float>(std::max(screen_.pixelHeight, 1));
      world.input().addLook({f.dx * aspect * perScreen, -f.dy * perScreen});
    } else if (uiFinger_ == id) {
      uiFingerAt_ = p;
      ui.queuePointer(p, true);
    }
  } else {
    if (moveFinger_ == id) moveFinger_.reset();
    if (lookFinger_ == id) lookFinger_.reset();
    if (uiFinger_ == id) {
      uiFinger_.reset();
      ui.queuePointer(p, false);
    }
  }
}

void InputMapper::handle(World& world, const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
      if (e.type == SDL_KEYDOWN || e.button.which != SDL_TOUCH_MOUSEID) useDevice(world, Device::Keys);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      useDevice(world, Device::Pad);
      break;
    case SDL_FINGERDOWN:
      useDevice(world, Device::Touch);
      break;
    default:
      break;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      keyEvent(world, e.key);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, already seen as a touch
      if (captured_) {
        const LookSettings& look = world.input().lookSettings();
        const float up = look.invertVertical ? 1.0f : -1.0f;
        world.input().addLook({static_cast<float>(e.motion.xrel) * look.mouseDegreesPerPixel,
                               up * static_cast<float>(e.motion.yrel) * look.mouseDegreesPerPixel});
      } else if (!focus_.pressing() && !uiFinger_) {
        const Vec2 p = mousePixels(e.motion.x, e.motion.y);
        world.ui().queuePointer(p, mouseOnUi_);
        // The button under the mouse is the one Enter presses, as it is the one shown hovered.
        if (panelUp_)
          if (const std::vector<Button*> hits = world.ui().hitTest(p); !hits.empty()) focus_.follow(hits.front());
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (captured_) {
        press(world, kMouseSource, false, "Fire1");
      } else if (!focus_.pressing() && !uiFinger_ && !(panelUp_ && settling())) {
        mouseOnUi_ = true;
        world.ui().queuePointer(mousePixels(e.button.x, e.button.y), true);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      release(world, kMouseSource);
      if (mouseOnUi_) {
        mouseOnUi_ = false;
        world.ui().queuePointer(mousePixels(e.button.x, e.button.y), false);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto pad = static_cast<SDL_JoystickID>(e.cdevice.which);
      pads_.erase(pad);
      if (focusPresser_ && fromPad(*focusPresser_, pad)) panelPress(world, *focusPresser_, false);
      std::vector<std::uint64_t> held;
      for (const auto& [source, hold] : holds_)
        if (fromPad(source, pad)) held.push_back(source);
      for (std::uint64_t source : held) release(world, source);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      padButton(world, e.cbutton);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = pads_[e.caxis.which];
      const float v = stickValue(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          pad.left.x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          pad.left.y = -v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          pad.right.x = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          pad.right.y = -v;
          break;
        default:
          return;
      }
      // On a panel, a push of the left stick steps the focus once; it must come back to the centre
      // before the next step.
      const float tilt = length(pad.left);
      if (tilt < 0.3f) {
        pad.stickArmed = true;
      } else if (tilt > 0.6f && pad.stickArmed && panelUp_) {
        pad.stickArmed = false;
        focus_.step(world, std::fabs(pad.left.x) > std::fabs(pad.left.y) ? Vec2{pad.left.x > 0 ? 1.0f : -1.0f, 0}
                                                                         : Vec2{0, pad.left.y > 0 ? 1.0f : -1.0f});
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      fingerEvent(world, e.tfinger, e.type);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll(world);
      break;
    default:
      break;
  }
}

void InputMapper::releaseAll(World& world) {
  std::vector<std::uint64_t> held;
  for (const auto& [source, hold] : holds_) held.push_back(source);
  for (std::uint64_t source : held) release(world, source);
  if (focusPresser_) panelPress(world, *focusPresser_, false);
  walkKeys_.clear();
  captureReleases_.clear();
  pads_.clear();
  moveFinger_.reset();
  lookFinger_.reset();
  if (uiFinger_ || mouseOnUi_) world.ui().queuePointer(uiFinger_ ? uiFingerAt_ : world.ui().pointerPosition(), false);
  uiFinger_.reset();
  mouseOnUi_ = false;
}

Vec2 InputMapper::walkAxes() const {
  // Two keys of one way (W and the up arrow) walk no faster than one.
  auto held = [&](Vec2 dir) {
    return std::any_of(walkKeys_.begin(), walkKeys_.end(), [&](const auto& k) { return k.second == dir; }) ? 1.0f
                                                                                                           : 0.0f;
  };
  Vec2 keys{held({1, 0}) - held({-1, 0}), held({0, 1}) - held({0, -1})};
  Vec2 move = clampLength(keys);
  for (const auto& [id, pad] : pads_) {
    const Vec2 dpad{static_cast<float>(pad.dpad[3]) - static_cast<float>(pad.dpad[2]),
                    static_cast<float>(pad.dpad[0]) - static_cast<float>(pad.dpad[1])};
    move = move + deadZone(pad.left, settings.stickDeadZone) + clampLength(dpad);
  }
  if (moveFinger_) {
    const float reach = std::max(settings.touchStickRadius * static_cast<float>(screen_.pixelHeight), 1.0f);
    move = move + clampLength((moveNow_ - moveOrigin_) * (1 / reach));
  }
  return clampLength(move);
}

void InputMapper::update(World& world, double dt, bool windowFocused) {
  if (!device_) useDevice(world, Device::Keys);  // a desktop starts at the keyboard
  const std::vector<Button*> buttons = world.ui().panelButtons();
  const bool wasUp = panelUp_, wasCaptured = captured_;
  panelUp_ = !buttons.empty();
  panelAge_ += dt;
  if (panelUp_) {
    focus_.refresh(buttons);
    if (!wasUp) panelAge_ = 0;
    if (!focus_.focused()) focus_.step(world, {});  // the first button: what Enter and A press
  } else if (wasUp) {
    focus_.clear(world);
    focusPresser_.reset();
  }
  captured_ = windowFocused && !panelUp_ && somethingLooks(world);
  // Freed for a panel: the pointer shows up on its focused button. Never for a window that lost the
  // focus, whose pointer is elsewhere on the desktop now.
  warpTo_.reset();
  if (wasCaptured && !captured_ && windowFocused && panelUp_) {
    if (Button* b = focus_.focused()) {
      const Vec2 p = rectOf(b->object()).center();
      const float sx = static_cast<float>(screen_.windowWidth) / static_cast<float>(std::max(screen_.pixelWidth, 1));
      const float sy = static_cast<float>(screen_.windowHeight) / static_cast<float>(std::max(screen_.pixelHeight, 1));
      warpTo_ = Vec2{p.x * sx, (static_cast<float>(screen_.pixelHeight) - p.y) * sy};
    }
  }

  const Vec2 move = panelUp_ ? Vec2{} : walkAxes();
  if (!lastMove_ || !(*lastMove_ == move)) {
    world.input().setMoveAxis(move);
    lastMove_ = move;
  }
  if (panelUp_) return;
  Vec2 look;
  for (const auto& [id, pad] : pads_) {
    // Squared response: fine aim near the centre, full rate at the rim.
    const Vec2 v = deadZone(pad.right, settings.stickDeadZone);
    look = look + v * length(v);
  }
  const LookSettings& settingsNow = world.input().lookSettings();
  if (settingsNow.invertVertical) look.y = -look.y;
  if (look.x != 0 || look.y != 0)
    world.input().addLook(look * (settingsNow.stickDegreesPerSecond * static_cast<float>(dt)));
}

}  // namespace nn::desktop
