// The real gameplay scene as data the rules rely on: it loads cleanly for every level, what each
// level needs can be walked to from its start and reached by hand, the level catalogue and the
// level flow have every reference set, the light switch darkens the whole house, and the
// interface reads and taps at 1280 x 720 with every button doing its job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/media/light.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay_test_support.h"
#include "game/interaction/layers.h"
#include "game/interaction/simple_grab_system.h"

namespace nn::gameplaytest {
namespace {

// Each test starts a level by number and then talks to the running world mostly through console
// commands: ok runs one and returns its JSON, while field, shown and positionOf read single
// values. A path starting with @ follows a reference held by a component, so the checks use the
// scene's own wiring instead of fixed object names. For the walking test, FloorMap fills the floor
// from the player's start, and each row of kNeeds asks it whether a target can be picked up, used
// or walked into. GamePlayInterfaceTest adds taps on the canvas and shared checks of where a
// button leads.
class GamePlaySceneTest : public GamePlayTest {};

TEST_F(GamePlaySceneTest, EveryLevelSetsUpCleanlyWithThePlayerOnOpenFloor) {
  for (int level = 1; level <= 11; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    startLevel(level);
    ok("step 30");
    EXPECT_EQ(problems(), std::vector<std::string>{});
    // Levels count from 1 and the array from 0: level 3 must show levels[2] and hide the other ten
    // groups.
    for (int k = 1; k <= 11; ++k)
      EXPECT_EQ(shown("@LevelManager.levels[" + std::to_string(k - 1) + "]"), k == level) << "group " << k;
    Vec3 player = positionOf("#Player");
    Vec3 start = positionOf("@LevelManager.startingPoints[" + std::to_string(level - 1) + "]");
    // Only x and z are compared with the marker. The height is checked against the floor at 0, so
    // a marker placed a little above the floor does no harm.
    EXPECT_NEAR(player.x, start.x, 0.01f);
    EXPECT_NEAR(player.z, start.z, 0.01f);
    EXPECT_NEAR(player.y, 0, 0.02f) << "stands on the floor";
    EXPECT_FALSE(shown("@GamePlayManager.levelCompletePanel"));
    EXPECT_FALSE(shown("@GamePlayManager.levelFailPanel"));
  }
  // Past the last level (a skip on level 11) the scene comes up with nothing set up.
  startLevel(12);
  ok("step 30");
  EXPECT_EQ(problems(), std::vector<std::string>{});
  for (int k = 1; k <= 11; ++k) EXPECT_FALSE(shown("@LevelManager.levels[" + std::to_string(k - 1) + "]"));
  EXPECT_EQ(objectives(), "");
}

TEST_F(GamePlaySceneTest, LevelCatalogueAndFlowHaveEveryReferenceSet) {
  startLevel(1);
  for (const char* type : {"LevelManager", "GamePlayManager"}) {
    const TypeInfo* info = typeRegistry().find(type);
    ASSERT_NE(info, nullptr) << type;
    // Goes through the reflected fields instead of a written list, so a reference added to either
    // type later is checked without a change here.
    for (const FieldInfo& f : info->fields) {
      auto isRef = [](FieldKind k) { return k == FieldKind::Object || k == FieldKind::Component; };
      // Plain values are skipped; a list counts when its elements are references.
      if (!isRef(f.kind) && !(f.kind == FieldKind::List && isRef(f.element))) continue;
      json value = field(std::string("@") + type, std::string(type) + "." + f.name);
      EXPECT_FALSE(value.is_null()) << type << "." << f.name;
      // An empty list passes this loop without a single check, which is why the sizes of the
      // indexed arrays are tested separately below.
      if (value.is_array()) {
        for (const json& entry : value) EXPECT_FALSE(entry.is_null()) << type << "." << f.name;
      }
    }
  }
  // Entries the level rules index.
  const std::pair<const char*, size_t> arrays[] = {{"levels", 11},   {"startingPoints", 11}, {"lvl2Steps", 2},
                                                   {"lvl3Steps", 2}, {"lvl4Steps", 2},       {"lvl5Steps", 4},
                                                   {"lvl6Steps", 4}};
  // A minimum, not an exact size: lvl5Steps needs entries 0 to 3, and extra ones at the end do no
  // harm.
  for (auto [name, size] : arrays)
    EXPECT_GE(field("@LevelManager", std::string("LevelManager.") + name).size(), size) << name;
  for (const char* name :
       {"characterCamera", "slot", "slot2", "ActionTxtToShow", "crawler", "scareCrow", "slender", "slender2"})
    EXPECT_FALSE(field("#Player", std::string("SimpleGrabSystem.") + name).is_null()) << name;
  for (const char* name : {"crawler", "scareCrow", "slender", "slender2"})
    EXPECT_FALSE(shown(std::string("@SimpleGrabSystem.") + name)) << name << " waits for an attack";
  for (const char* name : {"img", "meter"})
    EXPECT_FALSE(field("@GamePlayManager.mainCam", std::string("FollowArrow.") + name).is_null()) << name;
}

// What the rules read off the scene objects: kinds, tags, layers and the baby's parts.
TEST_F(GamePlaySceneTest, ObjectsCarryTheKindsTagsAndLayersTheRulesTest) {
  startLevel(1);
  struct Expect {
    const char* path;
    const char* field;  // "Type.field", or "tag" / "layer"
    // JSON, so that one table can hold texts, flags and layer numbers. Item kinds are compared by
    // name because reading such a field gives the member's name, not its number.
    json value;
  };
  const Expect table[] = {
      {"@GamePlayManager.baby", "PickableItem.currentItem", "Baby"},
      {"@LevelManager.lvl1Pacifier", "PickableItem.currentItem", "pacifier"},
      {"@LevelManager.lvl7Pacifier", "PickableItem.currentItem", "pacifier"},
      {"@LevelManager.lvl3Bottle", "PickableItem.currentItem", "bottle"},
      {"@LevelManager.lvl8Bottle", "PickableItem.currentItem", "bottle"},
      {"@LevelManager.lvl10Bottle", "PickableItem.currentItem", "bottle"},
      {"@LevelManager.lvl4Diaper", "PickableItem.currentItem", "Diaper"},
      {"@LevelManager.lvl8Diaper", "PickableItem.currentItem", "Diaper"},
      {"@LevelManager.lvl10Diaper", "PickableItem.currentItem", "Diaper"},
      {"@LevelManager.lvl5Axe", "PickableItem.currentItem", "axe"},
      {"@LevelManager.lvl9Axe", "PickableItem.currentItem", "axe"},
      {"@LevelManager.lvl6Key", "PickableItem.currentItem", "key"},
      {"@LevelManager.lvl10Key", "PickableItem.currentItem", "key"},
      {"@LevelManager.lvl5HorrorBaby", "PickableItem.currentItem", "Baby"},
      {"@LevelManager.lvl9HorrorBaby", "PickableItem.currentItem", "Baby"},
      {"@LevelManager.lvl6BedRoomDoor", "PickableItem.currentItem", "BRDoor"},
      {"@LevelManager.lvl6BedRoomDoor", "PickableItem.isAnimation", true},
      {"@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked", false},
      {"@LevelManager.roomTV", "PickableItem.currentItem", "Animation"},
      {"@LevelManager.roomTV", "PickableItem.isAnimation", true},
      {"House/Kitchen/Fridge", "PickableItem.isAnimation", true},
      {"House/Nursery/Dresser", "PickableItem.isAnimation", true},
      {"House/Hallway/LightSwitch", "PickableItem.currentItem", "LightSwitch"},
      {"@LevelManager.lvl2Bed", "tag", "bed"},
      {"@LevelManager.lvl4ChangingTable", "tag", "change"},
      {"@LevelManager.lvl5Box", "tag", "horror"},
      {"@LevelManager.lvl9Box", "tag", "horror"},
      {"#Player", "layer", layers::Player},
      {"@CollisionScript", "layer", layers::IgnoreRaycast},
      {"@CollisionScript", "BoxCollider.isTrigger", true},
      {"@GamePlayManager.mainCam", "tag", "MainCamera"},
  };
  for (const Expect& e : table) {
    std::string what = e.field;
    // Tag and layer belong to the object itself and come from the get command; any other entry
    // names a component field.
    json got = what == "tag" || what == "layer" ? ok(std::string("get ") + e.path)[what] : field(e.path, what);
    EXPECT_EQ(got, e.value) << e.path << " " << what;
  }
  // The baby's parts and the markers of the bed and the changing table start hidden.
  for (const char* part : {"Baby.pacifier", "Baby.bottle", "Baby.gas"}) {
    json path = field("@GamePlayManager.baby", part);
    // A reference reads as the path of its object. Stopping here keeps an unset part from being
    // used as a path in the next line.
    ASSERT_TRUE(path.is_string()) << part;
    EXPECT_FALSE(shown(path)) << part;
  }
  EXPECT_FALSE(field("@GamePlayManager.baby", "HeadLookAt.target").is_null());
  EXPECT_EQ(ok("param @GamePlayManager.baby cry")["value"], false);
  for (const char* marker : {"@LevelManager.lvl2BedDest", "@LevelManager.lvl4ChangingTableDest"})
    EXPECT_FALSE(shown(marker)) << marker;
}

// ---- walking and reaching ----

constexpr float kCell = 0.2f;
// Height of the sight rays' origin above the floor, which is taken to lie at y = 0.
constexpr float kEye = 1.6f;
constexpr float kReach = 2.5f;  // how near an item must be to be picked up

// Every floor spot the player's body can walk to from a start, on a grid of kCell.
class FloorMap {
 public:
  // Breadth-first fill from the start cell: each free neighbour is noted and queued until no new
  // one turns up. The result is a picture of the scene at this moment, so an object shown, hidden
  // or moved later does not change it. A blocked start is reported, but the fill goes on from
  // there.
  FloorMap(World& world, Vec3 start) : world_(world) {
    world_.physics().sync();
    std::queue<std::pair<int, int>> todo;
    auto at = cellOf(start);
    EXPECT_TRUE(fits(at.first, at.second)) << "the start marker is inside something";
    todo.push(at);
    reached_.insert(at);
    while (!todo.empty()) {
      auto [i, j] = todo.front();
      todo.pop();
      // Only the four straight neighbours count, so the fill cannot slip diagonally between two
      // blocked cells.
      for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        std::pair<int, int> n{i + di, j + dj};
        // Limits the fill to 0 to 16 in x and 0 to 12 in z (80 and 60 cells of 0.2). Without it, a
        // gap in the outer walls would let the fill run on without end.
        if (n.first < 0 || n.second < 0 || n.first > 80 || n.second > 60 || reached_.count(n)) continue;
        if (!fits(n.first, n.second)) continue;
        // Noted when queued, not when taken out, or a cell with several free neighbours would
        // enter the queue more than once.
        reached_.insert(n);
        todo.push(n);
      }
    }
  }

  /// A walkable spot from which the eye sees `point` within `range` (the ray first meets
  /// `target`, or nothing solid before the point when `target` is null).
  bool reaches(Vec3 point, float range, const GameObject* target) const {
    for (auto [i, j] : reached_) {
      Vec3 eye{i * kCell, kEye, j * kCell};
      Vec3 d = point - eye;
      float len = length(d);
      // Measured from the eye, so height uses up part of the range: for a point on the floor, a
      // range of 2.5 leaves about 1.9 of horizontal distance, the root of 2.5² - 1.6².
      if (len > range) continue;
      // The ray runs 0.3 past the point, so a surface lying slightly behind the aimed point is
      // still met.
      auto hit = world_.physics().raycast(eye, d, len + 0.3f, layers::kAimMask);
      // With a target, the first hit must be the target or one of its children. Without one, a hit
      // close to the point is accepted, such as the surface it lies on: at a length of 2.0 a hit
      // at 1.85 passes and one at 1.7 blocks the view.
      if (target ? hit && (hit->object == target || hit->object->isDescendantOf(*target))
                 : !hit || hit->distance > len - 0.2f)
        return true;
    }
    return false;
  }
  /// A walkable spot whose body overlaps the box `volume`.
  bool entersVolume(const BoxCollider& volume) const {
    // The centre is local to the object and has to be turned into world space, while the size is
    // used as it stands along the world axes. The test therefore suits volumes that are neither
    // turned nor scaled.
    Vec3 c = volume.object().transformPoint(volume.center);
    Vec3 half = volume.size * 0.5f;
    // The box is widened by the body's radius of 0.35, so touching its edge counts: a box 1.0 wide
    // is entered from up to 0.85 off its centre. Height is not compared.
    for (auto [i, j] : reached_)
      if (std::fabs(i * kCell - c.x) < half.x + 0.35f && std::fabs(j * kCell - c.z) < half.z + 0.35f) return true;
    return false;
  }

 private:
  // Rounds to the nearest cell centre: x = 1.27 gives 6.35 and so cell 6, which stands for 1.2.
  // Multiplying by kCell is the way back.
  static std::pair<int, int> cellOf(Vec3 p) {
    return {static_cast<int>(std::lround(p.x / kCell)), static_cast<int>(std::lround(p.z / kCell))};
  }
  bool fits(int i, int j) const {
    // Left out are the layer that rays ignore, which the walk-in volume of CollisionScript is on,
    // the player, who stands on the start cell and would block it, and whatever is in the hand.
    const std::uint32_t solid = ~(layerBit(layers::IgnoreRaycast) | layerBit(layers::Player) | layerBit(layers::Held));
    // Half the body's height plus 0.05, so the capsule hovers just above the floor and the floor
    // itself does not count as an obstacle.
    Vec3 centre{i * kCell, 0.9f + 0.05f, j * kCell};
    return world_.physics().raw().overlapCapsule(0.35f, 1.8f, centre, solid).empty();
  }

  // Not owned: the map must not be used after another level start has replaced the world.
  World& world_;
  // Cell indices, not distances: {6, 10} stands for x = 1.2 and z = 2.0.
  std::set<std::pair<int, int>> reached_;
};

// What a level needs, as the player meets it: items to pick up (reach and sight), spots the baby
// is moved to, and things used or walked into from a distance.
enum class Need { Pick, Spot, Use, Walk };
struct LevelNeeds {
  int level;
  // Console paths, looked up once the level has started.
  std::vector<std::pair<Need, const char*>> needs;
};

// Each entry is checked from the level's start without playing the steps before it. The bed and
// the changing table count as Pick because the player has to get just as near to them. The numbers
// in the field names mostly run one behind the level, so level 2 needs lvl1Pacifier, and later
// levels borrow earlier objects: level 11 uses lvl6BedRoomDoor from level 7.
const LevelNeeds kNeeds[] = {
    {1, {{Need::Pick, "@GamePlayManager.baby"}}},
    {2, {{Need::Pick, "@LevelManager.lvl1Pacifier"}, {Need::Use, "@GamePlayManager.baby"}}},
    {3, {{Need::Pick, "@GamePlayManager.baby"}, {Need::Pick, "@LevelManager.lvl2Bed"}}},
    {4, {{Need::Pick, "@LevelManager.lvl3Bottle"}, {Need::Use, "@GamePlayManager.baby"}}},
    {5,
     {{Need::Pick, "@GamePlayManager.baby"},
      {Need::Pick, "@LevelManager.lvl4ChangingTable"},
      {Need::Pick, "@LevelManager.lvl4Diaper"}}},
    {6,
     {{Need::Pick, "@GamePlayManager.baby"},
      {Need::Walk, "@LevelManager.lvl5Box"},
      {Need::Pick, "@LevelManager.lvl5Axe"},
      {Need::Use, "@LevelManager.lvl5HorrorBaby"},
      {Need::Spot, "@LevelManager.lvl5HorrorBaby"},
      {Need::Pick, "@LevelManager.lvl2Bed"}}},
    {7,
     {{Need::Walk, "@CollisionScript"},
      {Need::Pick, "@LevelManager.lvl6Key"},
      {Need::Use, "@LevelManager.lvl6BedRoomDoor"},
      {Need::Spot, "@LevelManager.lvl6BabySP"}}},
    {8,
     {{Need::Pick, "@LevelManager.lvl7Pacifier"},
      {Need::Spot, "@LevelManager.lvl7BabySP"},
      {Need::Pick, "@LevelManager.lvl2Bed"}}},
    {9,
     {{Need::Pick, "@LevelManager.lvl8Bottle"},
      {Need::Pick, "@GamePlayManager.baby"},
      {Need::Pick, "@LevelManager.lvl4ChangingTable"},
      {Need::Pick, "@LevelManager.lvl8Diaper"},
      {Need::Spot, "@LevelManager.lvl8BabySP"}}},
    {10,
     {{Need::Pick, "@GamePlayManager.baby"},
      {Need::Walk, "@LevelManager.lvl9Box"},
      {Need::Pick, "@LevelManager.lvl9Axe"},
      {Need::Use, "@LevelManager.lvl9HorrorBaby"},
      {Need::Spot, "@LevelManager.lvl9HorrorBaby"},
      {Need::Pick, "@LevelManager.lvl2Bed"}}},
    {11,
     {{Need::Walk, "@CollisionScript"},
      {Need::Pick, "@LevelManager.lvl10Key"},
      {Need::Use, "@LevelManager.lvl6BedRoomDoor"},
      {Need::Pick, "@LevelManager.lvl10Bottle"},
      {Need::Spot, "@LevelManager.lvl6BabySP"},
      {Need::Pick, "@LevelManager.lvl4ChangingTable"},
      {Need::Pick, "@LevelManager.lvl10Diaper"},
      {Need::Spot, "@LevelManager.lvl10BabySP"}}},
};

// The point the player aims at: the centre of the object's first collider, else its position.
Vec3 aimPointOf(GameObject& o) {
  if (Collider* c = o.getComponent<Collider>()) return o.transformPoint(c->center);
  return o.position();
}

TEST_F(GamePlaySceneTest, WhatEachLevelNeedsIsWithinReachOfItsStartOnFoot) {
  for (const LevelNeeds& l : kNeeds) {
    SCOPED_TRACE("level " + std::to_string(l.level));
    startLevel(l.level);
    // Filled once per level, before any hidden target is switched on, so things that appear later
    // do not narrow the floor the player can walk.
    FloorMap floor(*world, world->findWithTag("Player")->position());
    for (auto [need, path] : l.needs) {
      // The get command turns an @ reference into the plain path that World::find takes.
      GameObject* target = world->find(ok("get " + std::string(path))["path"].get<std::string>());
      ASSERT_NE(target, nullptr) << path;
      // Things the level shows later are checked where they will appear.
      const bool wasActive = target->activeInHierarchy();
      if (!wasActive) target->setActive(true);
      switch (need) {
        case Need::Pick:
          EXPECT_TRUE(floor.reaches(aimPointOf(*target), kReach, target)) << path << " is out of reach";
          break;
        case Need::Spot:
          // Nothing needs to stand here yet, so a free line of sight to the position is enough.
          // This is why a possessed baby is listed both as Use and as Spot: it is aimed at first,
          // and then the baby takes its place.
          EXPECT_TRUE(floor.reaches(target->position(), kReach, nullptr)) << "the baby at " << path;
          break;
        case Need::Use:
          // Using works over the whole aiming range, so the player need not get within arm's
          // length.
          EXPECT_TRUE(floor.reaches(aimPointOf(*target), SimpleGrabSystem::kAimRange, target)) << path;
          break;
        case Need::Walk:
          // A Walk entry must name an object with a BoxCollider, since the result is used
          // directly.
          EXPECT_TRUE(floor.entersVolume(*target->getComponent<BoxCollider>())) << path;
          break;
      }
      // Switched off again so that its collider cannot block the view of the next target.
      if (!wasActive) target->setActive(false);
    }
  }
}

// ---- lights ----

TEST_F(GamePlaySceneTest, TheLightSwitchDarkensEveryHouseLight) {
  startLevel(3);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  std::set<std::string> listed;
  for (const json& path : field("@GamePlayManager", "GamePlayManager.lights")) listed.insert(path.get<std::string>());
  // Every lamp of the house: its lights other than the destination markers' glow.
  std::set<std::string> inHouse;
  GameObject& house = *world->find("House");
  world->forEachObject([&](GameObject& o) {
    const std::string& name = o.name();
    // The length is tested first because size() - 6 would wrap around for a shorter name such as
    // "Lamp", and compare would throw for a start beyond the end.
    const bool marker = name.size() >= 6 && name.compare(name.size() - 6, 6, "Marker") == 0;
    if (o.getComponent<Light>() && o.isDescendantOf(house) && !marker) inHouse.insert(o.path());
    return true;
  });
  // Equality works both ways: it finds a lamp the switch misses as well as a listed light that is
  // a marker or lies outside the house.
  EXPECT_EQ(listed, inHouse) << "the switch must reach every lamp of the house";

  ok("move 5 0 6.2");  // in the hallway, facing the switch
  ok("aim House/Hallway/LightSwitch");
  // Confirms that the aim rests on the switch, so a failure after the press points to the switch
  // and not to the view.
  EXPECT_EQ(ok("get Canvas/HUD/ActionButton/Caption")["text"], "Switch Lights");
  press();
  for (const std::string& path : listed) EXPECT_FALSE(shown(path)) << path;
  press();
  for (const std::string& path : listed) EXPECT_TRUE(shown(path)) << path;
}

// ---- demons ----

TEST_F(GamePlaySceneTest, LingeringInADemonSpotCallsTheAttackAndFailsTheLevel) {
  startLevel(5);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  const std::string spot = "Levels/Level5/DemonSpot";
  // Ties this spot to the figure expected below: demon 1 is the scarecrow, and the same number
  // must turn up in activeDemon.
  ASSERT_EQ(field(spot, "HorrorDemon.demonNumber"), 1);
  Vec3 at = positionOf(spot);
  ok("move " + std::to_string(at.x) + " 0 " + std::to_string(at.z));
  wait(4);
  EXPECT_TRUE(shown(spot + "/Apparition2")) << "the second apparition after 3 s";
  // The waits add up to 4, 12.5, 17.5 and 19.5 s. With the attack 5 s after the encounter and the
  // failure 2 s later, the encounter has to begin between 10.5 and 12.5 s. Any later and the
  // scarecrow is missing at 17.5 s; any earlier and the fail panel is already up by then.
  wait(8.5);
  json state = ok("state")["state"];
  EXPECT_EQ(state["isDemonActive"], true);
  EXPECT_EQ(state["activeDemon"], 1);
  wait(5);
  EXPECT_TRUE(shown("@SimpleGrabSystem.scareCrow")) << "demon 1 attacks 5 s after the encounter";
  EXPECT_FALSE(shown("@GamePlayManager.levelFailPanel"));
  wait(2);
  EXPECT_TRUE(shown("@GamePlayManager.levelFailPanel"));
  std::vector<std::string> sent = events();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "level_fail_level_5"), sent.end());
  // A failed level must not write any progress, not even an entry with the old value.
  EXPECT_FALSE(prefs().contains("unlockedLevels"));
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

// ---- interface ----

class GamePlayInterfaceTest : public GamePlayTest {
 protected:
  void startPlaying(int level) {
    // A level begins with its objective panel open. Closing it with a real tap puts the tests into
    // play and checks the close button along the way.
    startLevel(level);
    tap("Canvas/ObjectivePanel/Window/CloseButton");
    EXPECT_FALSE(shown("Canvas/ObjectivePanel"));
  }
  double timeScale() { return world->clock().timeScale(); }
  /// The level has started again from its setup: its first objective is back on the HUD.
  void expectFreshLevel(const std::string& firstObjective) {
    // Does not wait by itself, so the caller first lets the level start again: with wait(3.2) and
    // a step after Restart, with a single step after Next.
    EXPECT_EQ(ok("scene")["scene"], "GamePlay");
    EXPECT_EQ(objectives(), firstObjective);
    EXPECT_TRUE(shown("Canvas/ObjectivePanel"));
  }
  /// Home waits 3 s behind the loading panel, then the main menu takes over.
  void expectHome() {
    EXPECT_TRUE(shown("Canvas/LoadingPanel"));
    // 2.8 s is still inside the delay, and the 0.4 s that follow end at 3.2 s, past it.
    wait(2.8);
    EXPECT_EQ(ok("scene")["scene"], "GamePlay");
    wait(0.4);
    EXPECT_EQ(ok("scene")["scene"], "MainMenu");
  }
};

TEST_F(GamePlayInterfaceTest, HudShowsObjectivesActionCaptionAndArrowOnScreen) {
  startPlaying(3);
  for (const char* path : {"Canvas/HUD/ObjectiveBox/ObjectiveList", "Canvas/HUD/ActionButton/Caption",
                           "Canvas/HUD/Arrow", "Canvas/HUD/Arrow/Meter", "Canvas/HUD/PauseButton"}) {
    Rect r = rectOf(*world->find(path));
    EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= 1280 && r.yMax() <= 720) << path;
    // An element without any area would pass the bounds check above and still be invisible.
    EXPECT_GT(r.width * r.height, 0) << path;
  }
  goTo("@GamePlayManager.baby");
  ok("step 30");
  EXPECT_EQ(ok("get Canvas/HUD/ActionButton/Caption")["text"], "Pick Up Baby");
  // 1.5 m off on the floor, the eye 1.4 m above the baby: 2.03 m.
  EXPECT_EQ(ok("get Canvas/HUD/Arrow/Meter")["text"], "2m");
  // The arrow has settled over the baby, which the player looks at: the middle of the screen.
  Vec2 arrow = rectOf(*world->find("Canvas/HUD/Arrow")).center();
  EXPECT_NEAR(arrow.x, 640, 20);
  EXPECT_NEAR(arrow.y, 360, 80);
}

TEST_F(GamePlayInterfaceTest, TappingTheActionButtonIsThePlayersActionPress) {
  startPlaying(3);
  goTo("@GamePlayManager.baby");
  Rect r = rectOf(*world->find("Canvas/HUD/ActionButton"));
  // Press and release go into separate steps, so the button sees a full tap in the order a finger
  // makes it.
  world->ui().queuePointer(r.center(), true);
  ok("step");
  world->ui().queuePointer(r.center(), false);
  ok("step");
  EXPECT_EQ(parentOf("@GamePlayManager.baby"), "Player/Camera/slot") << "the tap picked the baby up";
  EXPECT_NE(objectives().find("Now Put Baby in His Bed!"), std::string::npos);
}

TEST_F(GamePlayInterfaceTest, PausePanelResumesRestartsAndGoesHome) {
  startPlaying(4);
  tap("Canvas/HUD/PauseButton");
  EXPECT_TRUE(shown("Canvas/PausePanel"));
  // A time scale of 0 stops the game clock behind the panel; resuming must bring it back to 1, or
  // the level would stay frozen.
  EXPECT_EQ(timeScale(), 0);
  tap("Canvas/PausePanel/Window/ResumeButton");
  EXPECT_FALSE(shown("Canvas/PausePanel"));
  EXPECT_EQ(timeScale(), 1);

  tap("Canvas/HUD/PauseButton");
  tap("Canvas/PausePanel/Window/HomeButton");
  expectHome();

  // Going home has left the gameplay scene, so the restart needs a level of its own.
  startPlaying(4);
  tap("Canvas/HUD/PauseButton");
  tap("Canvas/PausePanel/Window/RestartButton");
  EXPECT_TRUE(shown("Canvas/LoadingPanel"));
  wait(3.2);
  ok("step");
  expectFreshLevel("Baby is Hungry! Find Milk Bottle!");
}

TEST_F(GamePlayInterfaceTest, LevelCompletePanelGoesOnRestartsOrGoesHome) {
  startPlaying(2);
  // Calls the flow directly, so the panel can be tested without playing the level to its end.
  ok("call GamePlayManager.LevelComplete");
  ok("step");
  EXPECT_TRUE(shown("Canvas/LevelCompletePanel"));
  tap("Canvas/LevelCompletePanel/Window/NextButton");
  ok("step");
  expectFreshLevel("Pick Up the Baby!");  // level 3
  EXPECT_EQ(ok("state")["state"]["activeLevel"], 3);

  // The second completion of the run also offers the rating, over the level-complete panel.
  tap("Canvas/ObjectivePanel/Window/CloseButton");
  ok("call GamePlayManager.LevelComplete");
  ok("step");
  // The rating lies on top and has to be closed before a tap can reach the restart button below
  // it.
  tap("Canvas/RateUsPanel/Window/NotNowButton");
  tap("Canvas/LevelCompletePanel/Window/RestartButton");
  wait(3.2);
  ok("step");
  expectFreshLevel("Pick Up the Baby!");
  EXPECT_EQ(ok("state")["state"]["activeLevel"], 3) << "the completed level is played again";

  // This is the third completion, and only every second one offers the rating, so the home button
  // can be tapped straight away.
  tap("Canvas/ObjectivePanel/Window/CloseButton");
  ok("call GamePlayManager.LevelComplete");
  ok("step");
  tap("Canvas/LevelCompletePanel/Window/HomeButton");
  expectHome();
}

TEST_F(GamePlayInterfaceTest, LevelFailPanelOffersSkipRestartAndHome) {
  startPlaying(5);
  ok("call GamePlayManager.GameOver");
  ok("step");
  EXPECT_TRUE(shown("Canvas/LevelFailPanel"));
  // Read before the tap to make sure an offer was there, so that the message below is a real
  // change of text.
  const std::string offer = ok("get @GamePlayManager.rewardText")["text"];
  EXPECT_FALSE(offer.empty());
  // No rewarded ad can come (no ads manager here): the failure's message takes the offer's place.
  tap("Canvas/LevelFailPanel/Window/SkipLevelButton");
  EXPECT_TRUE(shown("Canvas/LevelFailPanel"));
  EXPECT_EQ(ok("get @GamePlayManager.rewardText")["text"], "No Reward At the Moment Or No Internet!");

  tap("Canvas/LevelFailPanel/Window/RestartButton");
  wait(3.2);
  ok("step");
  // The comparison is exact: level 3 uses the same words with an exclamation mark, so landing
  // there would fail.
  expectFreshLevel("Pick Up the Baby");  // level 5 again

  tap("Canvas/ObjectivePanel/Window/CloseButton");
  ok("call GamePlayManager.GameOver");
  ok("step");
  tap("Canvas/LevelFailPanel/Window/HomeButton");
  expectHome();
}

TEST_F(GamePlayInterfaceTest, RateUsPanelRatesOrWaits) {
  // Every second completion offers the rating, on top of the level-complete panel.
  for (const char* button : {"NotNowButton", "RateButton"}) {
    SCOPED_TRACE(button);
    // One completion is already counted, so the next one is the second and brings up the panel in
    // both rounds.
    ok("setstate rateUsCount 1");
    startPlaying(1);
    ok("call GamePlayManager.LevelComplete");
    ok("step");
    ASSERT_TRUE(shown("Canvas/RateUsPanel"));
    tap(std::string("Canvas/RateUsPanel/Window/") + button);
    EXPECT_FALSE(shown("Canvas/RateUsPanel"));
    EXPECT_TRUE(shown("Canvas/LevelCompletePanel"));
  }
  EXPECT_EQ(prefs()["rateUs"], 1);
  // Checked after both rounds: exactly one opened page means that the rate button opened it and
  // "not now" opened none.
  ASSERT_EQ(world->app().openedUrls().size(), 1u);
  EXPECT_EQ(world->app().openedUrls()[0], GameConstants::rateUsLink);
}

TEST_F(GamePlayInterfaceTest, TogglePanelTakesThePanelAndItsStateFromAButtonOrTheConsole) {
  startPlaying(1);
  std::string flow = ok("get @GamePlayManager")["path"];
  // A button bound to it the way a scene binds one: both arguments as a list.
  json binding = {{"target", flow},
                  {"component", "GamePlayManager"},
                  {"operation", "togglePanel"},
                  {"argument", {"Canvas/RateUsPanel", true}}};
  // The pause button is borrowed as something to tap. The field takes a list of bindings, hence
  // the array around the single one.
  ok("set Canvas/HUD/PauseButton Button.onClick " + json::array({binding}).dump());
  EXPECT_FALSE(shown("Canvas/RateUsPanel"));
  tap("Canvas/HUD/PauseButton");
  EXPECT_TRUE(shown("Canvas/RateUsPanel"));

  ok("call GamePlayManager.togglePanel \"Canvas/RateUsPanel\" false");
  EXPECT_FALSE(shown("Canvas/RateUsPanel"));
  // Checked before the two calls below, which are meant to be refused.
  EXPECT_EQ(problems(), std::vector<std::string>{});
  // Goes to the console directly because the error in the answer is the expected result here.
  json wrong = console->execute("call GamePlayManager.togglePanel \"Canvas/NoSuchPanel\" true");
  EXPECT_NE(wrong.value("error", "").find("no object at 'Canvas/NoSuchPanel' to show"), std::string::npos)
      << wrong.dump();
  json half = console->execute("call GamePlayManager.togglePanel \"Canvas/RateUsPanel\"");
  EXPECT_NE(half.value("error", "").find("needs two arguments: a text and a bool"), std::string::npos) << half.dump();
}

}  // namespace
}  // namespace nn::gameplaytest
