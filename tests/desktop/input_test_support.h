#pragma once
// A world with the gameplay interface in miniature (a HUD with a pause button and the touch action
// button, and a hidden popup with two buttons) and an InputMapper fed with hand-made SDL events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/desktop/input_mapper.h"
#include "engine/physics/character_controller.h"
#include "engine/runtime/engine_world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/virtual_button.h"
#include "support/fixture_world.h"
#include "support/ui_element.h"

namespace nn::inputtest {

namespace fs = std::filesystem;

// Events as SDL delivers them (no SDL_Init needed to make them).
inline SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = sc;
  return e;
}
inline SDL_Event mouseMotion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion = {SDL_MOUSEMOTION, 0, 1, which, 0, x, y, xrel, yrel};
  return e;
}
inline SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.type = e.type;
  e.button.which = which;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}
inline SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.type = e.type;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value * 32767.0f);
  return e;
}
inline SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.type = e.type;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
inline SDL_Event padRemoved(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice = {SDL_CONTROLLERDEVICEREMOVED, 0, pad};
  return e;
}
/// x, y in 0..1 of the window from its top-left; dx, dy in the same units.
inline SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
  SDL_Event e{};
  e.type = type;
  e.tfinger = {type, 0, 1, id, x, y, dx, dy, 1.0f, 1};
  return e;
}
inline SDL_Event focusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// Where the fixture's controls are on the 1280x720 screen, in window coordinates (y down).
constexpr int kOkX = 520, kOkY = 420, kCancelX = 760, kCancelY = 420;
// The action button's centre and a spot in the open on the right, as touch coordinates.
constexpr float kActionX = 1112.0f / 1280, kActionY = 1 - 96.0f / 720;

class InputWorld : public ::testing::Test {
 protected:
  InputWorld() : dir(test::freshDataDir("input")), world(test::fixtureWorldDef(dir)) {
    player = world.createObject("Player")->addComponent<CharacterController>();
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* hud = element("HUD", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    pauseButton = control<Button>(element("PauseButton", hud, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {88, 88}));
    pauseButton->role = ButtonRole::Pause;
    pauseButton->onClickAdd([this] { ++pauses; });
    action = control<VirtualButton>(element("ActionButton", hud, {1, 0}, {1, 0}, {1, 0}, {-48, 48}, {240, 96}));
    popup = element("Popup", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    popup->addComponent<Image>();
    GameObject* window = element("Window", popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
    window->addComponent<Image>();
    ok = control<Button>(element("Ok", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-120, -60}, {200, 72}));
    cancel =
        control<Button>(element("Cancel", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, -60}, {200, 72}));
    ok->onClickAdd([this] { clicks += "ok "; });
    cancel->onClickAdd([this] { clicks += "cancel "; });
    popup->setActive(false);
    step({});
  }
  ~InputWorld() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// The runtime's order: the events and the update (in the last frame's render phase), then the
  /// frame that takes what they queued.
  void step(std::initializer_list<SDL_Event> events, bool focused = true, double dt = 1 / 60.0) {
    for (const SDL_Event& e : events) mapper.handle(world, e);
    mapper.update(world, dt, focused);
    world.frame(dt);
  }

  Input& input() { return world.input(); }
  struct Seen {
    bool down, held, up;
    bool operator==(const Seen&) const = default;
  };
  Seen fire1() { return {input().buttonDown("Fire1"), input().button("Fire1"), input().buttonUp("Fire1")}; }
  Seen keySeen(const std::string& name) { return {input().keyDown(name), input().key(name), input().keyUp(name)}; }

  fs::path dir;
  EngineWorld world;
  desktop::InputMapper mapper;
  CharacterController* player = nullptr;
  Button* pauseButton = nullptr;
  VirtualButton* action = nullptr;
  GameObject* popup = nullptr;
  Button *ok = nullptr, *cancel = nullptr;
  int pauses = 0;
  std::string clicks;

 private:
  GameObject* element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                      Vec2 size) {
    return &test::uiElement(world, name, parent, anchorMin, anchorMax, pivot, pos, size)->object();
  }
  template <class T>
  T* control(GameObject* o) {
    o->addComponent<Image>();
    return o->addComponent<T>();
  }
};

}  // namespace nn::inputtest
