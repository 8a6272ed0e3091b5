/*
 * Runs a button's click bindings and listeners, and converts bindings to and from JSON. Component
 * type, component and operation are looked up by name at the moment of the click, so a binding can
 * be loaded before its target has the component. Failures travel as text: run() returns a message,
 * empty for success, and click() logs it and goes on. The codec checks the JSON's shape and
 * resolves the target path, but not whether the component or operation exists.
 */
#include "engine/ui/button.h"

#include <exception>

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace nn {

const EnumInfo& EnumTraits<ButtonRole>::info() {
  static const EnumInfo info{"ButtonRole",
                             {{"None", static_cast<int>(ButtonRole::None)},
                              {"Pause", static_cast<int>(ButtonRole::Pause)},
                              {"Back", static_cast<int>(ButtonRole::Back)},
                              {"Resume", static_cast<int>(ButtonRole::Resume)}}};
  return info;
}

std::string ButtonBinding::describe() const {
  GameObject* t = target.get();
  return component + "." + operation + " on '" + (t ? t->path() : targetPath) + "'";
}

UiListenerId Button::onClickAdd(std::function<void()> listener) {
  // Ids count up and are not handed out again after a removal, so a stale id cannot remove a later
  // listener.
  UiListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Button::onClickRemove(UiListenerId id) {
  // An unknown id removes nothing. During a click this edits the list but not the copy click()
  // walks, so a listener removed by an earlier one still runs in that click.
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

std::string Button::run(const ButtonBinding& b) {
  GameObject* target = b.target.get();
  // A binding read from JSON with a null target has an empty targetPath, which tells "never set"
  // from "gone since".
  if (!target) return b.targetPath.empty() ? "no target object" : "the target object is gone";
  const TypeInfo* type = typeRegistry().find(b.component);
  if (!type) return "no component type '" + b.component + "'";
  Component* c = target->getComponent(*type);
  if (!c) return "'" + target->path() + "' has no " + b.component;
  const OpInfo* op = type->op(b.operation);
  if (!op) return b.component + " has no operation '" + b.operation + "'";
  json arg = b.argument;
  // A surplus argument is no failure: it is logged, replaced by null in the local copy, and the
  // call goes ahead.
  if (op->arg == ArgKind::None && !arg.is_null()) {
    world().log().warning(
        fmt::format("button '{}': {} takes no argument; {} ignored", object().path(), b.describe(), arg.dump()));
    arg = nullptr;
  }
  try {
    op->call(*c, arg);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void Button::click() {
  // Copies: an operation may rewire this button while it runs.
  std::vector<ButtonBinding> bindings = onClick;
  for (size_t i = 0; i < bindings.size(); ++i) {
    std::string err = run(bindings[i]);
    if (!err.empty())
      world().log().error(
          fmt::format("button '{}': onClick[{}] {} failed: {}", object().path(), i, bindings[i].describe(), err));
  }
  // Copied only after the bindings have run, so a listener added by a binding runs in this same
  // click, while one added by another listener waits for the next. The copy also keeps a function
  // alive while it removes itself.
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) {
    try {
      fn();
    } catch (const std::exception& e) {
      world().log().error(fmt::format("button '{}': click listener {} failed: {}", object().path(), id, e.what()));
    }
  }
}

namespace detail {

json Codec<ButtonBinding>::get(const ButtonBinding& b, const RefContext& ctx) {
  json out = {{"target", objectPath(b.target.get(), ctx)}, {"component", b.component}, {"operation", b.operation}};
  // Leaving the key out loses nothing: set() then leaves the argument at its default, which is
  // null.
  if (!b.argument.is_null()) out["argument"] = b.argument;
  return out;
}

// Fills a local binding and moves it into `out` as the last step, so a throw on the way leaves
// `out` as it was.
void Codec<ButtonBinding>::set(ButtonBinding& out, const json& v, const RefContext& ctx) {
  if (!v.is_object())
    throw FieldError("a button binding is {\"target\", \"component\", \"operation\"(, \"argument\")}, got " +
                     detail::describe(v));
  // Without this a misspelt "argument" would be dropped silently, since that key is optional.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "argument")
      throw FieldError("unknown key '" + it.key() + "' in a button binding");
  auto text = [&](const char* key) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_string() || it->get<std::string>().empty())
      throw FieldError(std::string("a button binding needs \"") + key + "\" as a non-empty text");
    return it->get<std::string>();
  };
  ButtonBinding b;
  // A null target reads back what get() writes for a destroyed one; the click reports it.
  auto target = v.find("target");
  if (target == v.end() || !(target->is_null() || (target->is_string() && !target->get<std::string>().empty())))
    throw FieldError("a button binding needs \"target\" as an object path");
  if (target->is_string()) b.targetPath = target->get<std::string>();
  b.component = text("component");
  b.operation = text("operation");
  if (auto a = v.find("argument"); a != v.end()) {
    // ["Canvas/Panel", true] passes as a pair; [1], [1, 2, 3], [[1, 2], 3] and any object are
    // refused.
    auto simple = [](const json& x) { return x.is_boolean() || x.is_number() || x.is_string(); };
    // An operation with two arguments is bound with both as a list.
    const bool pair = a->is_array() && a->size() == 2 && simple((*a)[0]) && simple((*a)[1]);
    if (!a->is_null() && !simple(*a) && !pair)
      throw FieldError("a button binding's argument must be a bool, a number, a text or a list of two of these, got " +
                       detail::describe(*a));
    b.argument = *a;
  }
  // Resolved after the shape checks, so a malformed binding is reported before a missing object.
  b.target = ObjectRef(resolveRef(*target, ctx));
  out = std::move(b);
}

}  // namespace detail
}  // namespace nn
