// The Look component as scene data.
#include "engine/media/look.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "media_test_support.h"

namespace nn::mediatest {
namespace {

using ::testing::HasSubstr;

class LookData : public MediaWorldTest {};

// Doll gives each field a value of its own, while Crate shows what a Look holds when the scene
// leaves its fields out. A field the loader skipped would therefore show up as a default on Doll.
TEST_F(LookData, ASceneSetsEveryFieldAndABareLookIsNeutral) {
  std::string error;
  ASSERT_TRUE(world.loadScene("media_looks", &error)) << error;
  frames(1);

  const Look* doll = world.find("Doll")->getComponent<Look>();
  ASSERT_NE(doll, nullptr);
  EXPECT_EQ(doll->figure, Figure::Seated);
  // Scene references must resolve to the very objects that find returns for the same paths.
  EXPECT_EQ(doll->head.get(), world.find("Doll/Top"));
  // The size is asserted first because the next line indexes the second eye.
  ASSERT_EQ(doll->eyes.size(), 2u);
  EXPECT_EQ(doll->eyes[1].get(), world.find("Doll/Top/Right"));
  EXPECT_EQ(doll->accessory.get(), world.find("Doll/Top/Hat"));
  EXPECT_EQ(doll->shape, LookShape::Sphere);
  EXPECT_EQ(doll->texture, SurfaceTexture::Fabric);
  // The colour's green byte 0x80 becomes 128 / 255, about 0.502.
  EXPECT_FLOAT_EQ(doll->color.g, 0x80 / 255.0f);
  EXPECT_FLOAT_EQ(doll->tiling, 3);
  EXPECT_FLOAT_EQ(doll->emission.b, 0.3f);
  EXPECT_EQ(doll->center, (Vec3{0, 0.5f, 0}));
  EXPECT_EQ(doll->size, (Vec3{2, 1, 2}));

  const Look* crate = world.find("Crate")->getComponent<Look>();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->shape, LookShape::Collider);
  EXPECT_EQ(crate->figure, Figure::None);
  EXPECT_EQ(crate->texture, SurfaceTexture::White);
  EXPECT_FLOAT_EQ(crate->color.r, 0.6f);
  EXPECT_FLOAT_EQ(crate->emission.r, 0);
  EXPECT_EQ(crate->size, (Vec3{1, 1, 1}));
  EXPECT_TRUE(crate->eyes.empty());
  // Leaving fields out is legal and must not log a warning.
  EXPECT_TRUE(warnings().empty());
}

// A failed load must return false and give the scene, the field and the rejected value in its
// message, so that the author of the data can find the mistake.
TEST_F(LookData, AnUnknownTextureFailsTheLoadNamingTheField) {
  std::string error;
  EXPECT_FALSE(world.loadScene("media_bad_look", &error));
  EXPECT_THAT(error, HasSubstr("media_bad_look"));
  EXPECT_THAT(error, HasSubstr("texture"));
  EXPECT_THAT(error, HasSubstr("Velvet"));
}

}  // namespace
}  // namespace nn::mediatest
