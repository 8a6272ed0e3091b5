// Commands that read and write scene objects and their components through the reflection table.
#include <fmt/format.h>

#include <vector>

#include "engine/console/builtin_commands.h"
#include "engine/console/console.h"
#include "engine/console/paths.h"
#include "engine/console/values.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/ui/graphics.h"

namespace nn {

namespace {

// A null from the registry becomes a CommandError, which Console::run turns into a failed reply,
// so callers can use the reference unchecked.
const TypeInfo& typeArg(const std::string& name) {
  const TypeInfo* type = typeRegistry().find(name);
  if (!type) throw CommandError("unknown component type '" + name + "'");
  return *type;
}

// Each name comes from the component's own type, so a derived component appears under its derived
// name.
json componentNames(const GameObject& o) {
  json names = json::array();
  for (size_t i = 0; i < o.componentCount(); ++i) names.push_back(o.component(i)->type().name);
  return names;
}

// Works for items with a `name` member, here fields and operations. An empty list reads "none", so
// the error messages built from it stay readable.
template <class Named>
std::string nameList(const std::vector<Named>& items) {
  std::string out;
  for (const Named& i : items) out += (out.empty() ? "" : ", ") + i.name;
  return out.empty() ? "none" : out;
}

// The component of the named type on `o` and its field `name` (looked up on the component's own
// type, so a field of a derived type is found through its base's name).
std::pair<Component*, const FieldInfo*> fieldOn(CommandContext& ctx, GameObject& o, const Token& member) {
  // Each step fails with its own message, so that an unregistered type, a component the object
  // lacks and a misspelt field can be told apart.
  auto [typeName, fieldName] = memberArg(member, "Type.field");
  const TypeInfo& type = typeArg(typeName);
  Component* c = o.getComponent(type);
  if (!c) throw CommandError("'" + ctx.pathOf(o) + "' has no " + typeName + " component");
  const FieldInfo* f = c->type().field(fieldName);
  if (!f) {
    // allFields() yields pointers while nameList reads `name` from the items themselves, so the
    // entries are copied, on this error path only.
    std::vector<FieldInfo> all;
    for (const FieldInfo* each : c->type().allFields()) all.push_back(*each);
    throw CommandError(fmt::format("{} has no field '{}' (fields: {})", c->type().name, fieldName, nameList(all)));
  }
  return {c, f};
}

json get(CommandContext& ctx, const Console::Args& args) {
  GameObject& o = ctx.resolve(args[0].text);
  json r = {{"path", ctx.pathOf(o)},
            {"name", o.name()},
            {"tag", o.tag()},
            {"active", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vectorJson(o.position())},
            {"localPosition", vectorJson(o.localPosition())},
            {"rotation", anglesJson(o.eulerAngles())},
            {"localEuler", anglesJson(o.localEulerAngles())},
            {"scale", vectorJson(o.localScale())},
            {"layer", o.layer()},
            {"parent", o.parent() ? json(ctx.pathOf(*o.parent())) : json(nullptr)},
            {"components", componentNames(o)}};
  // The key is added only when there is a Text component, so a reply without it differs from one
  // with an empty text.
  if (const Text* text = o.getComponent<Text>()) r["text"] = text->text;
  return r;
}

// Each generation gets one level less. At depth 1 the children are counted but not visited: a node
// with three live children then has an empty `children` list and a childCount of 3.
json treeNode(const GameObject& o, int depth) {
  json node = {{"name", o.name()}, {"active", o.activeSelf()}, {"components", componentNames(o)}};
  json children = json::array();
  size_t live = 0;
  for (size_t i = 0; i < o.childCount(); ++i) {
    const GameObject& c = *o.child(i);
    // Children waiting to be destroyed are left out of both the list and the count.
    if (c.pendingDestroy()) continue;
    ++live;
    if (depth > 1) children.push_back(treeNode(c, depth - 1));
  }
  node["children"] = std::move(children);
  // Cut off by the depth: say how many children are not shown.
  if (depth <= 1 && live > 0) node["childCount"] = live;
  return node;
}

json tree(CommandContext& ctx, const Console::Args& args) {
  // With no argument the scene's roots are shown three levels deep; with a path, that object's
  // children take their place. depthAt is the index of the depth argument: 1 when a path comes
  // first, 0 when the depth stands alone.
  std::vector<GameObject*> tops = ctx.world().roots();
  size_t depthAt = 1;
  if (!args.empty()) {
    std::string error;
    // The path is tried before the number, so if "2" finds an object, `tree 2` shows that object's
    // children at the default depth.
    if (GameObject* at = findObjectAt(ctx.world(), args[0].text, error)) {
      tops.clear();
      for (size_t i = 0; i < at->childCount(); ++i)
        if (!at->child(i)->pendingDestroy()) tops.push_back(at->child(i));
    } else if (args.size() == 1 && !args[0].quoted && parseValue(args[0]).value.is_number_integer()) {
      depthAt = 0;  // "tree 2": a lone number that names no object is the depth of the whole scene
    } else {
      throw CommandError(error);
    }
  }
  int depth = args.size() > depthAt ? static_cast<int>(integerArg(args[depthAt], "DEPTH", 1, 1000)) : 3;
  json list = json::array();
  for (GameObject* o : tops) list.push_back(treeNode(*o, depth));
  return {{"tree", list}};
}

json field(CommandContext& ctx, const Console::Args& args) {
  GameObject& o = ctx.resolve(args[0].text);
  auto [c, f] = fieldOn(ctx, o, args[1]);
  return {{"value", roundFloats(f->get(*c, ctx.refs()))}};
}

// Kinds for which `set` passes a bare word on to the field's setter. For the others it refuses the
// word, so a text has to be quoted.
bool takesWords(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::Component || k == FieldKind::Enum || k == FieldKind::Color;
}

json set(CommandContext& ctx, const Console::Args& args) {
  GameObject& o = ctx.resolve(args[0].text);
  auto [c, f] = fieldOn(ctx, o, args[1]);
  const Token& arg = args[2];
  json value;
  // Only an unquoted null becomes a JSON null; "null" in quotes is passed on as a path like other
  // text.
  if (f->kind == FieldKind::Object || f->kind == FieldKind::Component) {
    // Any argument is a path here, even one that reads like a number.
    value = !arg.quoted && arg.text == "null" ? json(nullptr) : json(arg.text);
  } else {
    ArgValue v = parseValue(arg);
    // A list is judged by its element kind, so a bare word given to a list of colors gets through
    // here and is left to the setter to accept or refuse.
    FieldKind k = f->kind == FieldKind::List ? f->element : f->kind;
    if (v.word && !takesWords(k))
      throw CommandError("'" + arg.text + "' is not a value for " + f->name + " (it holds: " + fieldKindName(f->kind) +
                         "; write true, false, a number, \"quoted text\" or a [list])");
    value = std::move(v.value);
  }
  // The setter's error gets the component and field names in front, so the reply says what was
  // being set.
  try {
    f->set(*c, value, ctx.refs());
  } catch (const FieldError& e) {
    throw CommandError(c->type().name + "." + f->name + ": " + e.what());
  }
  // Read back from the component, so the reply shows what the field holds now and not an echo of
  // the argument.
  return {{"value", roundFloats(f->get(*c, ctx.refs()))}};
}

// Switches the enabled flag of the first component of a type on an object, as game code does.
json enable(CommandContext& ctx, const Console::Args& args) {
  GameObject& o = ctx.resolve(args[0].text);
  const TypeInfo& type = typeArg(args[1].text);
  Component* c = o.getComponent(type);
  if (!c) throw CommandError("'" + ctx.pathOf(o) + "' has no " + args[1].text + " component");
  // The raw token is compared, so 1, yes or a quoted "true" is refused before the component is
  // touched.
  if (args[2].quoted || (args[2].text != "true" && args[2].text != "false"))
    throw CommandError("enable expects true or false, got '" + args[2].text + "'");
  c->setEnabled(args[2].text == "true");
  return {{"enabled", c->enabled()}};
}

// The words fit in front of "argument" in the messages of `call`, as in "needs a number argument",
// and also stand alone in its message about two arguments.
const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Int:
      return "an integer";
    case ArgKind::Float:
      return "a number";
    case ArgKind::Text:
      return "a text";
  }
  return "an";
}

json call(CommandContext& ctx, const Console::Args& args) {
  auto [typeName, opName] = memberArg(args[0], "Type.method");
  const TypeInfo& type = typeArg(typeName);
  // The search covers the world, not one object; with several components of the type, the one
  // findComponent returns is used.
  Component* c = ctx.world().findComponent(type);
  // A component's own type is searched when there is one, so an operation of a derived type can be
  // called through its base's name. Without a component the named type serves, so a misspelt
  // operation is reported ahead of the missing component.
  const OpInfo* op = (c ? c->type() : type).op(opName);
  if (!op)
    throw CommandError(fmt::format("{} has no operation '{}' (operations: {})", typeName, opName, nameList(type.ops)));
  if (!c) throw CommandError("no " + typeName + " component in the scene");
  std::string shown = typeName + "." + opName;
  // arg2 matters only when arg is set: Int with Text wants 2, Int with None wants 1. `given`
  // leaves out args[0], the operation's name, which the usage string makes mandatory, so the
  // subtraction cannot wrap.
  const size_t wanted = op->arg == ArgKind::None ? 0 : op->arg2 == ArgKind::None ? 1 : 2;
  const size_t given = args.size() - 1;
  if (wanted == 0 && given > 0) throw CommandError(shown + " takes no argument");
  if (wanted == 1 && given == 0) throw CommandError(shown + " needs " + argKindName(op->arg) + " argument");
  if (wanted == 1 && given > 1) throw CommandError(shown + " takes one argument");
  if (wanted == 2 && given != 2)
    throw CommandError(shown + " needs two arguments: " + argKindName(op->arg) + " and " + argKindName(op->arg2));
  std::vector<json> values;
  for (size_t i = 1; i <= wanted; ++i) {
    ArgValue v = parseValue(args[i]);
    // Unlike in `set`, a bare word is refused whatever the operation takes, so even a text
    // argument needs its quotes.
    if (v.word)
      throw CommandError("'" + args[i].text + "' is not a value (write true, false, a number or \"quoted text\")");
    values.push_back(std::move(v.value));
  }
  // An operation with two arguments takes them as one list.
  json arg = wanted == 0 ? json() : wanted == 1 ? values[0] : json(values);
  json result;
  try {
    // A FieldError goes back to the caller only; other standard exceptions are also reported to
    // the world against this component.
    result = op->call(*c, arg);
  } catch (const FieldError& e) {
    throw CommandError(shown + ": " + e.what());
  } catch (const std::exception& e) {
    // Logged as a failed control call would be, and reported to the caller.
    ctx.world().reportFailure(*c, ("console call " + opName).c_str(), e.what());
    throw CommandError(shown + " failed: " + e.what());
  }
  // An operation without a result produces a reply with no `value` key.
  if (result.is_null()) return nullptr;
  return {{"value", roundFloats(result)}};
}

json param(CommandContext& ctx, const Console::Args& args) {
  GameObject& o = ctx.resolve(args[0].text);
  const Animator* animator = o.getComponent<Animator>();
  if (!animator) throw CommandError("'" + ctx.pathOf(o) + "' has no Animator");
  json value = animator->parameterValue(args[1].text);
  // Null is taken to mean that there is no such parameter, and the known names are gathered for
  // the message.
  if (value.is_null()) {
    std::string names;
    for (auto& [name, p] : animator->parameters().entries) names += (names.empty() ? "" : ", ") + name;
    throw CommandError("the Animator of '" + ctx.pathOf(o) + "' has no parameter '" + args[1].text +
                       "' (parameters: " + (names.empty() ? "none" : names) + ")");
  }
  return {{"value", roundFloats(value)}};
}

}  // namespace

// The usage strings also set the argument limits that Console::run enforces, which is why handlers
// index args without checking its size: `set` gets exactly three, `tree` up to two. Changing a
// usage string changes what its handler may rely on.
void addObjectCommands(Console& console) {
  console.addCommand("get", "PATH", get);
  console.addCommand("tree", "[PATH] [DEPTH]", tree);
  console.addCommand("field", "PATH Type.field", field);
  console.addCommand("set", "PATH Type.field VALUE", set);
  console.addCommand("enable", "PATH Type true|false", enable);
  console.addCommand("call", "Type.method [ARG] [ARG2]", call);
  console.addCommand("param", "PATH NAME", param);
}

}  // namespace nn
