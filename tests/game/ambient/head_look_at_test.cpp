/*
 * Checks that a head turns to its target through the animator's look-at pass, follows it as it
 * moves, and stops when the component is disabled. The fixture wires the objects before the first
 * frame, and each step then moves the target or flips the switch and runs one frame before reading
 * the head's direction.
 */
#include "game/ambient/head_look_at.h"

#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "game/react_test_support.h"

namespace nn::reacttest {
namespace {

class HeadLookAtTest : public ReactWorldTest {
 protected:
  HeadLookAtTest() {
    GameObject* baby = world.createObject("Baby");
    anim = baby->addComponent<Animator>();
    anim->ikEnabled = true;
    anim->head = world.createObject("Head", baby);
    anim->head->setLocalPosition({0, 0.4f, 0});
    target = world.createObject("Mum");
    target->setPosition({3, 0.4f, 0});  // to the baby's right
    look = baby->addComponent<HeadLookAt>();
    look->target = target;
  }
  Vec3 headForward() { return anim->head->forward(); }

  Animator* anim;
  GameObject* target;
  HeadLookAt* look;
};

TEST_F(HeadLookAtTest, HeadTurnsTowardsTheTargetWhileEnabled) {
  world.frame(0.02);
  // The fixture never assigns this, so the component must have found the animator on its own
  // object.
  EXPECT_EQ(look->anim.get(), anim);
  EXPECT_FLOAT_EQ(anim->lookAtWeight(), 1);
  EXPECT_EQ(anim->lookAtPosition(), target->position());
  // Clamp 0.5 allows 90 degrees: the head faces the target at the right.
  EXPECT_NEAR(headForward().x, 1, 1e-3f);

  target->setPosition({0, 0.4f, 5});  // the look follows the target every pass
  world.frame(0.02);
  EXPECT_NEAR(headForward().z, 1, 1e-3f);

  look->setEnabled(false);  // carried: the head keeps its own pose
  // Back to the right, so a head still following would swing to x = 1. Staying at z = 1 shows the
  // look has stopped.
  target->setPosition({3, 0.4f, 0});
  world.frame(0.02);
  EXPECT_FLOAT_EQ(anim->lookAtWeight(), 0);
  EXPECT_NEAR(headForward().z, 1, 1e-3f);

  look->setEnabled(true);
  world.frame(0.02);
  EXPECT_NEAR(headForward().x, 1, 1e-3f);
}

TEST_F(HeadLookAtTest, MissingAnimatorIsReportedByName) {
  GameObject* statue = world.createObject("Statue");
  // No Animator is added to this object, and one frame must log exactly one error containing its
  // name.
  statue->addComponent<HeadLookAt>();
  world.frame(0.02);
  EXPECT_EQ(errors("Statue").size(), 1u);
}

}  // namespace
}  // namespace nn::reacttest
