/*
 * Converts field values to and from JSON, with the C++ type choosing a Codec at compile time. A
 * codec names its kind, adds enum or record details to the FieldInfo, writes a value with get and
 * reads one with set. Here set assigns its target only once the whole value has passed, so a
 * FieldError leaves the old value in place. Lists and component references build on the same
 * pieces, and convertArg sends operation arguments through them too. TypeRegistry::add, at the
 * end, prepares the type entry that a TypeBuilder goes on to fill.
 */
#pragma once
// How each field type crosses the reflection table as JSON. Included by
// type_builder.h; not meant to be included on its own.
#include <cmath>
#include <type_traits>

namespace nn {

namespace detail {
// The codecs reach GameObject through such out-of-line functions, so a forward declaration of it
// is enough here.
Component* findComponentOn(GameObject& object, std::type_index type);
GameObject& objectOf(const Component& component);
std::string describe(const json& value);
/// " (members: a, b, c)" for an error about `info`.
std::string recordMembers(const RecordInfo& info);
// Being noreturn, it lets callers carry on after a failed check without an else branch.
[[noreturn]] void fieldTypeError(FieldKind want, const json& got);

// Only the Ref specialisation has Target, so test `value` before naming it. IsVector and Elem work
// the same way.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Elem = T;
};

// `k` serves the error text alone: a bad component of a vector is reported under the kind of the
// whole vector.
inline float number(const json& v, FieldKind k) {
  if (!v.is_number()) fieldTypeError(k, v);
  // 1e38 passes, while 1e39 is a valid double but too large for a float and is refused.
  const float f = v.get<float>();
  // A double past the float range becomes infinity here, which no later arithmetic survives.
  if (!std::isfinite(f))
    throw FieldError(std::string(fieldKindName(k)) + " out of range: " + v.dump() + " (a float holds at most 3.4e38)");
  return f;
}

template <class T>
struct Codec {
  // Any type without a codec of its own lands in this template, so a field type that is not
  // supported stops the build here.
  static_assert(std::is_enum_v<T>, "no reflection codec for this field type");
  static constexpr FieldKind kind = FieldKind::Enum;
  // Keeps a pointer, so info() must return an object that outlives the FieldInfo.
  static void describe(FieldInfo& f) { f.enumInfo = &EnumTraits<T>::info(); }
  static json get(const T& v, const RefContext&) {
    // A value that matches no member is written as its plain number.
    const char* n = EnumTraits<T>::info().nameOf(static_cast<int>(v));
    return n ? json(n) : json(static_cast<int>(v));
  }
  static void set(T& out, const json& v, const RefContext&) {
    const EnumInfo& e = EnumTraits<T>::info();
    if (v.is_string()) {
      auto m = e.valueOf(v.get<std::string>());
      if (!m) throw FieldError("'" + v.get<std::string>() + "' is not a member of " + e.name);
      out = static_cast<T>(*m);
    } else if (v.is_number_integer() && e.nameOf(v.get<int>())) {
      out = static_cast<T>(v.get<int>());
    } else {
      throw FieldError("expected a member name of " + e.name + ", got " + detail::describe(v));
    }
  }
};

/// A record of texts (RecordTraits): an object whose keys are members and whose values are texts.
template <class R>
requires requires { RecordTraits<R>::member(std::size_t{0}); }
// The constraint fails where RecordTraits<R> is not specialised, which leaves those types to the
// enum template above.
struct Codec<R> {
  static constexpr FieldKind kind = FieldKind::Record;
  static void describe(FieldInfo& f) { f.recordInfo = &RecordTraits<R>::info(); }
  static json get(const R& v, const RefContext&) {
    const RecordInfo& info = RecordTraits<R>::info();
    json out = json::object();
    // member(i) must follow the order of info().members, or texts end up under the wrong names.
    for (std::size_t i = 0; i < info.members.size(); ++i) out[info.members[i]] = v.*RecordTraits<R>::member(i);
    return out;
  }
  static void set(R& out, const json& v, const RefContext&) {
    const RecordInfo& info = RecordTraits<R>::info();
    if (!v.is_object())
      throw FieldError("expected a " + info.name + " record {\"member\": \"text\", ...}, got " + detail::describe(v));
    // Working on a copy carries over the members that the JSON leaves out, and a bad key halfway
    // through cannot leave `out` partly changed.
    R result = out;
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::size_t i = 0;
      while (i < info.members.size() && info.members[i] != it.key()) ++i;
      // The search ran off the end, so the key is unknown; the message lists the names that would
      // do.
      if (i == info.members.size())
        throw FieldError("'" + it.key() + "' is not a member of " + info.name + recordMembers(info));
      if (!it.value().is_string())
        throw FieldError(info.name + "." + it.key() + ": expected text, got " + detail::describe(it.value()));
      result.*RecordTraits<R>::member(i) = it.value().template get<std::string>();
    }
    out = std::move(result);
  }
};

template <>
struct Codec<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static void describe(FieldInfo&) {}
  static json get(bool v, const RefContext&) { return v; }
  static void set(bool& out, const json& v, const RefContext&) {
    // Strict on purpose of type: 0 and 1 are numbers and do not pass for false and true.
    if (!v.is_boolean()) fieldTypeError(kind, v);
    out = v.get<bool>();
  }
};
template <>
struct Codec<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static void describe(FieldInfo&) {}
  static json get(int v, const RefContext&) { return v; }
  static void set(int& out, const json& v, const RefContext&) {
    if (v.is_number_integer()) {
      // Read wider than int so that the range check can see the excess: 3000000000 is refused
      // instead of wrapping.
      auto i = v.get<long long>();
      if (i < INT32_MIN || i > INT32_MAX) throw FieldError("integer out of range: " + v.dump());
      out = static_cast<int>(i);
    } else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>() &&
               std::fabs(v.get<double>()) < 2147483647.0) {
      // Whole floats are accepted, so 5.0 is stored as 5 while 5.5 goes to the type error. The
      // bound tested above keeps this cast defined.
      out = static_cast<int>(v.get<double>());
    } else {
      fieldTypeError(kind, v);
    }
  }
};
template <>
struct Codec<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static void describe(FieldInfo&) {}
  static json get(float v, const RefContext&) { return v; }
  // JSON integers are welcome too: 2 is stored as 2.0f.
  static void set(float& out, const json& v, const RefContext&) { out = number(v, kind); }
};
template <>
struct Codec<std::string> {
  static constexpr FieldKind kind = FieldKind::Text;
  static void describe(FieldInfo&) {}
  static json get(const std::string& v, const RefContext&) { return v; }
  static void set(std::string& out, const json& v, const RefContext&) {
    if (!v.is_string()) fieldTypeError(kind, v);
    out = v.get<std::string>();
  }
};
template <>
struct Codec<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
  static void describe(FieldInfo&) {}
  static json get(Vec2 v, const RefContext&) { return json::array({v.x, v.y}); }
  static void set(Vec2& out, const json& v, const RefContext&) {
    if (!v.is_array() || v.size() != 2) fieldTypeError(kind, v);
    out = {number(v[0], kind), number(v[1], kind)};
  }
};
template <>
struct Codec<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static void describe(FieldInfo&) {}
  static json get(Vec3 v, const RefContext&) { return json::array({v.x, v.y, v.z}); }
  static void set(Vec3& out, const json& v, const RefContext&) {
    if (!v.is_array() || v.size() != 3) fieldTypeError(kind, v);
    // A braced list is evaluated left to right, so the first bad component is the one reported.
    out = {number(v[0], kind), number(v[1], kind), number(v[2], kind)};
  }
};
/// Colours read as [r,g,b], [r,g,b,a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
Color parseColor(const json& v);
template <>
struct Codec<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static void describe(FieldInfo&) {}
  // Writes four numbers whatever form was read: "#FF0000" comes back as [1, 0, 0, 1].
  static json get(Color c, const RefContext&) { return json::array({c.r, c.g, c.b, c.a}); }
  static void set(Color& out, const json& v, const RefContext&) { out = parseColor(v); }
};
/// Rotations cross as Euler angles in degrees.
template <>
struct Codec<Quat> {
  static constexpr FieldKind kind = FieldKind::Rotation;
  static void describe(FieldInfo&) {}
  // Different Euler angles can describe one rotation, so the angles written may differ from those
  // once set.
  static json get(Quat q, const RefContext& c) { return Codec<Vec3>::get(q.eulerAngles(), c); }
  static void set(Quat& out, const json& v, const RefContext&) {
    // Checked here and not through Codec<Vec3>::set, so that errors speak of a rotation in
    // degrees.
    if (!v.is_array() || v.size() != 3) fieldTypeError(kind, v);
    out = Quat::euler({number(v[0], kind), number(v[1], kind), number(v[2], kind)});
  }
};

GameObject* resolveRef(const json& v, const RefContext& ctx);
json objectPath(const GameObject* object, const RefContext& ctx);
void assignRef(ObjectRef& out, GameObject* object);

template <>
struct Codec<ObjectRef> {
  static constexpr FieldKind kind = FieldKind::Object;
  static void describe(FieldInfo&) {}
  static json get(const ObjectRef& r, const RefContext& ctx) { return objectPath(r.get(), ctx); }
  static void set(ObjectRef& out, const json& v, const RefContext& ctx) { assignRef(out, resolveRef(v, ctx)); }
};

template <class C>
requires(!std::is_same_v<C, GameObject>) struct Codec<Ref<C>> {
  static constexpr FieldKind kind = FieldKind::Component;
  static void describe(FieldInfo&) {}
  // The path names the object alone, so set has to find the component on it again by its type.
  static json get(const Ref<C>& r, const RefContext& ctx) { return objectPath(r ? &objectOf(*r.get()) : nullptr, ctx); }
  static void set(Ref<C>& out, const json& v, const RefContext& ctx) {
    GameObject* o = resolveRef(v, ctx);
    // resolveRef gives null for a JSON null only, so this clears the reference and is not a failed
    // lookup.
    if (!o) {
      out = nullptr;
      return;
    }
    Component* c = findComponentOn(*o, typeid(C));
    if (!c) {
      // `v` must be a text by now, since resolveRef returned an object. When C itself is not
      // registered, the message reads "has no such component".
      const TypeInfo* t = typeInfoOf(typeid(C));
      throw FieldError("object '" + v.get<std::string>() + "' has no " + (t ? t->name : std::string("such")) +
                       " component");
    }
    // The downcast relies on findComponentOn having searched for exactly this class.
    out = static_cast<C*>(c);
  }
};

template <class E>
struct Codec<std::vector<E>> {
  static constexpr FieldKind kind = FieldKind::List;
  static void describe(FieldInfo& f) {
    f.element = Codec<E>::kind;
    // The element describes itself into a scratch FieldInfo, because a nested list would otherwise
    // overwrite `element`. For a vector of vector<int>, `element` stays List and the inner Int is
    // dropped.
    FieldInfo inner;
    inner.kind = Codec<E>::kind;
    Codec<E>::describe(inner);
    f.enumInfo = inner.enumInfo;
    f.recordInfo = inner.recordInfo;
  }
  static json get(const std::vector<E>& v, const RefContext& ctx) {
    json out = json::array();
    for (const E& e : v) out.push_back(Codec<E>::get(e, ctx));
    return out;
  }
  static void set(std::vector<E>& out, const json& v, const RefContext& ctx) {
    if (!v.is_array()) fieldTypeError(kind, v);
    // Entries go through a temporary: std::vector<bool> hands out proxies, not bool&.
    std::vector<E> result;
    result.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      // Each entry starts from a default value, so a record entry that leaves out a member gets
      // the default text, not the one from the old list.
      E value{};
      try {
        Codec<E>::set(value, v[i], ctx);
      } catch (const FieldError& e) {
        // Indexes count from 0 and prefixes nest: a fault in a list of lists reads "entry 2: entry
        // 0: ...".
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
      result.push_back(std::move(value));
    }
    out = std::move(result);
  }
};
}  // namespace detail

template <class T>
template <class Arg>
Arg TypeBuilder<T>::convertArg(const json& a) {
  Arg value{};
  // Has neither resolver nor path function, so an argument cannot refer to an object by path.
  static const RefContext none;
  // Tested before the codec runs, so a missing argument is named as such and not as a type
  // mismatch.
  if (a.is_null()) throw FieldError("this operation needs an argument");
  detail::Codec<Arg>::set(value, a, none);
  return value;
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::add(std::string name) {
  static_assert(std::is_base_of_v<Base, T> || std::is_same_v<Base, T>, "Base must be a base of T");
  // Stays null for the root type, which is registered with itself as Base; that ends every climb
  // through the bases.
  const TypeInfo* base = nullptr;
  if constexpr (!std::is_same_v<Base, T>) {
    // A missing base would silently break searches by base type.
    base = find(typeid(Base));
    if (!base) throw std::logic_error("component type " + name + ": its base type is not registered");
  }
  bool fresh = false;
  TypeInfo& info = entry(std::move(name), typeid(T), fresh);
  // A repeated registration refills the same entry, so clearing keeps fields and operations from
  // appearing twice. Pointers to the old fields and operations become invalid here.
  info.fields.clear();
  info.ops.clear();
  info.base = base;
  info.frameCallbacks = frameCallbacksOf<T>();
  // `create` stays empty for the root, for abstract types and for types without a default
  // constructor, so test it before calling.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> && !std::is_same_v<T, Base>) {
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  }
  return TypeBuilder<T>(info);
}

}  // namespace nn
