// Pickable items: the stored kind values and the body lookup.
#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"
#include "grab_test_support.h"

namespace nn::grabtest {
namespace {

// Checks the stored number and the name of each item kind, how a kind is written through
// reflection, and how an item finds the RigidBody on its own object. The first test needs no
// level; the other two start level 3 and work on its fixtures.
class PickableItemTest : public GrabWorldTest {};

TEST_F(PickableItemTest, KindsKeepTheirStoredValues) {
  using K = PickableItem::item;
  const std::pair<const char*, K> kinds[] = {
      {"None", K::None},           {"Baby", K::Baby},     {"pacifier", K::pacifier}, {"LightSwitch", K::LightSwitch},
      {"Animation", K::Animation}, {"table", K::table},   {"chair", K::chair},       {"bottle", K::bottle},
      {"Fridge", K::Fridge},       {"Diaper", K::Diaper}, {"axe", K::axe},           {"key", K::key},
      {"BRDoor", K::BRDoor}};
  const EnumInfo& info = EnumTraits<K>::info();
  ASSERT_EQ(info.members.size(), std::size(kinds));
  // Row order is part of the check: the count runs from 0, so None must be 0, Baby 1 and BRDoor
  // 12. A kind inserted in the middle would shift the later numbers, and data that stores a kind
  // by number would then name another one.
  int expected = 0;
  for (const auto& [name, kind] : kinds) {
    EXPECT_EQ(static_cast<int>(kind), expected++) << name;
    EXPECT_EQ(info.valueOf(name), static_cast<int>(kind)) << name;
    EXPECT_STREQ(itemName(kind), name);
  }
  // 13 is one past BRDoor, so the lookup has to fall back instead of reading beyond its names.
  EXPECT_STREQ(itemName(static_cast<K>(13)), "?");
}

TEST_F(PickableItemTest, SceneDataNamesTheKindByNameOrValue) {
  startLevel(3);
  PickableItem& it = item("Chair");
  const FieldInfo& field = *it.type().field("currentItem");
  const RefContext none;
  field.set(it, 12, none);
  EXPECT_EQ(it.currentItem, PickableItem::item::BRDoor);
  EXPECT_EQ(field.get(it, none), "BRDoor");
  field.set(it, "key", none);
  EXPECT_EQ(it.currentItem, PickableItem::item::key);
  try {
    field.set(it, "Key", none);
    FAIL() << "a wrong member name is refused";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("'Key' is not a member of item"), std::string::npos) << e.what();
  }
  EXPECT_THROW(field.set(it, 13, none), FieldError);
  // Both refused writes leave the field alone: it still has the last good value.
  EXPECT_EQ(it.currentItem, PickableItem::item::key);
}

TEST_F(PickableItemTest, BodyIsTheOneOnItsOwnObject) {
  startLevel(3);
  EXPECT_EQ(item("Bottle").Rb().get(), obj("Bottle").getComponent<RigidBody>());
  // A missing body gives a reference that tests false; the throw comes with the dereference.
  EXPECT_FALSE(item("Statue").Rb());
  EXPECT_THROW(*item("Statue").Rb(), NullReference);

  // An item added at run time finds its body as well; defaults are an inert item.
  GameObject* crate = world.createObject("Crate");
  crate->addComponent<RigidBody>();
  auto* it = crate->addComponent<PickableItem>();
  EXPECT_EQ(it->Rb().get(), crate->getComponent<RigidBody>());
  EXPECT_EQ(it->currentItem, PickableItem::item::None);
  EXPECT_EQ(it->actionTxt, "");
  EXPECT_FALSE(it->isAnimation || it->isOpen || it->isLocked);
}

}  // namespace
}  // namespace nn::grabtest
