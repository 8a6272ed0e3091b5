/*
 * Loads whole scenes from data and checks that cameras, lights, audio sources and animators come
 * out with the values written there and work together once frames run. One scene must load without
 * warnings and then behave, down to a sounding clip and a door that swings. The other holds a
 * misspelled key and must be refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "media_test_support.h"

namespace nn::mediatest {
namespace {

using ::testing::HasSubstr;

class MediaSceneData : public MediaWorldTest {};

TEST_F(MediaSceneData, ASceneSetsUpEveryMediaComponent) {
  std::string error;
  ASSERT_TRUE(world.loadScene("media_nursery", &error)) << error;
  frames(1);

  Camera* cam = Camera::main(world);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->object().name(), "Eye");
  EXPECT_FLOAT_EQ(cam->fieldOfView, 75);
  EXPECT_FLOAT_EQ(cam->farClip, 40);
  // The blue byte 0x30 becomes 48 / 255, about 0.188.
  EXPECT_NEAR(cam->clearColor.b, 0x30 / 255.0f, 1e-6f);

  auto* lamp = world.find("Lamp")->getComponent<Light>();
  EXPECT_FALSE(lamp->enabled());
  EXPECT_EQ(lamp->lightType, LightType::Spot);
  EXPECT_NEAR(lamp->color.g, 0x80 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(lamp->spotAngle, 45);

  // Fields are in place before the first enable, so play-on-start plays the scene's clip.
  auto* radio = world.find("Radio")->getComponent<AudioSource>();
  EXPECT_TRUE(radio->isPlaying());
  ASSERT_EQ(world.audio().playing().size(), 1u);
  EXPECT_EQ(world.audio().playing()[0].clip, "lullaby");
  EXPECT_FLOAT_EQ(world.audio().playing()[0].volume, 0.6f);

  auto* door = world.find("Door")->getComponent<Animator>();
  door->setBool("isOpen", true);
  // Ten frames of 0.1 seconds give the door one second to reach its open rotation.
  frames(10);
  EXPECT_LT(angleBetween(world.find("Door/Hinge")->localRotation(), Quat::euler({0, 90, 0})), 0.1f);

  auto* baby = world.find("Baby")->getComponent<Animator>();
  EXPECT_EQ(baby->head.get(), world.find("Baby/Head"));
  EXPECT_TRUE(baby->ikEnabled);
  // The parameter must exist with the value false before any code sets it.
  EXPECT_EQ(baby->parameterValue("cry"), false);
  EXPECT_TRUE(warnings().empty());
}

// An unknown clip key has to stop the load, since ignoring it would silently leave the intended
// setting at its default.
TEST_F(MediaSceneData, ABadClipFailsTheLoadNamingTheKey) {
  std::string error;
  EXPECT_FALSE(world.loadScene("media_bad_clip", &error));
  EXPECT_THAT(error, HasSubstr("media_bad_clip"));
  EXPECT_THAT(error, HasSubstr("clip key 'durration'"));
}

}  // namespace
}  // namespace nn::mediatest
