// The objective prompts that follow a pick-up, driven by pressing "Fire1" on the grab house.
#include <functional>

#include "engine/media/outline.h"
#include "game/level/game_play_manager.h"
#include "grab_test_support.h"

namespace nn::grabtest {
namespace {

class PromptTest : public GrabWorldTest {
 public:
  GamePlayManager& flow() { return *obj("Flow").getComponent<GamePlayManager>(); }
  /// The objective list after one more objective.
  static std::string appended(const std::string& before, const std::string& next) {
    return "<color=grey>" + before + "</color>\n" + next;
  }
  /// Whether the Outline on child `child` of `path` is on (the item may be in the hand by now).
  bool outlined(const std::string& path, const std::string& child) {
    return obj(path).findChild(child)->getComponent<Outline>()->enabled();
  }
  void dropAtWall() {
    putAhead("Wall", 6, 3);
    aimAt("Wall");
    frames(1);
    press();
    frames(1);
  }
};

struct PromptCase {
  const char* name;
  int level;
  bool first;                        // the first milestone before the pick-up
  const char* handled;               // what the player picks up (or opens, or presses)
  const char* objective;             // the objective appended, or null for none
  const char* arrow;                 // where the arrow points after, or null: it stays where it was
  std::vector<const char*> on, off;  // markers switched on / off
  std::function<void(PromptTest&)> check = nullptr;
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

void samePose(PromptTest& t, const char* a, const char* b) {
  GameObject& x = t.obj(a);
  GameObject& y = t.obj(b);
  EXPECT_NEAR(distance(x.position(), y.position()), 0.0f, 1e-3f) << a << " at " << b;
  EXPECT_NEAR(distance(x.forward(), y.forward()), 0.0f, 1e-3f) << a << " turned as " << b;
}
void televisionOpen(PromptTest& t) {
  EXPECT_TRUE(t.animBool("TV", "isOpen"));
  EXPECT_TRUE(t.item("TV").isOpen);
}

const PromptCase kPrompts[] = {
    {"L2Pacifier",
     2,
     false,
     "Pacifier",
     "Now Give Paccifier to Baby!",
     "Baby",
     {"Markers/Baby", "Steps/B"},
     {"Markers/Pacifier", "Steps/A"},
     [](PromptTest& t) {  // the level ends 1 s later, given or not
       t.wait(0.9);
       EXPECT_FALSE(t.active("Panels/LevelComplete"));
       t.wait(0.2);
       EXPECT_TRUE(t.active("Panels/LevelComplete"));
     }},
    {"L3Baby",
     3,
     false,
     "Baby",
     "Now Put Baby in His Bed!",
     "House/Bed",
     {"House/BedDest", "Steps/B"},
     {"Markers/Baby", "Steps/A"}},
    // The bottle's pulse is not in the fixture: the row stops there, before the bottle's outline.
    {"L4Bottle",
     4,
     false,
     "Bottle",
     "Now Give Milk Bottle to Baby!",
     "Baby",
     {"Markers/Baby", "Steps/B"},
     {"Markers/Bottle", "Steps/A"},
     [](PromptTest& t) {
       EXPECT_TRUE(t.outlined("Baby", "Model"));
       EXPECT_EQ(t.errors("Bottle' has no ScalingObject").size() + t.errors("ScalingObject is not registered").size(),
                 1u);
       EXPECT_TRUE(t.outlined("Bottle", "Glow"));
     }},
    {"L5Baby",
     5,
     false,
     "Baby",
     "Ewwww! Put Baby on Changing Table",
     "House/ChangingTable",
     {"House/ChangingTableDest", "Steps/B"},
     {"Markers/Baby", "Steps/A"},
     [](PromptTest& t) { EXPECT_FALSE(t.outlined("Baby", "Model")); }},
    {"L5Diaper",
     5,
     false,
     "Diaper",
     "Now Change the Babies Dirty Diaper!",
     "Baby",
     {"House/ChangingTableDest", "Steps/D"},
     {"Markers/Diaper", "Steps/C"}},
    {"L6Baby",
     6,
     false,
     "Baby",
     "Baby is Sleepy! Put Baby in His Bed!",
     "House/Bed",
     {"House/Box5", "House/BedDest", "Steps/B"},
     {"Markers/Baby", "Steps/A"}},
    // The axe row starts with the axe's pulse, which the fixture lacks: nothing of it runs.
    {"L6AxeWithoutPulse",
     6,
     false,
     "Axe",
     nullptr,
     nullptr,
     {},
     {},
     [](PromptTest& t) {
       EXPECT_TRUE(t.active("Markers/Axe"));
       EXPECT_FALSE(t.errors("ScalingObject").empty());
     }},
    {"L7Key", 7, false, "Key", "Use Key to Open Bed Room Door", "Door", {}, {}},
    {"L7OpenDoor", 7, false, "Door", "Pick Up Baby & Calm him Down!", "Baby", {}, {}},
    {"L7LockedDoor", 7, false, "Door", "Door is Locked! Find The Key!", nullptr, {}, {}, nullptr},
    {"L7Baby",
     7,
     false,
     "Baby",
     nullptr,
     nullptr,
     {},
     {},
     [](PromptTest& t) {
       t.wait(1.9);
       EXPECT_FALSE(t.active("Panels/LevelComplete"));
       t.wait(0.2);
       EXPECT_TRUE(t.active("Panels/LevelComplete"));
     }},
    {"L8Pacifier",
     8,
     false,
     "Pacifier",
     "Now Give Paccifier to Baby!",
     "Baby",
     {},
     {},
     [](PromptTest& t) {
       samePose(t, "Baby", "Spots/Baby7");
       televisionOpen(t);
       EXPECT_TRUE(GameConstants::firstObjectiveCleared);
     }},
    {"L8BabyAfterPacifier", 8, true, "Baby", "Now Put Baby in His Bed!", "House/Bed", {}, {}},
    {"L8BabyBeforePacifier", 8, false, "Baby", nullptr, nullptr, {}, {}},
    {"L9Bottle", 9, false, "Bottle", "Give Milk Bottle to Baby!", "Baby", {}, {}},
    {"L9BabyAfterBottle", 9, true, "Baby", "Ewwww! Put Baby on Changing Table", "House/ChangingTable", {}, {}},
    {"L9BabyBeforeBottle", 9, false, "Baby", nullptr, nullptr, {}, {}},
    {"L9DiaperAfterBottle",
     9,
     true,
     "Diaper",
     "Now Change the Baby's Diaper!",
     "Baby",
     {},
     {},
     [](PromptTest& t) { samePose(t, "Baby", "Spots/Baby8"); }},
    {"L9DiaperBeforeBottle", 9, false, "Diaper", nullptr, nullptr, {}, {}},
    {"L10BabyBeforeAxe", 10, false, "Baby", "Baby is Dirty! Take Baby to Bath Room!", "House/Box9", {"House/Box9"}, {}},
    {"L10BabyAfterAxe",
     10,
     true,
     "Baby",
     nullptr,
     nullptr,
     {},
     {},
     [](PromptTest& t) { EXPECT_FALSE(t.active("House/Box9")); }},
    {"L10Axe", 10, false, "Axe", "Use Magic Axe to Calm Baby Down!", "HorrorBaby9", {}, {}},
    {"L11Key", 11, false, "Key", "Use Key to Open Bed Room Door", "Door", {}, {}},
    {"L11OpenDoor", 11, false, "Door", "Baby is Hungry, Find Milk Bottle", "Bottle", {}, {}},
    {"L11BottleAfterDoor", 11, true, "Bottle", "Give Milk Bottle to Baby!", "Baby", {}, {}},
    {"L11BottleBeforeDoor", 11, false, "Bottle", nullptr, nullptr, {}, {}},
    {"L11BabyAfterDoor", 11, true, "Baby", "Ewwww! Put Baby on Changing Table", "House/ChangingTable", {}, {}},
    {"L11DiaperAfterDoor",
     11,
     true,
     "Diaper",
     "Now Change the Baby's Diaper!",
     "Baby",
     {},
     {},
     [](PromptTest& t) {
       samePose(t, "Baby", "Spots/Baby10");
       televisionOpen(t);
     }},
    {"L1Baby", 1, false, "Baby", nullptr, nullptr, {}, {}},
    {"L12Baby", 12, false, "Baby", nullptr, nullptr, {}, {}},
    {"L7LightSwitch", 7, false, "Switch", nullptr, nullptr, {}, {}},
    {"L11Cupboard", 11, false, "Cupboard", nullptr, nullptr, {}, {}},
};

class Prompts : public PromptTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(Prompts, FollowThePickUp) {
  const PromptCase& c = GetParam();
  startLevel(c.level);
  GameConstants::firstObjectiveCleared = c.first;
  if (std::string(c.name) == "L7LockedDoor") item("Door").isLocked = true;
  // Start every marker in the state the row must change, and the arrow somewhere unrelated.
  for (const char* m : c.on) obj(m).setActive(false);
  for (const char* m : c.off) obj(m).setActive(true);
  flow().setArrowTarget(&obj("Starts/S"));
  const std::string before = objectives();

  pickUp(c.handled);

  if (c.objective)
    EXPECT_EQ(objectives(), appended(before, c.objective));
  else
    EXPECT_EQ(objectives(), before);
  EXPECT_EQ(arrowTarget(), &obj(c.arrow ? c.arrow : "Starts/S"));
  for (const char* m : c.on) EXPECT_TRUE(active(m)) << m;
  for (const char* m : c.off) EXPECT_FALSE(active(m)) << m;
  if (c.check) c.check(*this);
  EXPECT_TRUE(unexpectedErrors().empty()) << unexpectedErrors().front();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Prompts, ::testing::ValuesIn(kPrompts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, EveryPickUpPromptsAgain) {
  startLevel(3);
  pickUp("Baby");
  dropAtWall();
  ASSERT_EQ(held(), nullptr);
  obj("House/BedDest").setActive(false);
  pickUp("Baby");
  EXPECT_EQ(occurrences(objectives(), "Now Put Baby in His Bed!"), 2);
  EXPECT_TRUE(active("House/BedDest"));

  // Level 10 before the axe: each pick-up shows the box again and points the arrow back at it.
  startLevel(10);
  pickUp("Baby");
  dropAtWall();
  obj("House/Box9").setActive(false);
  flow().setArrowTarget(&obj("Starts/S"));
  pickUp("Baby");
  EXPECT_EQ(occurrences(objectives(), "Baby is Dirty! Take Baby to Bath Room!"), 2);
  EXPECT_TRUE(active("House/Box9"));
  EXPECT_EQ(arrowTarget(), &obj("House/Box9"));
}

TEST_F(PromptTest, OpeningTheUnlockedDoorAgainRepeatsTheBottlePrompt) {
  startLevel(11);
  putAhead("Door", 2);
  aimAt("Door");
  press();
  frames(1);
  flow().setArrowTarget(&obj("Starts/S"));
  press();
  EXPECT_EQ(occurrences(objectives(), "Baby is Hungry, Find Milk Bottle"), 2);
  EXPECT_EQ(arrowTarget(), &obj("Bottle"));
  // The prompt comes with every press, while the door swings shut and open again.
  EXPECT_FALSE(animBool("Door", "isOpen"));
  EXPECT_EQ(held(), nullptr);
}

}  // namespace
}  // namespace nn::grabtest
