// The player's hand driven like a player on the grab fixture house: aim, press "Fire1", wait.
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/physics/collider.h"
#include "game/ambient/head_look_at.h"
#include "grab_test_support.h"

namespace nn::grabtest {
namespace {

// Drives the hand through aim, press and wait, then checks what it holds, what it shows and what
// changed in the level. A typical test starts a level, places a target with putAhead, turns to it
// with aimAt, runs a frame so that caption and aimed object follow, and presses. The use rules and
// the demon attacks are tables whose rows each become a test of their own. Progress lives in the
// static GameConstants flags, so tests that need certain values write them after startLevel and
// before the press or wait that depends on them.
class GrabTest : public GrabWorldTest {};

// Compares each axis on its own with a tolerance of 0.001, because poses that pass through a
// parent transform pick up rounding errors. The text in what tells which quantity failed.
void expectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(GrabTest, HouseStartsEveryLevelCleanly) {
  for (int level = 1; level <= 11; ++level) {
    startLevel(level);
    // A few frames are run so that errors from the first updates are caught as well as those from
    // the setup.
    frames(3);
    EXPECT_TRUE(errors().empty()) << "level " << level << ": " << (errors().empty() ? "" : errors()[0]);
  }
}

TEST_F(GrabTest, CaptionFollowsTheAimAndStaysWhenTheRayHitsNothing) {
  startLevel(3);
  putAhead("Bottle", 5);
  putAhead("Veil", 3);  // a trigger-layer volume in the way is looked through
  aimAt("Bottle");
  frames(1);
  EXPECT_EQ(caption(), "Pick Bottle");
  EXPECT_EQ(hand().aimedObject().get(), &obj("Bottle"));

  // The wall empties the caption yet still becomes the aimed object. That separates a hit on
  // something without a caption from a miss, which further down leaves both values as they were.
  putAhead("Wall", 6, 3);
  aimAt("Wall");
  frames(1);
  EXPECT_EQ(caption(), "");
  EXPECT_EQ(hand().aimedObject().get(), &obj("Wall"));

  aimAt("Bottle");
  frames(1);
  aimAtNothing();
  frames(1);
  EXPECT_EQ(caption(), "Pick Bottle");
  EXPECT_EQ(hand().aimedObject().get(), &obj("Bottle"));

  // Beyond 15 units counts as nothing.
  putAhead("Pacifier", 16, -2);
  // A hit would replace the caption, so the old bottle text shows that the ray ended short of the
  // pacifier.
  aimAt("Pacifier");
  frames(1);
  EXPECT_EQ(caption(), "Pick Bottle");
}

TEST_F(GrabTest, PickingUpNeedsArmsLength) {
  struct Case {
    float distance;  // from the camera to the bottle's centre (its faces are 0.2 nearer)
    bool picked;
  };
  // With the faces 0.2 nearer, a centre at 2.6 leaves 2.4 to the surface and one at 3.0 leaves
  // 2.8, so the two middle rows enclose the pick-up limit from both sides.
  for (Case c : {Case{2.0f, true}, Case{2.6f, true}, Case{3.0f, false}, Case{9.0f, false}}) {
    // The level starts anew for each row, or a bottle picked up in one row would still be in the
    // hand in the next.
    startLevel(3);
    putAhead("Bottle", c.distance);
    aimAt("Bottle");
    press();
    // The caption appears in the refused rows too, since aiming reaches further than picking up.
    EXPECT_EQ(caption(), "Pick Bottle") << c.distance;
    EXPECT_EQ(held() == &obj("Bottle"), c.picked) << c.distance;
    EXPECT_EQ(obj("Bottle").parent() == &obj("Player/Cam/Slot2"), c.picked) << c.distance;
    // A press out of reach must not be recorded either: held item, parent and last handled object
    // change together or not at all.
    EXPECT_EQ(hand().lastHandled().get() == &obj("Bottle"), c.picked) << c.distance;
  }
}

TEST_F(GrabTest, CarriedItemSnapsIntoItsSlotAndIsDroppedForwards) {
  startLevel(3);
  pickUp("Chair");
  GameObject& chair = obj("Chair");
  GameObject& slot2 = obj("Player/Cam/Slot2");
  ASSERT_EQ(held(), &chair);
  EXPECT_EQ(chair.parent(), &slot2);
  // A local position of zero means the chair takes over the slot's place instead of keeping the
  // offset it had when it was picked up.
  expectNear(chair.localPosition(), {}, "local position");
  expectNear(chair.position(), slot2.position(), "world position");
  expectNear(chair.forward(), slot2.forward(), "forward");
  EXPECT_EQ(chair.layer(), layers::Held);
  // A kinematic body is not moved by gravity or contacts, so the chair follows its slot instead of
  // falling out of the hand.
  EXPECT_TRUE(chair.getComponent<RigidBody>()->isKinematic);
  expectNear(chair.getComponent<RigidBody>()->velocity(), {}, "velocity while held");

  // The ray passes the item in the hand, which sits on the aim line.
  putAhead("Bottle", 5);
  aimAt("Bottle");
  frames(1);
  EXPECT_EQ(caption(), "Pick Bottle");

  // Nothing within reach of the ray: the press does nothing.
  aimAtNothing();
  press();
  EXPECT_EQ(held(), &chair);

  // A drop needs something under the ray, as the press at nothing above showed, so the wall gives
  // this press a target.
  putAhead("Wall", 6, 3);
  aimAt("Wall");
  frames(1);
  // Read before the press because the drop removes the parent. If the local values were simply
  // kept, the chair would jump to the world origin, as its local position is zero.
  const Vec3 pose = chair.position();
  const Vec3 forward = chair.forward();
  press();
  EXPECT_EQ(held(), nullptr);
  EXPECT_EQ(chair.parent(), nullptr);
  expectNear(chair.position(), pose, "world pose kept on drop");
  // The chair ends on layer 3, while the items of the use table below end on 0, so a drop cannot
  // just assign one fixed layer.
  EXPECT_EQ(chair.layer(), 3);
  EXPECT_FALSE(chair.getComponent<RigidBody>()->isKinematic);
  expectNear(chair.getComponent<RigidBody>()->velocity(), forward * 3.0f, "thrown forwards");
  EXPECT_TRUE(unexpectedErrors().empty());
}

TEST_F(GrabTest, BabyRidesInItsOwnSlotAndIsThrownBackwards) {
  startLevel(3);
  GameObject& baby = obj("Baby");
  pickUp("Baby");
  ASSERT_EQ(held(), &baby);
  EXPECT_EQ(baby.parent(), &obj("Player/Cam/Slot"));
  // The head tracking is off while the baby is carried and has to come back with the drop, which
  // is checked after the press below.
  EXPECT_FALSE(baby.getComponent<HeadLookAt>()->enabled());

  putAhead("Wall", 6);
  aimAt("Wall");
  frames(1);
  press();
  EXPECT_EQ(held(), nullptr);
  EXPECT_EQ(baby.parent(), nullptr);
  EXPECT_TRUE(baby.getComponent<HeadLookAt>()->enabled());
  EXPECT_TRUE(animBool("Baby", "idle"));
  // Same speed of 3 as for the chair, but against the baby's own forward axis.
  expectNear(baby.getComponent<RigidBody>()->velocity(), baby.forward() * -3.0f, "thrown backwards");
}

TEST_F(GrabTest, AnimatedFixtureTogglesInPlace) {
  startLevel(3);
  putAhead("Cupboard", 2);
  aimAt("Cupboard");
  // The third press opens the cupboard again, so a toggle that works only once in each direction
  // fails. It also leaves the cupboard open, which lets the press from out of reach show a wrong
  // toggle as a closed door.
  for (bool open : {true, false, true}) {
    press();
    EXPECT_EQ(animBool("Cupboard", "isOpen"), open);
    EXPECT_EQ(item("Cupboard").isOpen, open);
    EXPECT_EQ(held(), nullptr);
    EXPECT_EQ(obj("Cupboard").parent(), nullptr);
    frames(1);
  }
  // Out of reach it stays as it is.
  putAhead("Cupboard", 4);
  aimAt("Cupboard");
  press();
  EXPECT_TRUE(item("Cupboard").isOpen);
}

TEST_F(GrabTest, LightSwitchFlipsTheLightsOnlyWithAnEmptyHand) {
  startLevel(3);
  putAhead("Switch", 2, -0.5f);
  aimAt("Switch");
  press();
  EXPECT_FALSE(active("House/Lamp1"));
  EXPECT_FALSE(active("House/Lamp2"));
  EXPECT_EQ(held(), nullptr);
  frames(1);
  press();
  EXPECT_TRUE(active("House/Lamp1"));

  // The lamps are on again after the second press. With the bottle in hand the third press only
  // drops it, so both lamps must stay on.
  pickUp("Bottle");
  ASSERT_EQ(held(), &obj("Bottle"));
  aimAt("Switch");
  press();
  EXPECT_EQ(held(), nullptr);
  EXPECT_TRUE(active("House/Lamp1"));
  EXPECT_TRUE(active("House/Lamp2"));
}

TEST_F(GrabTest, LockedDoorSaysSoOnEveryPress) {
  startLevel(7);
  item("Door").isLocked = true;
  putAhead("Door", 2);
  aimAt("Door");
  press();
  frames(1);
  press();
  // Counts the text over all objectives shown so far. Code that leaves out a message equal to the
  // current one would give 1.
  EXPECT_EQ(occurrences(objectives(), "Door is Locked! Find The Key!"), 2);
  EXPECT_EQ(objective(), "Door is Locked! Find The Key!");
  EXPECT_FALSE(animBool("Door", "isOpen"));
  EXPECT_EQ(held(), nullptr);
}

TEST_F(GrabTest, ItemWithoutBodyStaysWhereItIs) {
  startLevel(3);
  putAhead("Statue", 2);
  aimAt("Statue");
  press();
  EXPECT_EQ(held(), nullptr);
  // Parent and layer are unchanged, so the refusal leaves no pick-up half done.
  EXPECT_EQ(obj("Statue").parent(), nullptr);
  EXPECT_EQ(obj("Statue").layer(), 0);
  // A player's press on something that stays put is no fault: nothing above an info line.
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(logged("'Statue' cannot be carried (no RigidBody)"));
  // The hand still works.
  pickUp("Bottle");
  EXPECT_EQ(held(), &obj("Bottle"));
}

TEST_F(GrabTest, LevelOneCompletesTwoSecondsAfterTheBabyAndNothingElse) {
  startLevel(1);
  EXPECT_TRUE(active("Markers/Baby"));
  pickUp("Chair");
  // Three seconds is longer than the completion delay, so a timer wrongly started by the chair
  // would have shown the panel by now.
  wait(3);
  EXPECT_FALSE(active("Panels/LevelComplete"));

  // The chair has to go first: with a full hand, a press at the baby would not pick it up.
  putAhead("Wall", 6, 3);
  aimAt("Wall");
  frames(1);
  press();
  ASSERT_EQ(held(), nullptr);
  pickUp("Baby");
  EXPECT_EQ(held(), &obj("Baby"));
  EXPECT_FALSE(active("Markers/Baby"));
  // 1.9 s is just before the two-second mark and the 0.2 s that follow end just after it, so a
  // delay that is too short fails as well as one that is too long.
  wait(1.9);
  EXPECT_FALSE(active("Panels/LevelComplete"));
  wait(0.2);
  EXPECT_TRUE(active("Panels/LevelComplete"));
  EXPECT_TRUE(unexpectedErrors().empty());
}

// One row per use rule: what the player holds, what they aim at (8 units away: using has the
// aiming range), the milestones before the press and what must follow.
struct UseCase {
  // Becomes the test's name, so it must be unique and made of letters, digits or underscores. The
  // set-up reads it too: rows starting with "L5" begin with the changing table marker hidden, so
  // renaming a row can change what it tests.
  const char* name;
  int level;
  // Written to firstObjectiveCleared and secondObjectiveCleared once the level has started, so
  // that a row can begin in the middle of a level.
  bool first, second;
  const char* heldPath;
  const char* aimedPath;
  bool used;  // the held item vanishes (otherwise it is only dropped)
  // Runs after the checks shared by all rows, with no time passed since the press; a row that
  // expects a delayed effect does its own waiting.
  std::function<void(GrabTest&)> check;
};

// GoogleTest finds this by argument type and prints the row's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const UseCase& c, std::ostream* os) { *os << c.name; }

// To be called before any other wait in a check: waiting times add up, and an earlier wait would
// move both samples past the two-second mark.
void completesAfterTwoSeconds(GrabTest& t) {
  t.wait(1.9);
  EXPECT_FALSE(t.active("Panels/LevelComplete"));
  t.wait(0.2);
  EXPECT_TRUE(t.active("Panels/LevelComplete"));
}
// Looks once, a second after a completion would be due; it says nothing about later times.
void neverCompletes(GrabTest& t) {
  t.wait(3);
  EXPECT_FALSE(t.active("Panels/LevelComplete"));
}

const UseCase kUseCases[] = {
    {"L2PacifierToBaby", 2, false, false, "Pacifier", "Baby", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.active("Baby/Pacifier"));
       EXPECT_FALSE(t.active("Markers/Baby"));
       t.wait(2.1);
       EXPECT_TRUE(t.active("Panels/LevelComplete"));
     }},
    {"L4BottleToBaby", 4, false, false, "Bottle", "Baby", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.active("Baby/Bottle"));
       EXPECT_FALSE(t.active("Markers/Baby"));
       EXPECT_FALSE(t.active("House/ChangingTableDest"));
       completesAfterTwoSeconds(t);
     }},
    {"L5DiaperToBaby", 5, false, false, "Diaper", "Baby", true,
     [](GrabTest& t) {
       EXPECT_FALSE(t.active("Baby/Gas"));
       EXPECT_TRUE(t.active("House/ChangingTableDest"));
       completesAfterTwoSeconds(t);
     }},
    {"L6AxeToPossessedBaby", 6, false, false, "Axe", "HorrorBaby5", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.active("Baby"));
       EXPECT_FALSE(t.active("HorrorBaby5"));
       // An object keeps its position when it is switched off, so the hidden figure can still
       // serve as the reference.
       expectNear(t.obj("Baby").position(), t.obj("HorrorBaby5").position(), "baby takes the possessed one's place");
       EXPECT_EQ(t.objective(), "Baby is Sleepy! PickUp and Drop in Bed!");
       // The axe is only one step of this level, so no completion may follow the swap.
       neverCompletes(t);
     }},
    {"L7KeyToDoor", 7, false, false, "Key", "Door", true,
     [](GrabTest& t) {
       EXPECT_FALSE(t.item("Door").isLocked);
       EXPECT_EQ(t.objective(), "Now Pick Baby Up and Calm Him Down!");
       EXPECT_EQ(t.arrowTarget(), &t.obj("Baby"));
     }},
    {"L8PacifierToBaby", 8, false, false, "Pacifier", "Baby", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.active("Baby/Pacifier"));
       EXPECT_EQ(t.objective(), "Baby is Crying Pick Him Up!");
       EXPECT_TRUE(t.animBool("Baby", "cry"));
       EXPECT_EQ(t.arrowTarget(), &t.obj("Baby"));
       neverCompletes(t);
     }},
    {"L9BottleFirst", 9, false, false, "Bottle", "Baby", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.active("Baby/Bottle"));
       EXPECT_TRUE(GameConstants::firstObjectiveCleared);
       // Level 9 leaves 3 s between the feeding and the gas: 2.9 s is still before it and 3.1 s
       // after. The matching row of level 11 checks a delay of 2 s in the same way.
       t.wait(2.9);
       EXPECT_FALSE(t.active("Baby/Gas"));
       t.wait(0.2);
       EXPECT_TRUE(t.active("Baby/Gas"));
       EXPECT_FALSE(t.active("Baby/Bottle"));
       EXPECT_TRUE(t.animBool("Baby", "cry"));
       EXPECT_EQ(t.objective(), "Ewwww! Pick Up Baby");
       EXPECT_EQ(t.arrowTarget(), &t.obj("Baby"));
       EXPECT_FALSE(t.active("Panels/LevelComplete"));
     }},
    {"L9DiaperAfterBottle", 9, true, false, "Diaper", "Baby", true,
     [](GrabTest& t) {
       EXPECT_FALSE(t.active("Baby/Gas"));
       completesAfterTwoSeconds(t);
     }},
    {"L10AxeToPossessedBaby", 10, false, false, "Axe", "HorrorBaby9", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.active("Baby"));
       EXPECT_FALSE(t.active("HorrorBaby9"));
       EXPECT_TRUE(GameConstants::firstObjectiveCleared);
       EXPECT_EQ(t.objective(), "Baby is Sleepy! PickUp and Drop in Bed!");
     }},
    {"L11KeyToDoor", 11, false, false, "Key", "Door", true,
     [](GrabTest& t) {
       // The logged flags are those from before the key took effect: the first one is False in the
       // log but already true in GameConstants.
       EXPECT_TRUE(t.logged("first: False second: False"));
       EXPECT_TRUE(GameConstants::firstObjectiveCleared);
       EXPECT_FALSE(GameConstants::secondObjectiveCleared);
       EXPECT_FALSE(t.item("Door").isLocked);
       EXPECT_EQ(t.objective(), "Baby is Hungry, Find Milk Bottle");
       EXPECT_EQ(t.arrowTarget(), &t.obj("Bottle"));
     }},
    {"L11BottleAfterDoor", 11, true, false, "Bottle", "Baby", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.logged("first: True second: False"));
       EXPECT_TRUE(t.active("Baby/Bottle"));
       EXPECT_TRUE(GameConstants::secondObjectiveCleared);
       t.wait(1.9);
       EXPECT_FALSE(t.active("Baby/Gas"));
       t.wait(0.2);
       EXPECT_TRUE(t.active("Baby/Gas"));
       EXPECT_EQ(t.objective(), "Ewwww! Pick Up Baby");
     }},
    {"L11DiaperLast", 11, true, true, "Diaper", "Baby", true,
     [](GrabTest& t) {
       EXPECT_TRUE(t.logged("first: True second: True"));
       EXPECT_FALSE(t.active("Baby/Gas"));
       completesAfterTwoSeconds(t);
     }},
    // Any other combination only drops.
    {"L2BottleToBaby", 2, false, false, "Bottle", "Baby", false,
     [](GrabTest& t) {
       EXPECT_FALSE(t.active("Baby/Bottle"));
       neverCompletes(t);
     }},
    {"L3PacifierToBaby", 3, false, false, "Pacifier", "Baby", false,
     [](GrabTest& t) { EXPECT_FALSE(t.active("Baby/Pacifier")); }},
    {"L4DiaperToBaby", 4, false, false, "Diaper", "Baby", false, neverCompletes},
    {"L7KeyToBaby", 7, false, false, "Key", "Baby", false, [](GrabTest& t) { EXPECT_TRUE(t.item("Door").isLocked); }},
    {"L9DiaperBeforeBottle", 9, false, false, "Diaper", "Baby", false,
     [](GrabTest& t) {
       EXPECT_TRUE(t.active("Baby/Gas"));
       EXPECT_FALSE(GameConstants::firstObjectiveCleared);
       neverCompletes(t);
     }},
    {"L9BottleAgain", 9, true, false, "Bottle", "Baby", false,
     [](GrabTest& t) {
       EXPECT_FALSE(t.active("Baby/Bottle"));
       // Longer than the 3 s after which a first feeding brings the gas, so a second feeding that
       // was wrongly accepted would show here.
       t.wait(3.5);
       EXPECT_FALSE(t.active("Baby/Gas"));
     }},
    {"L11BottleBeforeDoor", 11, false, false, "Bottle", "Baby", false,
     [](GrabTest&) { EXPECT_FALSE(GameConstants::secondObjectiveCleared); }},
    {"L11KeyAfterDoor", 11, true, false, "Key", "Door", false,
     [](GrabTest& t) { EXPECT_TRUE(t.item("Door").isLocked); }},
    {"L11DiaperWithoutDoor", 11, false, true, "Diaper", "Baby", false,
     [](GrabTest& t) {
       // Only the second flag is set in this row. The diaper must ask for the first one too, or it
       // would finish the level with the door still locked.
       EXPECT_TRUE(t.active("Baby/Gas"));
       neverCompletes(t);
     }},
    {"L1KeyToDoor", 1, false, false, "Key", "Door", false, [](GrabTest& t) { EXPECT_TRUE(t.item("Door").isLocked); }},
};

// Rows get this fixture as a GrabTest, so their lambdas use the same helpers as the plain tests.
class UseRules : public GrabTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(UseRules, PressWithAFullHand) {
  const UseCase& c = GetParam();
  startLevel(c.level);
  // Both flags are written for each row, false ones included, so that nothing an earlier test left
  // in these statics gets in.
  GameConstants::firstObjectiveCleared = c.first;
  GameConstants::secondObjectiveCleared = c.second;
  // The scene state the rules expect to change.
  item("Door").isLocked = true;
  obj("Baby/Gas").setActive(std::string(c.heldPath) == "Diaper");  // a dirty baby wants a diaper
  // Starts opposite to what the checks expect, since L4BottleToBaby must hide the marker and
  // L5DiaperToBaby must show it. Starting from the expected state would pass even if the press did
  // nothing.
  obj("House/ChangingTableDest").setActive(!std::string(c.name).starts_with("L5"));
  obj("Markers/Baby").setActive(true);
  // A possessed figure has to be active for the aim to find it.
  if (std::string(c.aimedPath).starts_with("HorrorBaby")) obj(c.aimedPath).setActive(true);

  pickUp(c.heldPath);
  GameObject& heldObj = obj(c.heldPath);
  ASSERT_EQ(held(), &heldObj);
  putAhead(c.aimedPath, 8, 1);
  aimAt(c.aimedPath);
  frames(1);
  press();

  // Used and dropped items leave the hand in the same way, without parent and back on layer 0;
  // they differ in whether the object stays active.
  EXPECT_EQ(held(), nullptr);
  EXPECT_EQ(heldObj.parent(), nullptr);
  EXPECT_EQ(heldObj.layer(), 0);
  EXPECT_EQ(heldObj.activeSelf(), !c.used);
  if (!c.used)  // dropped exactly once: one push
    expectNear(heldObj.getComponent<RigidBody>()->velocity(), heldObj.forward() * 3.0f, "one push");
  // Comes after the velocity check because a row may wait, and a falling item would no longer have
  // the speed of its push.
  c.check(*this);
  EXPECT_TRUE(unexpectedErrors().empty()) << unexpectedErrors().front();
}

// Names the tests after their rows, for example
// EveryLevel/UseRules.PressWithAFullHand/L7KeyToDoor, which lets a filter run a single rule.
INSTANTIATE_TEST_SUITE_P(EveryLevel, UseRules, ::testing::ValuesIn(kUseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AttackCase {
  int demon;
  const char* attacker;  // null: no figure for this number
};

void PrintTo(const AttackCase& c, std::ostream* os) { *os << "activeDemon " << c.demon; }

class DemonAttack : public GrabTest, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(DemonAttack, ShowsTheAttackerAfterFiveSecondsAndFailsTwoLater) {
  const AttackCase c = GetParam();
  startLevel(3);
  GameConstants::isDemonActive = true;
  GameConstants::activeDemon = c.demon;
  // All four are looked at in each case, so a wrong figure fails, and so does a second one beside
  // the right one.
  const char* figures[] = {"Attackers/Crawler", "Attackers/ScareCrow", "Attackers/Slender", "Attackers/Slender2"};
  // The waits add up to 4.9, 5.1, 6.9 and 7.1 s, which encloses the attack at 5 s and the failure
  // at 7 s.
  wait(4.9);
  for (const char* f : figures) EXPECT_FALSE(active(f)) << f;
  wait(0.2);
  // For demon 4 the null attacker ends the condition before it is compared with a string, so no
  // figure may be active; the level still fails two seconds later.
  for (const char* f : figures) EXPECT_EQ(active(f), c.attacker && std::string(f) == c.attacker) << f;
  wait(1.8);
  EXPECT_FALSE(active("Panels/LevelFail"));
  wait(0.2);
  EXPECT_TRUE(active("Panels/LevelFail"));
  EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Figures, DemonAttack,
                         ::testing::Values(AttackCase{0, "Attackers/Crawler"}, AttackCase{1, "Attackers/ScareCrow"},
                                           AttackCase{2, "Attackers/Slender"}, AttackCase{3, "Attackers/Slender2"},
                                           AttackCase{4, nullptr}));

TEST_F(GrabTest, OneEncounterOneAttackAndACompletedLevelIsNotFailed) {
  startLevel(1);
  GameConstants::isDemonActive = true;
  GameConstants::activeDemon = 0;
  frames(1);
  pickUp("Baby");  // completes at about 2 s
  wait(5.2);
  EXPECT_TRUE(active("Attackers/Crawler"));
  // Hidden by hand so that a second attack would be seen switching the figure on again. The 10 s
  // that follow leave time for another five-second countdown.
  obj("Attackers/Crawler").setActive(false);
  wait(10);
  EXPECT_FALSE(active("Attackers/Crawler"));
  EXPECT_TRUE(active("Panels/LevelComplete"));
  // The attack came at 5 s although the level was complete at about 2 s, but the failure due at 7
  // s must not replace the completion.
  EXPECT_FALSE(active("Panels/LevelFail"));
  EXPECT_FALSE(logged("Level Fail!"));
}

TEST_F(GrabTest, AtMostTwoRayCastsPerFrame) {
  startLevel(3);
  putAhead("Bottle", 10);
  aimAt("Bottle");
  frames(1);
  // Aiming costs one ray in each frame. The cases below show when a press adds a second one: with
  // an empty hand and an item under the aim, whether or not it is in reach.
  EXPECT_EQ(hand().raysLastFrame(), 1) << "aiming";
  press();
  EXPECT_EQ(hand().raysLastFrame(), 2) << "press at an item out of reach";
  putAhead("Wall", 6, 3);
  aimAt("Wall");
  frames(1);
  press();
  EXPECT_EQ(hand().raysLastFrame(), 1) << "press at a plain collider";
  aimAtNothing();
  frames(1);
  press();
  EXPECT_EQ(hand().raysLastFrame(), 1) << "press at nothing";
  pickUp("Bottle");
  EXPECT_EQ(hand().raysLastFrame(), 2) << "pick-up";
  putAhead("Baby", 8);
  aimAt("Baby");
  frames(1);
  press();
  EXPECT_EQ(hand().raysLastFrame(), 1) << "press with a full hand";
}

TEST_F(GrabTest, CloseFridgeRestoresAndClosesTheLastHandledFixture) {
  startLevel(3);
  putAhead("Fridge", 2);
  aimAt("Fridge");
  press();
  EXPECT_TRUE(animBool("Fridge", "isOpen"));
  // A toggled fixture never enters the hand but is still recorded here. The closeFridge call below
  // is given no object, so this record is what leads it to the fridge.
  EXPECT_EQ(hand().lastHandled().get(), &obj("Fridge"));
  // The fridge's own opening switches these off; the scene's closing event calls closeFridge.
  obj("Fridge").getComponent<BoxCollider>()->setEnabled(false);
  obj("Fridge").getComponent<Animator>()->setEnabled(false);
  // Looked up by name as a scene event would do it, so the test also fails if the operation is no
  // longer registered.
  const TypeInfo& type = *typeRegistry().find("SimpleGrabSystem");
  type.op("closeFridge")->call(hand(), nullptr);
  EXPECT_TRUE(obj("Fridge").getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(obj("Fridge").getComponent<Animator>()->enabled());
  EXPECT_FALSE(animBool("Fridge", "isOpen"));
  EXPECT_EQ(held(), nullptr);
}

}  // namespace
}  // namespace nn::grabtest
