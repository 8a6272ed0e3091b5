// A scare the player sees coming: whoever walks into a demon spot along the floor's ways, from the
// level's start or from the hallway, has each of its apparitions ahead, in sight and not at arm's
// length. And a level starts facing open floor, not a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "game/gameplay_test_support.h"
#include "game/horror/horror_demon.h"
#include "game/interaction/layers.h"
#include "game/navigation/navigation.h"
#include "game/navigation/player_walk.h"

namespace nn::gameplaytest {
namespace {

// Half the angle ahead a walker keeps in view (the camera shows about 45 degrees to either side).
constexpr float kViewHalfAngle = 38;
// An apparition nearer than this to the eye is beside the player rather than ahead.
constexpr float kNearest = 1.3f;
// Where the walks into a spot begin besides the level's start: the middle of the hallway.
const Vec3 kHallway{8, 0, 6};

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

float degreesBetween(Vec3 a, Vec3 b) {
  const float c = dot(normalize(flat(a)), normalize(flat(b)));
  return std::acos(std::clamp(c, -1.0f, 1.0f)) / kDegToRad;
}

class ApparitionPlacementTest : public GamePlayTest {};

TEST_F(ApparitionPlacementTest, AWalkerEnteringASpotHasEveryApparitionAhead) {
  int spots = 0;
  for (int level = 1; level <= 11; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    startLevel(level);
    PlayerRig rig = PlayerRig::find(*world);
    const Vec3 start = rig.player->position();
    GameObject* group = world->find("Levels/Level" + std::to_string(level));
    ASSERT_NE(group, nullptr);
    std::vector<HorrorDemon*> demons;
    world->forEachObject([&](GameObject& o) {
      if (o.isDescendantOf(*group))
        if (auto* d = o.getComponent<HorrorDemon>()) demons.push_back(d);
      return true;
    });
    for (HorrorDemon* demon : demons) {
      ++spots;
      GameObject& spot = demon->object();
      SCOPED_TRACE(spot.path());
      const Vec3 centre = spot.position();
      for (Vec3 from : {start, kHallway}) {
        NavGrid grid(*world, rig.navSettings());
        // The grid keeps off the spot: the way ends at its edge, the last step points into it.
        const std::vector<Vec3> way = grid.findPath(from, centre, 1.3f, [](Vec3) { return true; });
        ASSERT_FALSE(way.empty()) << "no way into the spot from " << from.x << ", " << from.z;
        const Vec3 edge = way.back();
        const Vec3 ahead = centre - edge;
        const Vec3 eye = edge + Vec3{0, rig.eyeHeight(), 0};
        for (const ObjectRef& ref : demon->demon) {
          GameObject* apparition = ref.get();
          ASSERT_NE(apparition, nullptr);
          const Vec3 at = apparition->position();
          std::ostringstream where;
          where << apparition->name() << " at " << at.x << ", " << at.z << " seen from " << edge.x << ", " << edge.z
                << " walking from " << from.x << ", " << from.z;
          EXPECT_LE(degreesBetween(at - eye, ahead), kViewHalfAngle) << where.str() << ": off to the side";
          EXPECT_GE(length(flat(at - eye)), kNearest) << where.str() << ": at arm's length";
          EXPECT_TRUE(seesTarget(*world, rig, *apparition, edge, at)) << where.str() << ": behind something";
        }
      }
    }
    TearDown();
    SetUp();
  }
  EXPECT_GT(spots, 0);
}

TEST_F(ApparitionPlacementTest, LevelsStartFacingOpenFloor) {
  // The floor ahead of the start stays clear for this far: the first look is into the house.
  constexpr float kClear = 2.5f;
  for (int level : {1, 7}) {
    SCOPED_TRACE("level " + std::to_string(level));
    startLevel(level);
    PlayerRig rig = PlayerRig::find(*world);
    const Vec3 feet = rig.player->position();
    const Vec3 ahead = normalize(flat(rig.player->forward()));
    NavGrid grid(*world, rig.navSettings());
    for (float d = 0; d <= kClear; d += 0.25f) {
      const Vec3 p = feet + ahead * d;
      EXPECT_TRUE(grid.walkable(p)) << "the floor ahead is blocked at " << p.x << ", " << p.z;
    }
    const Vec3 eye = feet + Vec3{0, rig.eyeHeight(), 0};
    EXPECT_FALSE(world->physics().raycast(eye, ahead, kClear, layers::kAimMask)) << "the view ahead hits a wall";
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace nn::gameplaytest
