/*
 * Feeds Input the way a frame loop does: events are queued, beginFrame() makes them visible, and
 * the getters then answer for that frame, with down and up edges lasting one frame while held
 * state stays until a release.
 */
#include "engine/core/input.h"

#include <gtest/gtest.h>

#include <thread>

namespace nn {
namespace {

TEST(InputTest, QueuedPressIsSeenForExactlyOneFrame) {
  Input input;
  input.queueButton("Fire1", true);
  EXPECT_FALSE(input.buttonDown("Fire1"));  // not before the frame begins
  input.beginFrame();
  EXPECT_TRUE(input.buttonDown("Fire1"));
  EXPECT_TRUE(input.button("Fire1"));
  input.beginFrame();
  EXPECT_FALSE(input.buttonDown("Fire1"));
  EXPECT_TRUE(input.button("Fire1"));
  input.queueButton("Fire1", false);
  input.beginFrame();
  EXPECT_TRUE(input.buttonUp("Fire1"));
  EXPECT_FALSE(input.button("Fire1"));
  input.beginFrame();
  EXPECT_FALSE(input.buttonUp("Fire1"));
}

TEST(InputTest, PressAndReleaseInOneFrameAreBothSeen) {
  Input input;
  input.queueKey("escape", true);
  input.queueKey("escape", false);
  input.queueKey("space", false);  // a release alone still counts
  input.beginFrame();
  EXPECT_TRUE(input.keyDown("escape"));
  EXPECT_TRUE(input.keyUp("escape"));
  EXPECT_FALSE(input.key("escape"));
  EXPECT_TRUE(input.keyUp("space"));
  EXPECT_FALSE(input.buttonUp("escape"));  // keys and buttons are apart
}

TEST(InputTest, MoveAxisStaysAndLookAddsUpForOneFrame) {
  Input input;
  std::thread driver([&] {
    // x goes in as 2 and reads back as 1, so the axis is limited; -0.5 is in range and comes
    // through unchanged.
    input.setMoveAxis({2, -0.5f});
    input.addLook({3, 1});
    input.addLook({2, -4});
  });
  // Joined before the frame begins, so both looks count: {3 + 2, 1 - 4} = {5, -3}.
  driver.join();
  input.beginFrame();
  EXPECT_EQ(input.moveAxis(), (Vec2{1, -0.5f}));
  EXPECT_EQ(input.lookAxis(), (Vec2{5, -3}));
  input.beginFrame();
  EXPECT_EQ(input.moveAxis(), (Vec2{1, -0.5f}));
  EXPECT_EQ(input.lookAxis(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace nn
