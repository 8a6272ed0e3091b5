#pragma once
// Buttons and their click bindings. A binding names an operation of the reflection table
// (`Type.operation` on a target object, with an optional argument) so scenes can wire buttons to
// game code; C++ code adds plain listeners.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/selectable.h"

namespace nn {

/// One persistent click binding. JSON form:
/// {"target":"a/b","component":"GamePlayManager","operation":"pauseGame","argument":true}
/// ("argument" may be left out; it is a bool, integer, number or text, or a list of two of these
/// for an operation with two arguments: "argument": ["Canvas/Panel", true]).
struct ButtonBinding {
  ObjectRef target;
  /// The target's path as written; names the binding in errors once the target is gone.
  std::string targetPath;
  /// Registered type name; the first component of that type on the target is called.
  std::string component;
  std::string operation;
  /// Null for none.
  json argument;

  /// "Type.operation on 'path'", for messages.
  std::string describe() const;
};

using UiListenerId = int;

/// What a button stands for beyond its bindings, so input drivers can find it: the pause key
/// presses the Pause button the player can reach, or else the Resume button (back into play from
/// a panel over the game). Back marks a screen's way out.
enum class ButtonRole { None, Pause, Back, Resume };

template <>
struct EnumTraits<ButtonRole> {
  static const EnumInfo& info();
};

class Button : public Selectable {
 public:
  /// Run in order on every click.
  std::vector<ButtonBinding> onClick;
  ButtonRole role = ButtonRole::None;
  /// Where the keyboard and gamepad focus starts when the button's panel comes up (the harmless
  /// choice of a question, such as "No" under "leave the game?"); otherwise the panel's first button.
  bool defaultFocus = false;

  /// Adds a listener, run after the bindings on every click; returns its id for onClickRemove.
  UiListenerId onClickAdd(std::function<void()> listener);
  void onClickRemove(UiListenerId id);
  /// Delivers a click now: the bindings in order, then the listeners. A binding or listener that
  /// fails logs an error naming this button and it; the rest still run. Ignores `interactable`
  /// (UiSystem::click checks it).
  void click();

 protected:
  void pointerDown(Vec2) override {}
  void pointerUp(Vec2, bool over) override {
    if (over) click();
  }

 private:
  /// Empty when the binding ran, else what went wrong.
  std::string run(const ButtonBinding& binding);
  std::vector<std::pair<UiListenerId, std::function<void()>>> listeners_;
  UiListenerId nextListener_ = 1;
};

namespace detail {
/// Bindings hold an object reference, so they count as one (FieldKind::Object) for loaders that set
/// references after every object exists.
template <>
struct Codec<ButtonBinding> {
  static constexpr FieldKind kind = FieldKind::Object;
  static void describe(FieldInfo&) {}
  static json get(const ButtonBinding& b, const RefContext& ctx);
  /// Throws FieldError for a non-object, a missing target (a path, or null for none), a missing or
  /// empty component/operation, an unknown key, a target path that does not resolve, or an
  /// argument that is not a bool, a number, a text or a list of two of these.
  static void set(ButtonBinding& out, const json& v, const RefContext& ctx);
};
}  // namespace detail

}  // namespace nn
