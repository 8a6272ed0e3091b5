/*
 * Holds the lookups of the component type table, the registry that owns it, and the helpers
 * through which the field codecs report errors, parse colours and follow references. Lookups start
 * at a type and climb its base pointers. The registry owns each TypeInfo once and indexes it by
 * name and by C++ class. Values that do not fit end in a FieldError, whose text is built from
 * fieldKindName and describe.
 */
#include <cstdlib>

#include "engine/core/object.h"
#include "engine/core/type_builder.h"

namespace nn {

const char* fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "integer";
    case FieldKind::Float:
      return "number";
    case FieldKind::Text:
      return "text";
    case FieldKind::Vec2:
      return "2-vector [x, y]";
    case FieldKind::Vec3:
      return "3-vector [x, y, z]";
    case FieldKind::Color:
      return "colour [r, g, b(, a)] or \"#RRGGBB(AA)\"";
    case FieldKind::Rotation:
      return "rotation [x, y, z] in degrees";
    case FieldKind::Enum:
      return "enum member name";
    case FieldKind::Object:
      return "object path";
    case FieldKind::Component:
      return "object path (of an object with the component)";
    case FieldKind::List:
      return "list";
    case FieldKind::Record:
      return "record {\"member\": \"text\", ...}";
  }
  // Reached only by a value outside the enum. Without a default label, compilers can warn when a
  // new kind lacks its case.
  return "value";
}

// The first member wins when two share a value. The pointer is into `members`, so it lasts only as
// long as that string does.
const char* EnumInfo::nameOf(int value) const {
  for (auto& [n, v] : members)
    if (v == value) return n.c_str();
  return nullptr;
}

std::optional<int> EnumInfo::valueOf(std::string_view member) const {
  for (auto& [n, v] : members)
    if (n == member) return v;
  return std::nullopt;
}

// The most derived type is searched first, so its field hides a base field of the same name. The
// pointer is into `fields` and dies when that vector grows or is cleared.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

// Comparing addresses is enough because the registry keeps one TypeInfo per class.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  // Inserting at the front reverses the climb, so Leaf, Mid, Component becomes Component, Mid,
  // Leaf. Unlike field(), this keeps a hidden base field in the result.
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain)
    for (auto& f : t->fields) out.push_back(&f);
  return out;
}

TypeInfo& TypeRegistry::entry(std::string name, std::type_index type, bool& fresh) {
  // The class decides, not the name: a class already known gets its old entry back and `name` is
  // ignored.
  if (auto it = byType_.find(type); it != byType_.end()) {
    fresh = false;
    return *it->second;
  }
  if (byName_.count(name)) throw std::logic_error("component type name registered twice: " + name);
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->cppType = type;
  // The maps can hold raw pointers because growing types_ moves the owners, not the TypeInfo
  // objects.
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[name] = raw;
  byType_.emplace(type, raw);
  fresh = true;
  return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

TypeRegistry& typeRegistry() {
  // The base of every component type is always there, so a bare World can host components.
  static TypeRegistry& registry = []() -> TypeRegistry& {
    static TypeRegistry r;
    // Uses `r` directly, since calling typeRegistry() here would re-enter the initialisation of
    // `registry`. With T and Base equal, add skips the base lookup and leaves `base` null.
    r.add<Component, Component>("Component");
    return r;
  }();
  return registry;
}

const TypeInfo* typeInfoOf(std::type_index type) { return typeRegistry().find(type); }

namespace detail {

Component* findComponentOn(GameObject& object, std::type_index type) {
  const TypeInfo* t = typeRegistry().find(type);
  return t ? object.getComponent(*t) : nullptr;
}

GameObject& objectOf(const Component& component) { return component.object(); }

std::string recordMembers(const RecordInfo& info) {
  std::string out = " (members:";
  for (std::size_t i = 0; i < info.members.size(); ++i) out += (i ? ", " : " ") + info.members[i];
  return out + ")";
}

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "bool " + v.dump();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "number " + v.dump();
    case json::value_t::string:
      return "text " + v.dump();
    case json::value_t::array:
      // Lists and objects are cut to 40 bytes to keep messages short; texts are quoted whole.
      return "list " + v.dump().substr(0, 40);
    case json::value_t::object:
      return "object " + v.dump().substr(0, 40);
    default:
      return v.dump();
  }
}

void fieldTypeError(FieldKind want, const json& got) {
  throw FieldError(std::string("expected ") + fieldKindName(want) + ", got " + describe(got));
}

Color parseColor(const json& v) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) throw FieldError("colour must be \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    // The check above guarantees two hex digits at each offset. "#FF8000" gives 255/255 = 1,
    // 128/255 = about 0.5 and 0, with alpha 1.
    auto channel = [&](size_t at) {
      return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) fieldTypeError(FieldKind::Color, v);
  for (auto& e : v)
    if (!e.is_number()) fieldTypeError(FieldKind::Color, v);
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

// Returns null only for a JSON null, which clears a reference. A path that finds nothing throws,
// as does any path when the context has no resolver.
GameObject* resolveRef(const json& v, const RefContext& ctx) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) fieldTypeError(FieldKind::Object, v);
  std::string path = v.get<std::string>();
  GameObject* o = ctx.resolve ? ctx.resolve(path) : nullptr;
  if (!o) throw FieldError("no object at '" + path + "'");
  return o;
}

// An empty reference becomes JSON null, which resolveRef reads back as null.
json objectPath(const GameObject* object, const RefContext& ctx) {
  if (!object) return nullptr;
  return ctx.pathOf ? ctx.pathOf(*object) : object->path();
}

void assignRef(ObjectRef& out, GameObject* object) { out = ObjectRef(object); }

}  // namespace detail
}  // namespace nn
