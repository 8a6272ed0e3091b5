#pragma once
// The reflection table: every component type registers its name, base type,
// fields and operations. One table serves the scene loader, delayed calls by
// name, button bindings and the console. Values cross it as JSON.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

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

enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Rotation, Enum, Object, Component, List };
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
  FieldKind element = FieldKind::Bool;  // for lists: the kind of the entries
  const EnumInfo* enumInfo = nullptr;   // for enums (and lists of them)
  std::type_index refType = typeid(void);  // for component references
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

namespace detail {
template <class T>
struct Codec;
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  /// Registers the data member `member` under `name` (public or private alike).
  template <class V>
  TypeBuilder& field(std::string name, V T::*member) {
    using C = detail::Codec<V>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = C::kind;
    C::describe(f);
    f.get = [member](const Component& c, const RefContext& ctx) {
      return C::get(static_cast<const T&>(c).*member, ctx);
    };
    f.set = [member](Component& c, const json& v, const RefContext& ctx) {
      C::set(static_cast<T&>(c).*member, v, ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  /// Registers an operation callable by name: void(), bool() or float() (const or not).
  template <class R>
  TypeBuilder& op(std::string name, R (T::*fn)()) {
    return op0<R>(std::move(name), fn);
  }
  template <class R>
  TypeBuilder& op(std::string name, R (T::*fn)() const) {
    return op0<R>(std::move(name), fn);
  }
  /// Registers an operation with one bool, int, float or std::string argument.
  template <class R, class A>
  TypeBuilder& op(std::string name, R (T::*fn)(A)) {
    return op1<R, A>(std::move(name), fn);
  }
  template <class R, class A>
  TypeBuilder& op(std::string name, R (T::*fn)(A) const) {
    return op1<R, A>(std::move(name), fn);
  }
  /// Registers an operation with two such arguments; it is called with the list [first, second].
  template <class R, class A, class B>
  TypeBuilder& op(std::string name, R (T::*fn)(A, B)) {
    return op2<R, A, B>(std::move(name), fn);
  }

 private:
  template <class R, class F>
  TypeBuilder& op0(std::string name, F fn) {
    OpInfo o;
    o.name = std::move(name);
    o.result = resultKindOf<R>();
    o.call = [fn](Component& c, const json&) -> json {
      return resultOf<R>([&] { return (static_cast<T&>(c).*fn)(); });
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  template <class R, class A, class F>
  TypeBuilder& op1(std::string name, F fn) {
    using Arg = std::decay_t<A>;
    OpInfo o;
    o.name = std::move(name);
    o.result = resultKindOf<R>();
    o.arg = argKindOf<Arg>();
    o.call = [fn](Component& c, const json& a) -> json {
      Arg value = convertArg<Arg>(a);
      return resultOf<R>([&] { return (static_cast<T&>(c).*fn)(value); });
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  template <class R, class A, class B, class F>
  TypeBuilder& op2(std::string name, F fn) {
    using First = std::decay_t<A>;
    using Second = std::decay_t<B>;
    OpInfo o;
    o.name = std::move(name);
    o.result = resultKindOf<R>();
    o.arg = argKindOf<First>();
    o.arg2 = argKindOf<Second>();
    o.call = [fn](Component& c, const json& a) -> json {
      if (!a.is_array() || a.size() != 2) throw FieldError("this operation needs two arguments [first, second]");
      First first = convertArg<First>(a[0]);
      Second second = convertArg<Second>(a[1]);
      return resultOf<R>([&] { return (static_cast<T&>(c).*fn)(first, second); });
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  /// Runs `call` and gives its result as JSON, null for void.
  template <class R, class Call>
  static json resultOf(Call&& call) {
    if constexpr (std::is_void_v<R>) {
      call();
      return nullptr;
    } else {
      return call();
    }
  }
  template <class Arg>
  static ArgKind argKindOf() {
    if constexpr (std::is_same_v<Arg, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<Arg, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<Arg, float>) return ArgKind::Float;
    else {
      static_assert(std::is_same_v<Arg, std::string>, "argument must be bool, int, float or std::string");
      return ArgKind::Text;
    }
  }
  template <class R>
  static ResultKind resultKindOf() {
    if constexpr (std::is_same_v<R, bool>) return ResultKind::Bool;
    else if constexpr (std::is_same_v<R, float>) return ResultKind::Float;
    else {
      static_assert(std::is_void_v<R>, "operations return nothing, bool or float");
      return ResultKind::None;
    }
  }
  template <class Arg>
  static Arg convertArg(const json& a);
  TypeInfo& info_;
};

/// Process-wide table of component types.
class TypeRegistry {
 public:
  /// Registers T (deriving from Base, already registered) under `name`; repeated calls return the same entry.
  /// Throws std::logic_error when the name belongs to another class or Base is not registered.
  template <class T, class Base>
  TypeBuilder<T> add(std::string name);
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

#include "engine/core/reflection_codecs.h"
