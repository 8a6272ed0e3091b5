// Outline highlights switched on and off across a hierarchy.
#include "engine/media/outline.h"

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"

namespace {

class OutlineTest : public ::testing::Test {
 protected:
  // The folder member is declared before the world because the world is built from its path.
  // Destruction runs in reverse, so the folder also outlives the world.
  OutlineTest() : world(nn::coretest::testWorldDef(dir.path())) {}
  nn::coretest::TempDir dir;
  nn::EngineWorld world;
};

TEST_F(OutlineTest, SetOnSwitchesEveryOutlineBelowTheRootAndAddsNone) {
  nn::GameObject* root = world.createObject("Crib");
  nn::GameObject* rail = world.createObject("Rail", root);
  nn::GameObject* hidden = world.createObject("Hidden", rail);
  nn::GameObject* plain = world.createObject("Plain", root);
  nn::GameObject* outside = world.createObject("Outside");
  auto* a = root->addComponent<nn::Outline>();
  auto* b = hidden->addComponent<nn::Outline>();
  auto* c = outside->addComponent<nn::Outline>();
  // The outline's own enabled flag is separate from the object's active state, and setOn must
  // reach it through Rail, which has no outline itself.
  hidden->setActive(false);

  nn::Outline::setOn(*root, false);
  EXPECT_FALSE(a->enabled());
  EXPECT_FALSE(b->enabled()) << "inactive objects are switched too";
  EXPECT_TRUE(c->enabled());
  EXPECT_EQ(plain->getComponent<nn::Outline>(), nullptr);
  EXPECT_EQ(rail->getComponent<nn::Outline>(), nullptr);

  // Starting from Rail turns on only the outline beneath it. The root's outline is still off from
  // the call above, so a change there would show.
  nn::Outline::setOn(*rail, true);
  EXPECT_FALSE(a->enabled()) << "ancestors are left alone";
  EXPECT_TRUE(b->enabled());
}

// Registration is looked up by type and field name, so renaming either string breaks this test.
TEST_F(OutlineTest, IsRegisteredWithColorAndWidth) {
  const nn::TypeInfo* t = nn::typeRegistry().find("Outline");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->field("color")->kind, nn::FieldKind::Color);
  EXPECT_EQ(t->field("width")->kind, nn::FieldKind::Float);
}

}  // namespace
