// Scenes from JSON files: the fixtures in tests/fixtures/scenes and tests/fixtures/prefabs.
#include "engine/scene/scene_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "engine/core/type_builder.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/engine_world.h"

namespace nn {
namespace {

// The numbers behind these enumerators (0, 1, 2) are repeated by hand in the name table of
// EnumTraits below, so a change to the order here must be made there as well.
enum class LoaderKind { Slow, Fast, Sneaky };

}  // namespace

// A specialization cannot be declared inside the unnamed namespace when its template belongs to
// nn, which is why that namespace is closed above and reopened below.
template <>
struct EnumTraits<LoaderKind> {
  static const EnumInfo& info() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid for whoever keeps it.
    static const EnumInfo e{"LoaderKind", {{"Slow", 0}, {"Fast", 1}, {"Sneaky", 2}}};
    return e;
  }
};

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Plain data with no callbacks. It serves mainly as the thing others refer to: LoaderMover::door
// points at one, and label and hinge show which prefab values and overrides arrived.
class LoaderDoor : public Component {
 public:
  bool isLocked = false;
  std::string label;
  ObjectRef hinge;
};

// Lives outside the components so that it can be read when no mover exists, as in the tests where
// a load must fail. Being global it outlives a test, so SetUp sets it back to zero.
int moverCreates = 0;

// Its registered fields take one of each kind of value the loader has to convert: a float, an int,
// an enum, a vector, an object reference, a list of references and a component reference. The
// defaults differ from what loader_house expects on the Guard, so a value that was never applied
// shows up.
class LoaderMover : public Component {
 public:
  float speed = 1;
  int laps = 0;
  LoaderKind kind = LoaderKind::Slow;
  Vec3 offset;
  ObjectRef target;
  std::vector<ObjectRef> path;
  Ref<LoaderDoor> door;
  // What onCreate saw: the scene's values must already be in place.
  float speedAtCreate = -1;
  // Filled from target.get() in onCreate. It stays null if the callback runs before references are
  // resolved, even if target itself is correct later on.
  GameObject* targetAtCreate = nullptr;

 protected:
  // Takes a snapshot instead of checking anything itself. The tests compare it afterwards:
  // speedAtCreate must be 2.5 for the Guard, not the default 1 and not the -1 that means the
  // callback never ran.
  void onCreate() override {
    ++moverCreates;
    speedAtCreate = speed;
    targetAtCreate = target.get();
  }
};

// Abstract because of the pure virtual corners(). It is registered all the same, so a scene can
// name it in two ways: as a component type, which is refused, and as the base type in an override
// key, which matches a LoaderBox.
class LoaderShape : public Component {
 public:
  virtual int corners() const = 0;
};

class LoaderBox : public LoaderShape {
 public:
  Vec3 size{1, 1, 1};
  int corners() const override { return 8; }
};

// Called from each SetUp, so within one process the same names are registered again for every test
// that uses the fixture.
void registerLoaderTypes() {
  registerEngineTypes();
  TypeRegistry& r = typeRegistry();
  r.add<LoaderDoor, Component>("LoaderDoor")
      .field("isLocked", &LoaderDoor::isLocked)
      .field("label", &LoaderDoor::label)
      .field("hinge", &LoaderDoor::hinge);
  // The unknown_field case expects the error to list these names in exactly this order, so adding,
  // renaming or moving a field means editing that text too. The two AtCreate members are left out,
  // since a scene must not set them.
  r.add<LoaderMover, Component>("LoaderMover")
      .field("speed", &LoaderMover::speed)
      .field("laps", &LoaderMover::laps)
      .field("kind", &LoaderMover::kind)
      .field("offset", &LoaderMover::offset)
      .field("target", &LoaderMover::target)
      .field("path", &LoaderMover::path)
      .field("door", &LoaderMover::door);
  r.add<LoaderShape, Component>("LoaderShape");
  // Naming LoaderShape as the base is what lets the key "Cap:LoaderShape[1]" find boxes.
  r.add<LoaderBox, LoaderShape>("LoaderBox").field("size", &LoaderBox::size);
}

// Gives an empty directory private to one test and process. It reads the running test's name, so
// it must be called from within a test or its SetUp. The argument keeps two directories of the
// same test apart, such as "data" and "assets".
fs::path freshDir(const std::string& what) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Names of parameterized tests contain slashes, which would otherwise turn into extra directory
  // levels. The cast matters because isalnum is undefined for negative char values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  fs::path dir = fs::path(testing::TempDir()) / ("nn-scene-" + what + "-" + name + "-" + std::to_string(::getpid()));
  // A process id can be reused, so a directory with this name may be left from an earlier run.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before the next load. An existing file is replaced. Binary mode keeps the bytes as given,
  // without newline translation.
  std::ofstream(path, std::ios::binary) << text;
}

// Compares each axis with a tolerance of 0.0001, because values that pass through a rotation are
// rarely exact. A NaN fails every comparison and so counts as not near.
testing::AssertionResult near(Vec3 got, Vec3 want) {
  if (std::fabs(got.x - want.x) < 1e-4f && std::fabs(got.y - want.y) < 1e-4f && std::fabs(got.z - want.z) < 1e-4f)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x << ", "
                                     << want.y << ", " << want.z << ")";
}

std::vector<std::string> namesOf(const std::vector<GameObject*>& objects) {
  std::vector<std::string> out;
  for (GameObject* o : objects) out.push_back(o ? o->name() : "<none>");
  return out;
}

std::vector<std::string> childNames(const GameObject& o) {
  std::vector<std::string> out;
  for (size_t i = 0; i < o.childCount(); ++i) out.push_back(o.child(i)->name());
  return out;
}

// Null references keep their place in the result, so a test can check both the order and the empty
// entries of a list.
std::vector<GameObject*> targets(const std::vector<ObjectRef>& refs) {
  std::vector<GameObject*> out;
  for (const ObjectRef& r : refs) out.push_back(r.get());
  return out;
}

class SceneLoaderTest : public testing::Test {
 protected:
  // The order counts: component types are registered before anything loads a file that names them,
  // and dataDir_ is set before makeWorld, which copies it into the definition.
  void SetUp() override {
    registerLoaderTypes();
    moverCreates = 0;
    dataDir_ = freshDir("data");
    world_ = makeWorld(NN_FIXTURES_DIR);
  }
  // The world goes first, so that its data directory still exists while it shuts down. A test that
  // has already reset world_ is fine, since resetting an empty pointer does nothing.
  void TearDown() override {
    world_.reset();
    fs::remove_all(dataDir_);
  }

  // Reads dataDir_, so it works only after SetUp has set it. Tests that write their own scenes
  // call it a second time with another assets folder.
  std::unique_ptr<World> makeWorld(const fs::path& assets) {
    WorldDef def;
    def.assetsDir = assets;
    def.dataDir = dataDir_;
    // Messages are checked through world().log() where a test cares about them.
    def.logToStderr = false;
    return std::make_unique<EngineWorld>(def);
  }

  // Loads the scene the larger tests share. "Persistent" has to exist before the load because the
  // Guard's path refers to it. It returns void because the ASSERT macros need that, and a failed
  // one leaves only this function, not the test that called it.
  void loadHouse() {
    GameObject* persistent = world().createObject("Persistent");
    world().keepAcrossLoads(persistent);
    std::string error;
    ASSERT_TRUE(world().loadScene("loader_house", &error)) << error;
    EXPECT_EQ(moverCreates, 0) << "callbacks wait until the scene is committed";
    // loadScene only prepares the scene. The switch happens in this frame, and only then does
    // activeScene() change and do the callbacks run.
    world().frame(1 / 60.0);
    ASSERT_EQ(world().activeScene(), "loader_house");
  }

  // Throws instead of using ASSERT, which cannot be used in a function that returns a value.
  // GoogleTest by default reports the exception as a failure of the current test, and no null
  // reference is ever formed.
  GameObject& object(const std::string& path) {
    GameObject* o = world().find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& component(const std::string& path) {
    T* c = object(path).getComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
  }

  World& world() { return *world_; }

  fs::path dataDir_;
  std::unique_ptr<World> world_;
};

TEST_F(SceneLoaderTest, BuildsObjectsInFileOrderWithTheirProperties) {
  loadHouse();
  // Persistent was created before the load yet comes last: the scene's roots keep file order and
  // the kept object follows them. Two roots may share the name Crate.
  EXPECT_THAT(namesOf(world().roots()),
              ElementsAre("Guard", "House", "bottle1", "bottle2", "Shelf", "Crate", "Crate", "Persistent"));

  GameObject& guard = object("Guard");
  EXPECT_EQ(guard.tag(), "Enemy");
  EXPECT_EQ(guard.layer(), 8);
  EXPECT_TRUE(near(guard.localPosition(), {1, 2, 3}));
  EXPECT_TRUE(near(guard.localEulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(near(guard.localScale(), {2, 2, 2}));
  // Checks that the angles are degrees and really turn the object: 90 about y makes forward point
  // along +x.
  EXPECT_TRUE(near(guard.forward(), {1, 0, 0}));

  EXPECT_THAT(childNames(object("House")), ElementsAre("Door", "Attic"));
  EXPECT_TRUE(near(object("House/Door").localPosition(), {0, 0, 5}));
  EXPECT_FALSE(object("House/Attic").activeSelf());
  // Asks for the state in the hierarchy, since the Chest is off through its parent Attic.
  EXPECT_FALSE(object("House/Attic/Chest").activeInHierarchy());
  EXPECT_EQ(object("House/Attic/Chest").tag(), "Loot");
  EXPECT_EQ(object("House").tag(), "Untagged");
  EXPECT_TRUE(object("House/Door/Hinge").activeInHierarchy());
  EXPECT_EQ(world().log().lines().size(), 0u);
}

// Covers the two promises a component relies on in onCreate: its fields hold the scene's values,
// and its references already point at objects, even ones that come later in the file.
TEST_F(SceneLoaderTest, SetsFieldsBeforeOnCreateAndResolvesReferencesInAnyDirection) {
  loadHouse();
  auto& mover = component<LoaderMover>("Guard");
  EXPECT_FLOAT_EQ(mover.speed, 2.5f);
  EXPECT_EQ(mover.laps, 3);
  EXPECT_EQ(mover.kind, LoaderKind::Sneaky);
  EXPECT_TRUE(near(mover.offset, {0, 1, 0}));
  // Every target lies after the Guard in the file; one is a kept object, one is null.
  EXPECT_EQ(mover.target.get(), &object("House/Door/Hinge"));
  // The null entry must stay as a fourth element. Dropping it would shift later entries of such a
  // list.
  EXPECT_THAT(targets(mover.path),
              ElementsAre(&object("House/Door"), &object("Shelf/Top/Right"), &object("Persistent"), nullptr));
  EXPECT_EQ(mover.door.get(), &component<LoaderDoor>("House/Door"));
  EXPECT_FLOAT_EQ(mover.speedAtCreate, 2.5f);
  EXPECT_EQ(mover.targetAtCreate, &object("House/Door/Hinge"));

  auto& door = component<LoaderDoor>("House/Door");
  EXPECT_TRUE(door.isLocked);
  EXPECT_EQ(door.label, "Front");
  EXPECT_EQ(door.hinge.get(), &object("House/Door/Hinge"));
  // Every mover on an active object, disabled ones too; bottle2 is inactive.
  EXPECT_EQ(moverCreates, 7);
}

// bottle1 and bottle2 come from the same prefab with different changes, so checking both also
// shows that an override on one instance does not leak into the other.
TEST_F(SceneLoaderTest, InstancesReplacePropertiesOverrideFieldsAndAppendParts) {
  loadHouse();
  GameObject& b1 = object("bottle1");
  EXPECT_EQ(b1.tag(), "Item");  // from the prefab
  EXPECT_TRUE(near(b1.localPosition(), {3, 0, 1}));
  EXPECT_TRUE(near(b1.localScale(), {0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(component<LoaderDoor>("bottle1").label, "Pick Up");
  // The prefab's own reference lands on this instance's Cap. The last check of the test expects
  // the same for bottle2, with bottle2's Cap.
  EXPECT_EQ(component<LoaderDoor>("bottle1").hinge.get(), &object("bottle1/Cap"));
  auto boxes = object("bottle1/Cap").getComponents<LoaderBox>();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(near(boxes[0]->size, {1, 2, 3}));  // "Cap:LoaderBox" is the first one
  EXPECT_TRUE(near(boxes[1]->size, {9, 9, 9}));
  auto& bottleMover = component<LoaderMover>("bottle1");
  EXPECT_FALSE(bottleMover.enabled());
  EXPECT_EQ(bottleMover.target.get(), &b1);
  EXPECT_THAT(targets(bottleMover.path), ElementsAre(&object("bottle1/Cap"), &b1));

  GameObject& b2 = object("bottle2");
  EXPECT_EQ(b2.tag(), "Loot");
  EXPECT_FALSE(b2.activeSelf());
  EXPECT_FALSE(object("bottle2/Cap").activeInHierarchy());
  EXPECT_THAT(childNames(b2), ElementsAre("Cap", "Label"));
  // The appended mover must follow the prefab's own components, so it is fetched by index 2, and
  // the cast gives null if something else sits there.
  ASSERT_EQ(b2.componentCount(), 3u);
  auto* appended = dynamic_cast<LoaderMover*>(b2.component(2));
  ASSERT_NE(appended, nullptr);
  // A component added by the scene may point into another instance: this one sits on bottle2 and
  // refers to bottle1's Cap.
  EXPECT_EQ(appended->target.get(), &object("bottle1/Cap"));
  EXPECT_EQ(component<LoaderDoor>("bottle2").hinge.get(), &object("bottle2/Cap"));
}

// Shelf contains bottle instances, and Crate adds to and overrides what it takes from another
// prefab. In both, a relative path must be resolved from the root of the prefab in which it is
// written.
TEST_F(SceneLoaderTest, NestedPrefabsAndVariantsAnchorRelativePathsAtTheirOwnRoot) {
  loadHouse();
  auto& shelf = component<LoaderMover>("Shelf");
  EXPECT_EQ(shelf.target.get(), &object("Shelf/Top"));
  EXPECT_THAT(targets(shelf.path), ElementsAre(&object("Shelf/Top/Left"), &object("Shelf/Top/Right/Cap")));
  EXPECT_EQ(shelf.door.get(), &component<LoaderDoor>("Shelf/Top/Left"));
  EXPECT_EQ(component<LoaderDoor>("Shelf/Top/Left").hinge.get(), &object("Shelf/Top/Left/Cap"));
  // The shelf's override of the inner bottle: "./" is the shelf's root, not the bottle's.
  EXPECT_EQ(component<LoaderDoor>("Shelf/Top/Right").hinge.get(), &object("Shelf/Top/Left"));

  // Two roots are called Crate, so a path cannot tell them apart. They are collected from the
  // roots and keep file order, which the positions -1 and -2 confirm.
  std::vector<GameObject*> crates;
  for (GameObject* r : world().roots())
    if (r->name() == "Crate") crates.push_back(r);
  ASSERT_EQ(crates.size(), 2u);
  EXPECT_TRUE(near(crates[0]->localPosition(), {-1, 0, 0}));
  EXPECT_TRUE(near(crates[1]->localPosition(), {-2, 0, 0}));
  for (GameObject* crate : crates) {
    // The x position tells which crate a failure belongs to, as the names are equal.
    SCOPED_TRACE(crate->localPosition().x);
    EXPECT_TRUE(near(crate->localScale(), {2, 2, 2}));
    EXPECT_EQ(crate->tag(), "Item");
    EXPECT_THAT(childNames(*crate), ElementsAre("Cap", "Sticker"));
    GameObject* cap = crate->findChild("Cap");
    auto boxes = cap->getComponents<LoaderBox>();
    ASSERT_EQ(boxes.size(), 2u);
    // Indexes in override keys count from 0, so "[1]" changes the second box and leaves this one
    // alone.
    EXPECT_TRUE(near(boxes[0]->size, {1, 1, 1}));
    EXPECT_TRUE(near(boxes[1]->size, {4, 4, 4}));  // "Cap:LoaderShape[1]" matches by base type
    auto* mover = crate->getComponent<LoaderMover>();
    EXPECT_TRUE(mover->enabled());
    EXPECT_FLOAT_EQ(mover->speed, 7);
    // With two equal crates this also shows that each one's references stay inside its own
    // instance.
    EXPECT_EQ(mover->target.get(), crate);
    EXPECT_EQ(crate->getComponent<LoaderDoor>()->hinge.get(), cap);
    EXPECT_EQ(crate->findChild("Sticker")->getComponent<LoaderDoor>()->hinge.get(), cap);
  }
}

struct BrokenCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and use only
  // letters, digits and underscores.
  const char* label;
  const char* scene;
  // Parts of the error text; '@' stands for the fixtures folder.
  std::vector<std::string> expected;
};

// Each case is a test of its own, with a fresh world from SetUp.
class SceneLoaderErrors : public SceneLoaderTest, public testing::WithParamInterface<BrokenCase> {};

// A good scene is made current first, so that the failed load has something it could damage. The
// error text is checked, then a frame is run to see that nothing was left waiting to be switched
// in.
TEST_P(SceneLoaderErrors, NameTheFileAndThePlaceAndKeepTheCurrentScene) {
  ASSERT_TRUE(world().loadScene("loader_small"));
  world().frame(1 / 60.0);
  GameObject* keeper = world().find("Keeper");
  ASSERT_NE(keeper, nullptr);

  std::string error;
  EXPECT_FALSE(world().loadScene(GetParam().scene, &error));
  // Copied because the parameter is const and the placeholders are replaced in place. One part may
  // hold several: the prefab_cycle text has three.
  for (std::string part : GetParam().expected) {
    for (size_t at; (at = part.find('@')) != std::string::npos;) part.replace(at, 1, NN_FIXTURES_DIR);
    EXPECT_THAT(error, HasSubstr(part));
  }
  EXPECT_FALSE(world().sceneChangePending());
  // Scenes are switched during a frame, so a half-accepted load would only show after this call.
  world().frame(1 / 60.0);
  EXPECT_EQ(world().activeScene(), "loader_small");
  EXPECT_THAT(namesOf(world().roots()), ElementsAre("Keeper"));
  EXPECT_EQ(moverCreates, 0) << "nothing of the broken scene ran";
  // Compared before use: had the broken scene loaded, the old object would be gone.
  ASSERT_EQ(world().find("Keeper"), keeper);
  EXPECT_NE(keeper->getComponent<LoaderDoor>(), nullptr);
}

// Syntax errors read "file:line:column", errors in the content read "file: /place", where list
// positions count from 0 and "~1" stands for a slash inside a key: "Cap~1Nope:LoaderBox" is the
// key "Cap/Nope:LoaderBox". Errors inside prefabs add the instances they were reached through,
// innermost first. Where a case lists several parts, one failed load must report them all.
INSTANTIATE_TEST_SUITE_P(
    SceneLoader, SceneLoaderErrors,
    testing::Values(
        // The 'é' before the error counts as one column.
        BrokenCase{
            "syntax", "loader_bad_syntax", {"@/scenes/loader_bad_syntax.json:4:42: syntax error while parsing array"}},
        BrokenCase{"unknown_type",
                   "loader_bad_type",
                   {"@/scenes/loader_bad_type.json: /objects/0/components/1/type: unknown component type "
                    "'LoaderMovr'; did you mean 'LoaderMover'?"}},
        BrokenCase{"unknown_field",
                   "loader_bad_field",
                   {"@/scenes/loader_bad_field.json: /objects/0/components/0/sped: unknown field 'sped' of "
                    "LoaderMover; did you mean 'speed'? (fields: speed, laps, kind, offset, target, path, door)",
                    "\n@/scenes/loader_bad_field.json: /objects/1/children/0/components/0/colour: unknown field "
                    "'colour' of LoaderDoor"}},
        BrokenCase{"wrong_value",
                   "loader_bad_value",
                   {"@/scenes/loader_bad_value.json: /objects/1/components/0/speed: expected number, got text "
                    "\"fast\""}},
        BrokenCase{"dangling_reference",
                   "loader_bad_ref",
                   {"@/scenes/loader_bad_ref.json: /objects/0/components/0/target: no object at 'House/Dor': "
                    "'House' has no child 'Dor'",
                    "/objects/0/components/0/path: entry 1: no object at 'Nowhere': the scene has no root object "
                    "'Nowhere'"}},
        BrokenCase{"missing_prefab",
                   "loader_bad_missing_prefab",
                   {"@/scenes/loader_bad_missing_prefab.json: /objects/0/prefab: no prefab 'loader_nope' "
                    "(@/prefabs/loader_nope.json does not exist)",
                    "/objects/1/prefab: '../scenes/loader_house' is not a valid prefab name"}},
        BrokenCase{"prefab_cycle",
                   "loader_bad_cycle",
                   {"@/prefabs/loader_cycle_b.json: /children/0/prefab: prefab cycle: loader_cycle_a -> "
                    "loader_cycle_b -> loader_cycle_a (in the instance at @/prefabs/loader_cycle_a.json: "
                    "/children/0, within the instance at @/scenes/loader_bad_cycle.json: /objects/0)"}},
        BrokenCase{"name_outside_the_folder", "../prefabs/loader_bottle", {"'../prefabs/loader_bottle'"}},
        BrokenCase{"error_inside_nested_prefab",
                   "loader_bad_in_prefab",
                   {"@/prefabs/loader_broken.json: /children/0/components/0/speed: expected number, got text "
                    "\"fast\" (in the instance at @/prefabs/loader_broken_outer.json: /children/0, within the "
                    "instance at @/scenes/loader_bad_in_prefab.json: /objects/1)"}},
        BrokenCase{"prefab_syntax",
                   "loader_bad_prefab_syntax",
                   {"@/prefabs/loader_broken_syntax.json:2:20: syntax error",
                    "(in the instance at @/scenes/loader_bad_prefab_syntax.json: /objects/0)"}},
        BrokenCase{
            "wrong_shapes",
            "loader_bad_shape",
            {"@/scenes/loader_bad_shape.json: /objects/0/position: expected 3-vector [x, y, z], got list [1,2]",
             "/objects/0/layer: layer must be 0 to 31, got 40",
             "/objects/0/tag: expected a tag (non-empty text), got number 3",
             "/objects/1/name: expected an object name (text), got number 5",
             "/objects/2/override: \"override\" applies only to prefab instances", "/objects/3: missing \"name\""}},
        BrokenCase{"unknown_top_level_key",
                   "loader_bad_key",
                   {"@/scenes/loader_bad_key.json: /objcts: unknown key 'objcts'", "did you mean 'objects'?",
                    "/scene: the file calls the scene 'some_other_scene' but it is loaded as 'loader_bad_key'",
                    "@/scenes/loader_bad_key.json: missing \"objects\""}},
        BrokenCase{"missing_type",
                   "loader_bad_no_type",
                   {"@/scenes/loader_bad_no_type.json: /objects/0/components/0: component has no \"type\""}},
        BrokenCase{"ambiguous_path",
                   "loader_bad_ambiguous",
                   {"/objects/1/components/0/target: path 'Room/Lamp' is ambiguous: 2 objects have it"}},
        BrokenCase{"relative_path_in_scene",
                   "loader_bad_relative",
                   {"/objects/0/components/0/target: './Lamp' is relative to a prefab's root"}},
        BrokenCase{"component_reference",
                   "loader_bad_component_ref",
                   {"/objects/0/components/0/door: object 'Room' has no LoaderDoor component"}},
        BrokenCase{"override_target",
                   "loader_bad_override",
                   {"/objects/0/override/Cap:LoaderDoor: prefab 'loader_bottle' has no LoaderDoor component on 'Cap'",
                    "/objects/0/override/Cap~1Nope:LoaderBox: no object at 'Cap/Nope': 'Cap' has no child 'Nope'",
                    "/objects/0/override/Cap:LoaderBox[2]: prefab 'loader_bottle' has only 2 LoaderBox components "
                    "on 'Cap'"}},
        BrokenCase{"number_too_large",
                   "loader_bad_huge_number",
                   {"@/scenes/loader_bad_huge_number.json:3:92: number overflow parsing '1e400'"}},
        BrokenCase{"number_too_large_in_prefab",
                   "loader_bad_number_in_prefab",
                   {"@/prefabs/loader_huge_number.json:3:30: number overflow parsing '-1e999' (in the instance at "
                    "@/scenes/loader_bad_number_in_prefab.json: /objects/1)"}},
        BrokenCase{"ambiguous_relative_path",
                   "loader_bad_relative_ambiguous",
                   {"@/prefabs/loader_two_lamps.json: /components/0/target: path './Lamp' is ambiguous: the prefab "
                    "root 'Room' has 2 children named 'Lamp' (in the instance at "
                    "@/scenes/loader_bad_relative_ambiguous.json: /objects/0)"}},
        BrokenCase{"abstract_type",
                   "loader_bad_abstract",
                   {"/objects/0/components/0/type: component type 'LoaderShape' is abstract"}}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });

// Nesting without end, in one file or through a chain of prefabs, is refused before the builder
// recurses that deep (the sanitizers and the stack would end the test program otherwise).
TEST_F(SceneLoaderTest, NestingWithoutEndIsRefusedNamingTheFileAndThePlace) {
  fs::path assets = freshDir("assets");
  world_ = makeWorld(assets);
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += R"({"name": "o", "children": [)";
  // The brackets are never closed, but the depth limit has to strike first. This opening is 30
  // characters and 2 levels deep; each repeat adds 27 characters and 2 levels. After 63 repeats
  // the depth is 128 at column 30 + 63 * 27 = 1731, so the brace at column 1732 is one too many.
  writeText(assets / "scenes/deep.json", R"({"scene": "deep", "objects": [)" + deep);
  // Each prefab nests two objects and an instance of the next: 60 files, 180 levels.
  for (int i = 0; i < 60; ++i)
    writeText(assets / ("prefabs/p" + std::to_string(i) + ".json"),
              R"({"children": [{"name": "a", "children": [{"prefab": "p)" + std::to_string(i + 1) + R"("}]}]})");
  // Ends the chain properly, so that depth is the only thing wrong with it and no missing prefab
  // can cause the failure.
  writeText(assets / "prefabs/p60.json", R"({"name": "end"})");
  writeText(assets / "scenes/chain.json", R"({"scene": "chain", "objects": [{"prefab": "p0"}]})");
  writeText(assets / "scenes/fine.json", R"({"scene": "fine", "objects": [{"name": "Fine"}]})");
  // Gives the world a current scene that both refused loads must leave in place.
  ASSERT_TRUE(world().loadScene("fine"));
  world().frame(1 / 60.0);

  // The chain's limit falls in p33 because each file takes three levels: the instance, the
  // prefab's root and "a". The instance of p0 is level 1 and its root level 2, so the root of p33
  // is level 3 * 33 + 2 = 101, the first above 100.
  struct Case {
    const char* scene;
    std::string expected;
  } cases[] = {
      {"deep", (assets / "scenes/deep.json").string() + ":1:1732: nested deeper than 128 levels of lists and records"},
      {"chain", (assets / "prefabs/p33.json").string() +
                    ": objects nested more than 100 deep (through children and prefabs) (in the instance at " +
                    (assets / "prefabs/p32.json").string() + ": /children/0/children/0, within"},
  };
  // Both cases use the same world, so the second also shows that loading still works normally
  // after a refusal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    std::string error;
    EXPECT_FALSE(world().loadScene(c.scene, &error));
    EXPECT_THAT(error, HasSubstr(c.expected));
    world().frame(1 / 60.0);
    EXPECT_EQ(world().activeScene(), "fine");
    EXPECT_THAT(namesOf(world().roots()), ElementsAre("Fine"));
  }
  // This folder is not known to TearDown, so the test removes it itself, after the world that
  // reads from it is gone.
  world_.reset();
  fs::remove_all(assets);
}

TEST_F(SceneLoaderTest, SourceRefusesNamesThatLeaveItsFolder) {
  // Talks to the source directly, without loadScene in between, so the name check is shown to be
  // the source's own.
  auto source = makeJsonSceneSource(NN_FIXTURES_DIR);
  EXPECT_TRUE(source->exists("loader_house"));
  EXPECT_FALSE(source->exists("loader_nothing_here"));
  // The first one names a file that exists.
  for (std::string name :
       {std::string("../prefabs/loader_bottle"), std::string(".."), std::string("scenes/loader_house"),
        std::string("/etc/passwd"), std::string("loader_house\0x", 14), std::string(""), std::string(" loader_house"),
        std::string("loader_house.json")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(source->exists(name));
    std::string error;
    EXPECT_FALSE(source->instantiate(world(), name, 99, error));
    EXPECT_THAT(error, HasSubstr("is not a valid scene name"));
  }
  // instantiate was handed the world each time, so this checks that a refused name left no object
  // behind.
  EXPECT_TRUE(world().roots().empty());
}

// Loads the same scene three times while the prefab changes beneath it. room.json itself stays the
// same, so a source that only looked at the scene file would miss the change.
TEST_F(SceneLoaderTest, ReadsChangedFilesAgain) {
  fs::path assets = freshDir("assets");
  world_ = makeWorld(assets);
  writeText(assets / "scenes/room.json", R"({ "objects": [ { "prefab": "lamp" } ] })");
  writeText(assets / "prefabs/lamp.json", R"({ "components": [ { "type": "LoaderDoor", "label": "one" } ] })");
  ASSERT_TRUE(world().loadScene("room"));
  world().frame(1 / 60.0);
  // Neither the instance nor the prefab gives a name here, so the object is named after the prefab
  // file, "lamp". The second version of the prefab sets "Lamp", and the lookup below uses that.
  EXPECT_EQ(component<LoaderDoor>("lamp").label, "one");

  writeText(assets / "prefabs/lamp.json",
            R"({ "name": "Lamp", "components": [ { "type": "LoaderDoor", "label": "three" } ] })");
  ASSERT_TRUE(world().loadScene("room"));
  world().frame(1 / 60.0);
  EXPECT_EQ(component<LoaderDoor>("Lamp").label, "three");

  // Content remembered from the earlier loads must not stand in for a file that is gone.
  fs::remove(assets / "prefabs/lamp.json");
  std::string error;
  EXPECT_FALSE(world().loadScene("room", &error));
  EXPECT_THAT(error, HasSubstr("/objects/0/prefab: no prefab 'lamp'"));
  world_.reset();
  fs::remove_all(assets);
}

}  // namespace
}  // namespace nn
