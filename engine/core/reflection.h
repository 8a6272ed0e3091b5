#pragma once
// The reflection table: every component type registers its name, base type,
// fields and operations. One table serves the scene loader, delayed calls by
// name, button bindings and the console. Values cross it as JSON; only the
// forward declarations come with this header (the builder brings the rest).
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nn {

class Component;
class GameObject;
using json = nlohmann::json;
using ObjectRef = Ref<GameObject>;

/// A value that does not fit a field or an operation's argument.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Rotation, Enum, Object, Component, List, Record };
/// Lower-case name of a kind, for error messages ("bool", "object reference", ...).
const char* fieldKindName(FieldKind kind);

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> members;
  /// Member name of `value`, or null when it has none.
  const char* nameOf(int value) const;
  std::optional<int> valueOf(std::string_view member) const;
};

/// Specialise for every enum used as a field: `static const EnumInfo& info();`.
template <class E>
struct EnumTraits;

/// The members of a plain record of texts used as one field (a set of ids, say): it crosses as a
/// JSON object of strings, {"member": "text", ...}; members left out keep their value.
struct RecordInfo {
  std::string name;
  std::vector<std::string> members;
};

/// Specialise for every record used as a field:
///   static const RecordInfo& info();
///   static std::string R::*member(std::size_t index);  // index into info().members
template <class R>
struct RecordTraits;

/// How references are written and read: the loader and the console each supply one.
struct RefContext {
  /// The object at `path`, or null when there is none.
  std::function<GameObject*(const std::string& path)> resolve;
  /// The path that names `object`.
  std::function<std::string(const GameObject& object)> pathOf;
};

struct TypeInfo;

struct FieldInfo {
  std::string name;
  FieldKind kind;
  FieldKind element = FieldKind::Bool;     // for lists: the kind of the entries
  const EnumInfo* enumInfo = nullptr;      // for enums (and lists of them)
  const RecordInfo* recordInfo = nullptr;  // for records (and lists of them)
  std::function<json(const Component&, const RefContext&)> get;
  /// Throws FieldError naming what is wrong with the value.
  std::function<void(Component&, const json&, const RefContext&)> set;
};

enum class ArgKind { None, Bool, Int, Float, Text };
enum class ResultKind { None, Bool, Float };

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  /// The second argument of an operation that takes two; such an operation is called with both
  /// as a two-entry list [first, second].
  ArgKind arg2 = ArgKind::None;
  ResultKind result = ResultKind::None;
  /// Calls the operation; `arg` must fit `arg` (FieldError otherwise). Returns null without a result.
  std::function<json(Component&, const json& arg)> call;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  /// FrameCallbacks bits the type overrides (component.h); all of them unless registered by add.
  unsigned frameCallbacks = kAllFrameCallbacks;

  /// The field `name` of this type or a base type, or null.
  const FieldInfo* field(std::string_view name) const;
  /// The operation `name` of this type or a base type, or null.
  const OpInfo* op(std::string_view name) const;
  /// True when this type is `other` or derives from it.
  bool isA(const TypeInfo& other) const;
  /// Every field, base types first.
  std::vector<const FieldInfo*> allFields() const;
};

/// The component type of a C++ class, resolved through the registry (used by references).
const TypeInfo* typeInfoOf(std::type_index type);

/// Fills a type's entry: engine/core/type_builder.h, included by the files that register types.
template <class T>
class TypeBuilder;

namespace detail {
/// How a field type crosses as JSON (reflection_codecs.h); a header of a component with a field of
/// its own type declares the specialisation and defines it in its .cpp.
template <class T>
struct Codec;
}  // namespace detail

/// Process-wide table of component types.
class TypeRegistry {
 public:
  /// Registers T (deriving from Base, already registered) under `name`; repeated calls return the same entry.
  /// Throws std::logic_error when the name belongs to another class or Base is not registered.
  template <class T, class Base>
  TypeBuilder<T> add(std::string name);  // defined in type_builder.h
  /// The type called `name`, or null.
  const TypeInfo* find(std::string_view name) const;
  /// The type of a C++ class, or null when it is not registered.
  const TypeInfo* find(std::type_index type) const;
  /// Every registered type, in registration order.
  std::vector<const TypeInfo*> all() const;

 private:
  TypeInfo& entry(std::string name, std::type_index type, bool& fresh);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// The one registry; filled by the modules' register functions at start-up.
TypeRegistry& typeRegistry();

}  // namespace nn
