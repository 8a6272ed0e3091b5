/*
 * Turns an object path typed at the console into a GameObject. findObjectAt picks the form by the
 * first character: '@' follows a component type or its reference field, '#' looks up a tag, and
 * other text is walked as names from the roots. The helpers return null and put the part that
 * failed in `error`, which stays untouched on success. consoleRefContext wraps the same lookup for
 * field code, where a failure becomes a FieldError.
 */
#include "engine/console/paths.h"

#include <fmt/format.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace nn {

namespace {

// Keeps the objects a field's getter names, so a reference is followed without a path round trip.
struct Capture {
  // The position in this list is the text handed to the getter: the first object named yields "0",
  // the second "1".
  std::vector<const GameObject*> objects;
  // The callback holds `this`, so the Capture must stay in place while the context is in use. It
  // has no resolver and serves reading only.
  RefContext context() {
    return {nullptr, [this](const GameObject& o) {
              objects.push_back(&o);
              return std::to_string(objects.size() - 1);
            }};
  }
  // A value that is not a string counts as an unset reference and gives null.
  const GameObject* at(const json& v) const {
    if (!v.is_string()) return nullptr;
    return objects.at(std::stoul(v.get<std::string>()));
  }
};

GameObject* byReference(const World& world, const std::string& path, std::string& error) {
  std::string rest = path.substr(1);
  std::string typeName = rest, fieldName;
  std::optional<size_t> index;
  if (size_t dot = rest.find('.'); dot != std::string::npos) {
    typeName = rest.substr(0, dot);
    fieldName = rest.substr(dot + 1);
    if (size_t open = fieldName.find('['); open != std::string::npos) {
      size_t value = 0;
      const char* first = fieldName.data() + open + 1;
      const char* last = fieldName.data() + fieldName.size() - 1;
      auto [ptr, ec] = std::from_chars(first, last, value);
      // For @T.f[12] the digits lie between '[' and the final ']'. from_chars must consume them
      // all, so f[1x] and f[] are errors.
      if (fieldName.back() != ']' || first == last || ptr != last || ec != std::errc()) {
        error = "bad index in '" + path + "' (write @Type.field[i] with i = 0, 1, ...)";
        return nullptr;
      }
      index = value;
      fieldName.resize(open);
    }
    if (fieldName.empty()) {
      error = "no field name in '" + path + "'";
      return nullptr;
    }
  }
  if (typeName.empty()) {
    error = "no component type in '" + path + "'";
    return nullptr;
  }
  const TypeInfo* type = typeRegistry().find(typeName);
  if (!type) {
    error = "unknown component type '" + typeName + "'";
    return nullptr;
  }
  Component* component = world.findComponent(*type);
  if (!component) {
    error = "no " + typeName + " component in the scene";
    return nullptr;
  }
  // A bare @Type has no field to follow and means the object that owns the component.
  if (fieldName.empty()) return &component->object();

  const FieldInfo* field = type->field(fieldName);
  if (!field) {
    error = typeName + " has no field '" + fieldName + "'";
    return nullptr;
  }
  bool isRef = field->kind == FieldKind::Object || field->kind == FieldKind::Component;
  bool isRefList =
      field->kind == FieldKind::List && (field->element == FieldKind::Object || field->element == FieldKind::Component);
  std::string shown = "@" + typeName + "." + fieldName;
  if (!isRef && !isRefList) {
    error = fmt::format("{} is not a reference (it holds: {})", shown, fieldKindName(field->kind));
    return nullptr;
  }
  if (isRef && index) {
    error = shown + " is a single reference, not a list";
    return nullptr;
  }
  if (isRefList && !index) {
    error = shown + " is a list of references; pick an entry with " + shown + "[i]";
    return nullptr;
  }
  // With the capturing context, references come back as positions in capture.objects instead of
  // paths, which could not tell apart objects of the same name.
  Capture capture;
  json value = field->get(*component, capture.context());
  if (index) {
    // The bound is checked first because indexing a non-const JSON array past its end would grow
    // it with nulls.
    if (*index >= value.size()) {
      error = fmt::format("{} has {} entries, there is no [{}]", shown, value.size(), *index);
      return nullptr;
    }
    value = value[*index];
    shown += fmt::format("[{}]", *index);
  }
  const GameObject* target = capture.at(value);
  if (!target) {
    error = shown + " is not set";
    return nullptr;
  }
  if (target->pendingDestroy()) {
    error = shown + " refers to an object being destroyed";
    return nullptr;
  }
  return const_cast<GameObject*>(target);
}

// `at` already matches names[depth]. Siblings may share a name, so each matching branch is
// followed, depth first, and full matches are appended to `out`. `deepest` keeps the furthest
// level reached, for the error message.
void collectNamed(GameObject& at, const std::vector<std::string>& names, size_t depth, std::vector<GameObject*>& out,
                  size_t& deepest) {
  deepest = std::max(deepest, depth);
  if (depth + 1 == names.size()) {
    out.push_back(&at);
    return;
  }
  for (size_t i = 0; i < at.childCount(); ++i) {
    GameObject& c = *at.child(i);
    if (c.name() == names[depth + 1] && !c.pendingDestroy()) collectNamed(c, names, depth + 1, out, deepest);
  }
}

GameObject* byName(const World& world, const std::string& path, std::string& error) {
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  for (const std::string& n : names)
    if (n.empty()) {
      error = "bad path '" + path + "' (write names from a root down, as a/b/c)";
      return nullptr;
    }
  std::vector<GameObject*> found;
  size_t deepest = 0;
  bool anyRoot = false;
  for (GameObject* root : world.roots())
    if (root->name() == names[0]) {
      anyRoot = true;
      collectNamed(*root, names, 0, found, deepest);
    }
  // An active match beats an earlier inactive one; if none is active, the first match is used.
  for (GameObject* o : found)
    if (o->activeInHierarchy()) return o;
  if (!found.empty()) return found.front();
  if (!anyRoot) {
    error = "no object at '" + path + "' (no root object named '" + names[0] + "')";
  } else {
    // A full match would have filled `found`, so deepest + 1 is a valid index here. For a/b/c/d
    // where only a/b exists, deepest is 1 and the message says 'a/b' has no child 'c'.
    std::string parent = names[0];
    for (size_t i = 1; i <= deepest; ++i) parent += "/" + names[i];
    error = "no object at '" + path + "' ('" + parent + "' has no child '" + names[deepest + 1] + "')";
  }
  return nullptr;
}

}  // namespace

GameObject* findObjectAt(const World& world, const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "empty object path";
    return nullptr;
  }
  if (path[0] == '@') return byReference(world, path, error);
  if (path[0] == '#') {
    if (path.size() == 1) {
      error = "no tag after '#'";
      return nullptr;
    }
    GameObject* o = world.findWithTag(path.substr(1));
    if (!o) error = "no object tagged '" + path.substr(1) + "'";
    return o;
  }
  return byName(world, path, error);
}

RefContext consoleRefContext(const World& world) {
  RefContext ctx;
  // The lambda refers to `world`, which must outlive the returned context.
  ctx.resolve = [&world](const std::string& path) -> GameObject* {
    std::string error;
    GameObject* o = findObjectAt(world, path, error);
    if (!o) throw FieldError(error);
    return o;
  };
  ctx.pathOf = [](const GameObject& o) { return o.path(); };
  return ctx;
}

}  // namespace nn
