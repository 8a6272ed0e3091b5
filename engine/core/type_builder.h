#pragma once
// Registering a component type: TypeRegistry::add and the builder of its fields and operations,
// with the JSON codec of every field type. Only files that register types include this (it brings
// the whole JSON library); everything else sees the table through reflection.h.
#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

namespace nn {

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
    if constexpr (std::is_same_v<Arg, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_same_v<Arg, int>)
      return ArgKind::Int;
    else if constexpr (std::is_same_v<Arg, float>)
      return ArgKind::Float;
    else {
      static_assert(std::is_same_v<Arg, std::string>, "argument must be bool, int, float or std::string");
      return ArgKind::Text;
    }
  }
  template <class R>
  static ResultKind resultKindOf() {
    if constexpr (std::is_same_v<R, bool>)
      return ResultKind::Bool;
    else if constexpr (std::is_same_v<R, float>)
      return ResultKind::Float;
    else {
      static_assert(std::is_void_v<R>, "operations return nothing, bool or float");
      return ResultKind::None;
    }
  }
  template <class Arg>
  static Arg convertArg(const json& a);
  TypeInfo& info_;
};

}  // namespace nn

#include "engine/core/reflection_codecs.h"
