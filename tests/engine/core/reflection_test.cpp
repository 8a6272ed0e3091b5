/*
 * Checks how members and methods registered by name are read, written and called through JSON.
 * Gadget registers fields of many kinds and several operations, and FancyGadget derives from it.
 * The ReflectionTest fixture puts a Gadget on Room and a Probe on Room/Lamp, and its helpers look
 * up the type info and pass JSON through it, with refs translating between objects and paths. Case
 * tables then cover round trips, refused values and calls; a last test covers base types, lookup
 * and repeated registration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace nn {
namespace {
// The gap after Open (1) separates numbers that name a member from those that don't: the tests set
// 5 and read back "Locked", while 3 is refused.
enum class DoorState { Closed, Open, Locked = 5 };
struct Keys {
  std::string front, back;
};
}  // namespace

// The trait specialisations stand in nn itself, outside the unnamed namespace, because a template
// can't be specialised from a namespace nested inside its own. They also have to come before
// registerType uses the types.
template <>
struct RecordTraits<Keys> {
  static const RecordInfo& info() {
    // A function-local static keeps one address for the whole run, which the round-trip test
    // relies on when it compares recordInfo by pointer.
    static const RecordInfo r{"Keys", {"front", "back"}};
    return r;
  }
  // The index follows the order of the names in info(): 0 is front, anything else back. Adding or
  // reordering a name there means changing this too, or values land in the wrong member.
  static std::string Keys::*member(std::size_t i) { return i == 0 ? &Keys::front : &Keys::back; }
};

template <>
struct EnumTraits<DoorState> {
  static const EnumInfo& info() {
    // Each name carries its enumerator's number, not its position in the list, so these must be
    // kept in step with DoorState by hand.
    static const EnumInfo e{"DoorState", {{"Closed", 0}, {"Open", 1}, {"Locked", 5}}};
    return e;
  }
};

namespace {

using coretest::Probe;
using ::testing::HasSubstr;

class Gadget : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 1;
  std::string label;
  Vec2 size;
  Vec3 offset;
  Color tint;
  Quat turn;
  DoorState door = DoorState::Closed;
  ObjectRef target;
  Ref<Probe> probe;
  std::vector<int> counts;
  std::vector<ObjectRef> targets;
  // std::vector<bool> hands out proxy objects instead of bool references, so this list checks that
  // elements can be read and written without binding a bool& to them.
  std::vector<bool> switches;
  std::vector<DoorState> doors;
  Keys keys;

  void reset() { count = 0; }
  void setCount(int n) { count = n; }
  float scaleBy(float f) { return speed *= f; }
  // True flips flag and false leaves it alone; the result is flag afterwards. Starting from false,
  // toggle(true) gives true and a following toggle(false) still gives true.
  bool toggle(bool on) { return flag = on ? !flag : flag; }
  bool hasLabel(const std::string& s) { return label == s; }
  float total() { return static_cast<float>(count) + speed; }
  bool isOpen() const { return door == DoorState::Open; }
  void relabel(const std::string& s, int n) {
    label = s;
    count = n;
  }

  // The order here is the order in which allFields lists the fields, and the last test expects
  // "flag" first. It also counts 17 fields and 8 operations, so a new entry means updating those
  // numbers.
  static void registerType() {
    typeRegistry()
        .add<Gadget, Component>("CoreTestGadget")
        .field("flag", &Gadget::flag)
        .field("count", &Gadget::count)
        .field("speed", &Gadget::speed)
        .field("label", &Gadget::label)
        .field("size", &Gadget::size)
        .field("offset", &Gadget::offset)
        .field("tint", &Gadget::tint)
        .field("turn", &Gadget::turn)
        .field("door", &Gadget::door)
        .field("target", &Gadget::target)
        .field("probe", &Gadget::probe)
        .field("counts", &Gadget::counts)
        .field("targets", &Gadget::targets)
        .field("switches", &Gadget::switches)
        .field("doors", &Gadget::doors)
        .field("keys", &Gadget::keys)
        .field("secret", &Gadget::secret_)
        .op("reset", &Gadget::reset)
        .op("setCount", &Gadget::setCount)
        .op("scaleBy", &Gadget::scaleBy)
        .op("toggle", &Gadget::toggle)
        .op("hasLabel", &Gadget::hasLabel)
        .op("total", &Gadget::total)
        .op("isOpen", &Gadget::isOpen)
        .op("relabel", &Gadget::relabel);
  }

 private:
  // Private, yet settable through JSON: the member pointer is formed inside registerType, where
  // the class has access to it.
  int secret_ = 42;
};

class FancyGadget : public Gadget {
 public:
  float glow = 0;
  static void registerType() {
    // Only the new field is listed; the inherited ones are found through the Gadget base, which
    // has to be registered before this runs.
    typeRegistry().add<FancyGadget, Gadget>("CoreTestFancyGadget").field("glow", &FancyGadget::glow);
  }
};

// Numbers match within a small tolerance; everything else exactly.
::testing::AssertionResult jsonNear(const json& got, const json& want) {
  bool same = true;
  // A std::function, so that the lambda can call itself for nested arrays. Once same turns false
  // it stays false, whatever is compared later.
  std::function<void(const json&, const json&)> cmp = [&](const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
      // Floats widened to double rarely equal the decimal written in a case; 0.0001 absorbs that,
      // for vectors, colours and rotation angles alike.
      same = same && std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
    } else if (a.is_array() && b.is_array() && a.size() == b.size()) {
      for (size_t i = 0; i < a.size(); ++i) cmp(a[i], b[i]);
    } else {
      // Arrays of different lengths also end up here and compare unequal, so a missing or extra
      // element fails.
      same = same && a == b;
    }
  };
  cmp(got, want);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.dump() << ", want " << want.dump();
}

class ReflectionTest : public coretest::CoreWorldTest {
 protected:
  // Gadget is registered before FancyGadget because add throws for a base it doesn't know. The
  // fixture is built afresh for each test, so registration repeats within one process and must
  // tolerate that.
  ReflectionTest() {
    Gadget::registerType();
    FancyGadget::registerType();
    type = &World::typeOf<Gadget>();
    room = world.createObject("Room");
    lamp = world.createObject("Lamp", room);
    lamp->addComponent<Probe>();
    gadget = room->addComponent<Gadget>();
    // Setting an object field goes through resolve and reading one goes through pathOf, so
    // references travel as text such as "Room/Lamp".
    refs.resolve = [this](const std::string& path) { return world.find(path); };
    refs.pathOf = [](const GameObject& o) { return o.path(); };
  }
  const FieldInfo& field(const std::string& name) const {
    const FieldInfo* f = type->field(name);
    // A mistyped name in a case table fails with that name instead of dereferencing null.
    if (!f) throw std::logic_error("no field " + name);
    return *f;
  }
  json get(const std::string& name) const { return field(name).get(*gadget, refs); }
  void set(const std::string& name, const json& v) { field(name).set(*gadget, v, refs); }
  // A null argument stands for "no argument". The operation has to exist, since the lookup result
  // is used unchecked.
  json call(const std::string& op, const json& arg = nullptr) { return type->op(op)->call(*gadget, arg); }

  const TypeInfo* type = nullptr;
  GameObject* room = nullptr;
  GameObject* lamp = nullptr;
  Gadget* gadget = nullptr;
  RefContext refs;
};

TEST_F(ReflectionTest, EveryFieldKindRoundTripsThroughJson) {
  struct Case {
    const char* field;
    FieldKind kind;
    // The value set and the value expected on reading back. They differ where the field normalises
    // its input: 3.0 becomes the integer 3, a three-number colour gains alpha 1, and a rotation of
    // -30 degrees reads back as 330.
    json in, out;
  };
  // The cases share one gadget and run in order: the second keys case sets only "back" and expects
  // the "brass" left by the case before it. In "#FF8000" the middle pair 80 is 128, so green reads
  // back as 128/255, about 0.502.
  const std::vector<Case> cases = {
      {"flag", FieldKind::Bool, true, true},
      {"count", FieldKind::Int, -7, -7},
      {"count", FieldKind::Int, 3.0, 3},
      {"speed", FieldKind::Float, 2.5, 2.5},
      {"speed", FieldKind::Float, 4, 4},
      {"label", FieldKind::Text, "night light", "night light"},
      {"size", FieldKind::Vec2, {1.5, -2}, {1.5, -2}},
      {"offset", FieldKind::Vec3, {0.25, 1, -3}, {0.25, 1, -3}},
      {"tint", FieldKind::Color, {1, 0.5, 0.25}, {1, 0.5, 0.25, 1}},
      {"tint", FieldKind::Color, {0, 0, 0, 0.5}, {0, 0, 0, 0.5}},
      {"tint", FieldKind::Color, "#FF8000", {1, 128 / 255.0, 0, 1}},
      {"tint", FieldKind::Color, "#00ff0080", {0, 1, 0, 128 / 255.0}},
      {"turn", FieldKind::Rotation, {10, 90, 30}, {10, 90, 30}},
      {"turn", FieldKind::Rotation, {-30, 0, 0}, {330, 0, 0}},
      {"door", FieldKind::Enum, "Open", "Open"},
      {"door", FieldKind::Enum, 5, "Locked"},
      {"target", FieldKind::Object, "Room/Lamp", "Room/Lamp"},
      {"target", FieldKind::Object, nullptr, nullptr},
      {"probe", FieldKind::Component, nullptr, nullptr},
      {"probe", FieldKind::Component, "Room/Lamp", "Room/Lamp"},
      {"counts", FieldKind::List, {1, 2, 3}, {1, 2, 3}},
      {"counts", FieldKind::List, json::array(), json::array()},
      {"targets", FieldKind::List, {"Room", nullptr, "Room/Lamp"}, {"Room", nullptr, "Room/Lamp"}},
      {"switches", FieldKind::List, {true, false, true}, {true, false, true}},
      {"doors", FieldKind::List, {"Locked", "Closed"}, {"Locked", "Closed"}},
      {"keys", FieldKind::Record, {{"front", "brass"}, {"back", "iron"}}, {{"front", "brass"}, {"back", "iron"}}},
      // Members left out keep what they held.
      {"keys", FieldKind::Record, {{"back", "tin"}}, {{"front", "brass"}, {"back", "tin"}}},
      {"secret", FieldKind::Int, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.in.dump());
    EXPECT_EQ(field(c.field).kind, c.kind);
    ASSERT_NO_THROW(set(c.field, c.in));
    EXPECT_TRUE(jsonNear(get(c.field), c.out));
  }
  // JSON shows only paths, so these look at the stored references: a component field given an
  // object's path must hold that object's Probe, and an object field the object itself.
  EXPECT_EQ(gadget->probe.get(), lamp->getComponent<Probe>());
  EXPECT_EQ(gadget->targets[2].get(), lamp);
  EXPECT_EQ(field("targets").element, FieldKind::Object);
  // The pointers must be equal: a field refers to the one description owned by the traits, and a
  // list of enums carries that of its elements.
  EXPECT_EQ(field("doors").enumInfo, &EnumTraits<DoorState>::info());
  EXPECT_EQ(field("keys").recordInfo, &RecordTraits<Keys>::info());
}

// A refused value has to throw FieldError and leave the field as it was. counts and target are
// filled first, so that a half-finished write, such as a list cut to its first good entry, would
// show up as a change.
TEST_F(ReflectionTest, WrongValuesAreRefusedWithAClearMessageAndChangeNothing) {
  set("counts", {4, 5});
  set("target", "Room");
  struct Case {
    const char* field;
    json value;
    const char* message;
  };
  // Near misses are not converted: 1 is no bool and "3" no integer. 3000000000 is whole but lies
  // above 2147483647, the largest 32-bit int. The braces in {{"x", 1}} build an object, not a
  // nested array, because each entry is a pair that starts with a string.
  const std::vector<Case> cases = {
      {"flag", 1, "expected bool, got number 1"},
      {"count", 1.5, "expected integer, got number 1.5"},
      {"count", "3", "expected integer, got text \"3\""},
      {"count", 3000000000LL, "integer out of range"},
      {"speed", "fast", "expected number, got text \"fast\""},
      {"label", 5, "expected text, got number 5"},
      {"size", json::array({1}), "expected 2-vector"},
      {"offset", {1, "a", 3}, "expected 3-vector [x, y, z], got text \"a\""},
      {"offset", {{"x", 1}}, "expected 3-vector [x, y, z], got object"},
      {"tint", "#GG0000", "colour must be \"#RRGGBB\""},
      {"tint", "FF0000", "colour must be"},
      {"tint", {1, 2}, "expected colour"},
      {"turn", "north", "expected rotation [x, y, z] in degrees, got text"},
      {"door", "Ajar", "'Ajar' is not a member of DoorState"},
      {"door", 3, "expected a member name of DoorState, got number 3"},
      {"target", "Nowhere", "no object at 'Nowhere'"},
      {"target", 7, "expected object path, got number 7"},
      {"probe", "Room", "object 'Room' has no CoreTestProbe component"},
      {"counts", {1, "x"}, "entry 1: expected integer, got text \"x\""},
      {"counts", 5, "expected list, got number 5"},
      {"switches", {true, 0}, "entry 1: expected bool"},
      {"keys", "brass", "expected a Keys record {\"member\": \"text\", ...}, got text"},
      {"keys", {{"side", "x"}}, "'side' is not a member of Keys (members: front, back)"},
      // A bad member leaves the good ones before it unset too.
      {"keys", {{"back", "x"}, {"front", 3}}, "Keys.front: expected text, got number 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value.dump());
    json before = get(c.field);
    try {
      set(c.field, c.value);
      // Reached only when set did not throw; the comparison below still runs and shows whether the
      // value was changed.
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    EXPECT_EQ(get(c.field), before);
  }
}

// The cases run in order and build on each other's state. With speed 1.5, setCount(4) makes total
// 4 + 1.5 = 5.5, and scaleBy(2) then returns 3.0; relabel changes the label from "crib" to "cot",
// which the next hasLabel sees.
TEST_F(ReflectionTest, OperationsTakeEachArgumentKindAndReturnTheirResult) {
  struct Case {
    const char* op;
    ArgKind arg;
    ResultKind result;
    json in, out;
    // Defaulted, so that only relabel, with its second argument, has to name it.
    ArgKind arg2 = ArgKind::None;
  };
  gadget->label = "crib";
  gadget->speed = 1.5f;
  const std::vector<Case> cases = {
      {"setCount", ArgKind::Int, ResultKind::None, 4, nullptr},
      {"total", ArgKind::None, ResultKind::Float, nullptr, 5.5},
      {"scaleBy", ArgKind::Float, ResultKind::Float, 2, 3.0},
      {"toggle", ArgKind::Bool, ResultKind::Bool, true, true},
      {"toggle", ArgKind::Bool, ResultKind::Bool, false, true},
      {"hasLabel", ArgKind::Text, ResultKind::Bool, "crib", true},
      {"hasLabel", ArgKind::Text, ResultKind::Bool, "cot", false},
      {"isOpen", ArgKind::None, ResultKind::Bool, nullptr, false},
      // Two arguments travel as one list.
      {"relabel", ArgKind::Text, ResultKind::None, json::array({"cot", 2}), nullptr, ArgKind::Int},
      {"hasLabel", ArgKind::Text, ResultKind::Bool, "cot", true},
      {"reset", ArgKind::None, ResultKind::None, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + "(" + c.in.dump() + ")");
    const OpInfo* op = type->op(c.op);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, c.arg);
    EXPECT_EQ(op->arg2, c.arg2);
    EXPECT_EQ(op->result, c.result);
    // An operation without a result returns null, which jsonNear compares exactly.
    EXPECT_TRUE(jsonNear(op->call(*gadget, c.in), c.out));
  }
  // relabel left count at 2, so 0 shows that reset really ran.
  EXPECT_EQ(gadget->count, 0);

  struct Bad {
    const char* op;
    json arg;
    const char* message;
  };
  // Arguments are as strict as fields: "7" is not parsed as a number. For relabel, a bare value
  // and a list of one are both refused for their number of arguments, before any type is looked
  // at.
  for (const Bad& b : std::vector<Bad>{{"setCount", "7", "expected integer, got text \"7\""},
                                       {"setCount", nullptr, "needs an argument"},
                                       {"toggle", 1, "expected bool, got number 1"},
                                       {"scaleBy", json::array(), "expected number"},
                                       {"hasLabel", false, "expected text, got bool false"},
                                       {"relabel", "cot", "needs two arguments"},
                                       {"relabel", json::array({"cot"}), "needs two arguments"},
                                       {"relabel", json::array({"cot", "2"}), "expected integer, got text \"2\""}}) {
    SCOPED_TRACE(b.op);
    try {
      call(b.op, b.arg);
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(b.message));
    }
  }
}

TEST_F(ReflectionTest, TypesKnowTheirBasesFieldsAndOperations) {
  const TypeInfo& fancy = World::typeOf<FancyGadget>();
  EXPECT_EQ(typeRegistry().find("CoreTestFancyGadget"), &fancy);
  EXPECT_EQ(typeRegistry().find(std::type_index(typeid(FancyGadget))), &fancy);
  EXPECT_EQ(typeRegistry().find("NoSuchType"), nullptr);
  // isA runs from derived to base and through more than one level, but not the other way round.
  EXPECT_TRUE(fancy.isA(*type));
  EXPECT_TRUE(fancy.isA(World::typeOf<Component>()));
  EXPECT_FALSE(type->isA(fancy));
  EXPECT_NE(fancy.field("count"), nullptr);
  EXPECT_NE(fancy.op("reset"), nullptr);
  EXPECT_EQ(fancy.field("nope"), nullptr);
  std::vector<const FieldInfo*> all = fancy.allFields();
  // Base fields come first and the class's own follow: 17 from Gadget plus glow makes 18.
  ASSERT_EQ(all.size(), type->fields.size() + 1);
  EXPECT_EQ(all.front()->name, "flag");
  EXPECT_EQ(all.back()->name, "glow");

  // Registering again changes nothing; another class under a taken name, or an unknown base, is refused.
  Gadget::registerType();
  EXPECT_EQ(&World::typeOf<Gadget>(), type);
  EXPECT_EQ(type->fields.size(), 17u);
  EXPECT_EQ(type->ops.size(), 8u);
  struct Impostor : Component {};
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument in two.
  EXPECT_THROW((typeRegistry().add<Impostor, Component>("CoreTestGadget")), std::logic_error);
  struct Unregistered : Component {};
  struct Child : Unregistered {};
  // The name is not in use here, so the refusal comes from the base that was never registered.
  EXPECT_THROW((typeRegistry().add<Child, Unregistered>("CoreTestOrphanChild")), std::logic_error);

  // A reflected component is created by name like any other.
  auto* made = dynamic_cast<FancyGadget*>(room->addComponent(fancy));
  ASSERT_NE(made, nullptr);
  // The component reports the type info of its most derived class, not that of Gadget.
  EXPECT_EQ(&made->type(), &fancy);
}

}  // namespace
}  // namespace nn
