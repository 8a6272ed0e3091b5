/*
 * Checks the Animator by stepping a small world and reading the transforms that result. The
 * expected values work out to 0.1 s of game time per step of frames(), so a clip of one second
 * needs ten steps. One fixture holds a door whose hinge follows a bool parameter; its tests flip
 * parameters or swap the clip data and compare the pose with the time passed. The other holds a
 * baby with a spine and a head, where tests set look-at weights and a target, run a frame and
 * measure the head's yaw.
 */
#include "engine/media/animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/type_builder.h"
#include "media_test_support.h"

namespace nn::mediatest {
namespace {

using ::testing::HasSubstr;

/// Degrees between a local rotation and the given Euler angles.
float offBy(const GameObject& o, Vec3 euler) { return angleBetween(o.localRotation(), Quat::euler(euler)); }

class MediaAnimator : public MediaWorldTest {
 protected:
  // The clip finds its parameter by name and its target by the name of a child of the Door.
  // Turning 90 degrees in one second gives 9 degrees a frame, the step behind the angles expected
  // below.
  MediaAnimator() {
    door = world.createObject("Door");
    hinge = world.createObject("Hinge", door);
    anim = door->addComponent<Animator>();
    setField(*anim, "parameters", {{"isOpen", false}});
    setField(*anim, "clips",
             json::array({{{"parameter", "isOpen"},
                           {"target", "Hinge"},
                           {"property", "LocalRotation"},
                           {"from", {0, 0, 0}},
                           {"to", {0, 90, 0}},
                           {"duration", 1}}}));
  }
  // The world creates and owns these objects; the fixture only borrows them.
  GameObject* door;
  GameObject* hinge;
  Animator* anim;
};

TEST_F(MediaAnimator, ADoorOpensAndClosesOverTime) {
  frames(3);
  EXPECT_LT(offBy(*hinge, {0, 0, 0}), 0.05f);

  anim->setBool("isOpen", true);
  frames(5);
  EXPECT_LT(offBy(*hinge, {0, 45, 0}), 0.1f);
  frames(5);
  EXPECT_LT(offBy(*hinge, {0, 90, 0}), 0.1f);
  frames(3);  // stays open
  EXPECT_LT(offBy(*hinge, {0, 90, 0}), 0.1f);

  // Closing runs the same clip backwards at the same speed: four frames take 4 * 9 = 36 degrees
  // off 90 and leave 54, and six more take off the rest.
  anim->setBool("isOpen", false);
  frames(4);
  EXPECT_LT(offBy(*hinge, {0, 54, 0}), 0.1f);
  frames(6);
  EXPECT_LT(offBy(*hinge, {0, 0, 0}), 0.1f);
}

TEST_F(MediaAnimator, AReversalMidWayTurnsBackFromWhereTheDoorIs) {
  anim->setBool("isOpen", true);
  frames(6);
  EXPECT_LT(offBy(*hinge, {0, 54, 0}), 0.1f);
  anim->setBool("isOpen", false);
  frames(3);  // same speed back: 27 degrees in 0.3 s
  EXPECT_LT(offBy(*hinge, {0, 27, 0}), 0.1f);
  // Opening again goes on from 27 degrees: seven frames add 63 and land on 90 exactly. A clip that
  // restarted from either end would miss this.
  anim->setBool("isOpen", true);
  frames(7);
  EXPECT_LT(offBy(*hinge, {0, 90, 0}), 0.1f);
  EXPECT_GT(offBy(*hinge, {0, 0, 0}), 89.0f);
}

TEST_F(MediaAnimator, ASettledClipLeavesThePropertyToOthers) {
  anim->setBool("isOpen", true);
  // The clip reaches its end after ten frames, so the eleventh runs with it already settled. Only
  // then may other code move the hinge without the clip writing over it.
  frames(11);
  hinge->setLocalEulerAngles({0, 30, 0});  // kicked by something else
  frames(3);
  EXPECT_LT(offBy(*hinge, {0, 30, 0}), 0.1f);
  anim->setBool("isOpen", false);  // from where it is now, at 90 degrees a second
  frames(3);
  EXPECT_LT(offBy(*hinge, {0, 3, 0}), 0.1f);
  // Only 3 degrees are left while a frame covers 9, so this step also checks that the clip stops
  // at its end value and does not overshoot.
  frames(1);
  EXPECT_LT(offBy(*hinge, {0, 0, 0}), 0.1f);
}

// This clip names no target, so it moves the animator's own object. While "cry" holds, the height
// goes 0 to 1 and back in two seconds; the stages sample it at 0.5, 1.0, 1.5, 2.0 and 2.3 s.
TEST_F(MediaAnimator, ALoopingClipSwingsWhileItsParameterHolds) {
  GameObject* baby = world.createObject("Baby");
  auto* a = baby->addComponent<Animator>();
  setField(*a, "parameters", json::array({"cry"}));
  setField(*a, "clips",
           json::array({{{"parameter", "cry"},
                         {"property", "LocalPosition"},
                         {"from", {0, 0, 0}},
                         {"to", {0, 1, 0}},
                         {"duration", 1},
                         {"loop", true}}}));
  a->setBool("cry", true);
  const float heights[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.3f};
  const int steps[] = {5, 5, 5, 5, 3};
  for (int i = 0; i < 5; ++i) {
    frames(steps[i]);
    EXPECT_NEAR(baby->localPosition().y, heights[i], 1e-4f) << "stage " << i;
  }
  // The limit on a frame's delta time is raised first so that the 2.1 s step counts in full. From
  // 0.3 on the way up it uses 0.7 s to reach the top, 1.0 s to come down and the last 0.4 s to
  // rise to 0.4.
  world.clock().setMaxDeltaTime(5);
  world.frame(2.1);  // one long frame over both ends: a whole swing and a bit
  EXPECT_NEAR(baby->localPosition().y, 0.4f, 1e-4f);
  a->setBool("cry", false);  // back down, then still
  frames(4);
  EXPECT_NEAR(baby->localPosition().y, 0.0f, 1e-4f);
  frames(5);
  EXPECT_NEAR(baby->localPosition().y, 0.0f, 1e-4f);
}

// With a duration of 0.5 s and a scale change of 1, each frame moves the scale by 0.2. Five frames
// reach 2.0, three more come back to 1.4, and the last five cover the remaining 0.4 and then show
// that the clip does not start again.
TEST_F(MediaAnimator, ATriggerRunsItsClipsThereAndBackOnce) {
  setField(*anim, "parameters", {{"isOpen", false}, {"rattle", "trigger"}});
  setField(*anim, "clips",
           json::array({{{"parameter", "rattle"},
                         {"target", "Hinge"},
                         {"property", "LocalScale"},
                         {"from", {1, 1, 1}},
                         {"to", {1, 2, 1}},
                         {"duration", 0.5}}}));
  frames(1);
  anim->setTrigger("rattle");
  // A trigger reads as true from the moment it is set until a frame lets a clip use it up.
  EXPECT_TRUE(anim->getBool("rattle"));
  frames(1);
  EXPECT_FALSE(anim->getBool("rattle"));  // consumed by the clip
  frames(4);
  EXPECT_NEAR(hinge->localScale().y, 2.0f, 1e-4f);
  frames(3);
  EXPECT_NEAR(hinge->localScale().y, 1.4f, 1e-4f);
  frames(5);
  EXPECT_NEAR(hinge->localScale().y, 1.0f, 1e-4f);
}

// Writing and reading an undeclared name differ: a write creates the parameter, while a read gives
// the default and leaves it undeclared. Both warn the first time only.
TEST_F(MediaAnimator, UndeclaredParametersWarnOnceAndAreCreated) {
  EXPECT_FALSE(anim->hasParameter("sleep"));
  anim->setBool("sleep", true);
  anim->setBool("sleep", false);
  EXPECT_TRUE(anim->hasParameter("sleep"));
  EXPECT_EQ(warnings("'sleep'").size(), 1u);
  EXPECT_THAT(warnings("'sleep'")[0], HasSubstr("Door"));

  EXPECT_FALSE(anim->getBool("ghost"));
  EXPECT_FALSE(anim->getBool("ghost"));
  EXPECT_EQ(warnings("'ghost'").size(), 1u);
  EXPECT_FALSE(anim->hasParameter("ghost"));
  EXPECT_EQ(anim->parameterValue("ghost"), nullptr);

  anim->setFloat("speed", 0.5f);
  anim->setBool("speed", true);  // a float written as a bool: 1, with a warning
  EXPECT_FLOAT_EQ(anim->getFloat("speed"), 1);
  EXPECT_EQ(anim->parameterValue("isOpen"), false);
  EXPECT_EQ(anim->parameterValue("speed"), 1.0);
  // One warning comes from setFloat creating the parameter and one from setBool writing to a
  // float.
  EXPECT_EQ(warnings("'speed'").size(), 2u);
}

// The clip leaves out "duration" and so gets one second. Time spent without a target does not
// count: the knob is at 0.5 after five frames of its own, not at the end of the path.
TEST_F(MediaAnimator, AClipOnAMissingTargetWarnsOnce) {
  setField(*anim, "clips",
           json::array({{{"parameter", "isOpen"},
                         {"target", "Hinge/Knob"},
                         {"property", "LocalPosition"},
                         {"from", {0, 0, 0}},
                         {"to", {1, 0, 0}}}}));
  anim->setBool("isOpen", true);
  frames(5);
  EXPECT_EQ(warnings("'Hinge/Knob'").size(), 1u);
  GameObject* knob = world.createObject("Knob", hinge);  // appears later: the clip picks it up
  frames(5);
  EXPECT_NEAR(knob->localPosition().x, 0.5f, 1e-4f);
}

TEST_F(MediaAnimator, SceneDataIsCheckedAndReadBack) {
  struct Bad {
    json value;
    const char* message;
  };
  const json good = {{"parameter", "isOpen"}, {"property", "LocalScale"}, {"from", {1, 1, 1}}, {"to", {2, 2, 2}}};
  // Returns a copy of the good clip with one key set, so that each bad value below has a single
  // fault and the message can be tied to it.
  auto with = [&](const char* key, json v) {
    json c = good;
    c[key] = std::move(v);
    return c;
  };
  json missingTo = good;
  missingTo.erase("to");
  const Bad bad[] = {
      {json::array({"door"}), "entry 0: expected a clip"},
      {json::array({good, with("durration", 2)}), "entry 1: clip key 'durration': unknown key"},
      {json::array({with("property", "Position")}), "'Position' is not a member of AnimatorProperty"},
      {json::array({with("duration", -1)}), "clip key 'duration': expected 0 or more seconds"},
      {json::array({with("to", {1, 2})}), "clip key 'to': expected 3-vector"},
      {json::array({missingTo}), "clip is missing the key 'to'"},
  };
  for (const Bad& b : bad) {
    // A try block is used instead of EXPECT_THROW because the text matters too: it must name the
    // key or the entry, and entries count from zero.
    try {
      setField(*anim, "clips", b.value);
      ADD_FAILURE() << "accepted " << b.value.dump();
    } catch (const FieldError& e) {
      EXPECT_THAT(e.what(), HasSubstr(b.message)) << b.value.dump();
    }
  }
  EXPECT_EQ(anim->clips.size(), 1u);  // a rejected value leaves the field as it was

  RefContext ctx;
  // The good clip gives neither "when" nor "duration", so reading it back shows the defaults that
  // were filled in: true and one second.
  setField(*anim, "clips", json::array({good}));
  json back = anim->type().field("clips")->get(*anim, ctx)[0];
  EXPECT_EQ(back["property"], "LocalScale");
  EXPECT_EQ(back["when"], true);
  EXPECT_EQ(back["target"], "");
  EXPECT_EQ(back["duration"], 1.0);

  // Refused here are a string other than "trigger" as a value, a name listed twice, and something
  // that is neither an object nor an array.
  EXPECT_THROW(setField(*anim, "parameters", {{"isOpen", "yes"}}), FieldError);
  EXPECT_THROW(setField(*anim, "parameters", json::array({"a", "a"})), FieldError);
  EXPECT_THROW(setField(*anim, "parameters", 3), FieldError);
  setField(*anim, "parameters", {{"isOpen", true}, {"speed", 0.5}, {"hit", "trigger"}});
  EXPECT_EQ(anim->type().field("parameters")->get(*anim, ctx),
            json({{"isOpen", true}, {"speed", 0.5}, {"hit", "trigger"}}));
}

class MediaLookAt : public MediaWorldTest {
 protected:
  MediaLookAt() {
    baby = world.createObject("Baby");
    spine = world.createObject("Spine", baby);
    head = world.createObject("Head", spine);
    // The head sits at the same height as the target, so the look-at is a pure turn about the
    // vertical and yaw alone describes it.
    head->setLocalPosition({0, 1, 0});
    anim = baby->addComponent<Animator>();
    anim->head = head->ref();
    anim->ikEnabled = true;
    anim->setLookAtPosition({10, 1, 0});  // 90 degrees to the head's right
  }
  /// Degrees the head's forward is turned from +Z about the vertical, to the right.
  float headYaw() const {
    Vec3 f = head->forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
  }
  GameObject* baby;
  GameObject* spine;
  GameObject* head;
  Animator* anim;
};

TEST_F(MediaLookAt, TheHeadTurnsByWeightAndWithinTheClamp) {
  struct Case {
    float weight, headWeight, clamp;
    Vec3 target;
    float yaw;
  };
  // The limit these rows expect is 180 * (1 - clamp) degrees: 0.5 allows 90, 0.75 allows 45 and 1
  // allows none. The target {10, 1, -10} lies 135 degrees round, so it is cut to 90.
  const Case cases[] = {
      {1, 1, 0, {10, 1, 0}, 90},       // full turn
      {0.5f, 1, 0, {10, 1, 0}, 45},    // half the weight, half the way
      {1, 0.5f, 0, {10, 1, 0}, 45},    // the head's own share
      {1, 1, 0.5f, {10, 1, -10}, 90},  // 135 degrees away, clamp 0.5 allows 90
      {1, 1, 0.75f, {10, 1, 0}, 45},   // clamp 0.75 allows 45
      {1, 1, 1, {10, 1, 0}, 0},        // clamp 1 freezes
      {0, 1, 0, {10, 1, 0}, 0},        // weight 0 leaves the head alone
  };
  for (const Case& c : cases) {
    anim->setLookAtWeight(c.weight, 0, c.headWeight, 0, c.clamp);
    anim->setLookAtPosition(c.target);
    frames(3);  // turns do not pile up from frame to frame
    EXPECT_NEAR(headYaw(), c.yaw, 0.1f) << c.weight << " " << c.headWeight << " " << c.clamp;
    EXPECT_NEAR(head->forward().y, 0, 1e-4f);
  }
}

TEST_F(MediaLookAt, BodyThenHeadShareTheTurn) {
  // The spine at the target's height turns about the vertical only, and the head stays on its axis.
  spine->setLocalPosition({0, 1, 0});
  // The head ends up at height 1.3, slightly above the target, so it also tips down a little;
  // headYaw() ignores that because it uses only x and z.
  head->setLocalPosition({0, 0.3f, 0});
  anim->body = spine->ref();
  anim->setLookAtWeight(1, 0.5f, 1, 0, 0);
  frames(1);
  Vec3 f = spine->forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRadToDeg, 45, 0.1f);
  EXPECT_NEAR(headYaw(), 90, 0.1f);  // the head finishes what the body began
}

// The pass has to remember the pose the head had before it was turned, since the turn is written
// to the same rotation. Both ways of switching off must bring that pose back.
TEST_F(MediaLookAt, WeightZeroOrNoIkPassGivesTheHeadItsOwnPose) {
  head->setLocalEulerAngles({10, 0, 0});  // its own pose: nodding a little
  anim->setLookAtWeight(1, 0, 1, 0, 0);
  frames(1);
  EXPECT_NEAR(headYaw(), 90, 0.1f);

  anim->setLookAtWeight(0);
  frames(1);
  EXPECT_LT(offBy(*head, {10, 0, 0}), 0.05f);

  anim->setLookAtWeight(1, 0, 1, 0, 0);
  frames(1);
  anim->ikEnabled = false;
  frames(1);
  EXPECT_LT(offBy(*head, {10, 0, 0}), 0.05f);

  // A pose set by other code while turned wins over the one the pass remembered.
  anim->ikEnabled = true;
  frames(1);
  head->setLocalEulerAngles({0, 0, 20});
  anim->setLookAtWeight(0);
  frames(1);
  EXPECT_LT(offBy(*head, {0, 0, 20}), 0.05f);
}

/// Drives the look-at from the IK pass, as a character script does.
class Watcher : public Component {
 public:
  Animator* anim = nullptr;
  Vec3 target;
  // Needs anim to be set already. The hook is registered with this component as its owner, and it
  // reads target when it runs, so a later change to target takes effect in the next pass.
  void hook() {
    anim->addIkPassHook(*this, [this] {
      anim->setLookAtWeight(1, 0, 1, 0, 0);
      anim->setLookAtPosition(target);
    });
  }
};

TEST_F(MediaLookAt, HooksSetTheWeightsOfEachPass) {
  typeRegistry().add<Watcher, Component>("MediaTestWatcher");
  anim->setLookAtWeight(0);
  auto* w = baby->addComponent<Watcher>();
  w->anim = anim;
  w->target = {-10, 1, 0};
  w->hook();
  frames(1);
  EXPECT_NEAR(headYaw(), -90, 0.1f);

  // The hook is still registered but is not called while its owner is disabled. Without any hook
  // the weights last from frame to frame, as the tests above rely on.
  w->setEnabled(false);  // no one sets weights: the pass starts from 0
  frames(1);
  EXPECT_NEAR(headYaw(), 0, 0.1f);

  w->setEnabled(true);
  frames(1);
  EXPECT_NEAR(headYaw(), -90, 0.1f);
  // The lambda holds a bare pointer to the watcher, so it must not run once the watcher is gone.
  // The frames after the destroy would call it if it were still registered.
  world.destroy(w);
  frames(2);
  EXPECT_NEAR(headYaw(), 0, 0.1f);
}

}  // namespace
}  // namespace nn::mediatest
