// The game's console commands on a small room: the player is placed, turned and read back the
// way tools drive it.
#include "game/console/console_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/physics_system.h"
#include "engine/runtime/engine_world.h"
#include "game/interaction/layers.h"
#include "game/level/game_setup.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "support/fixture_world.h"

namespace {

// Runs each console command as a text line against a freshly started game and judges it by the
// JSON reply and by the world itself. Set-up resets the shared constants, starts the game on its
// own data folder, attaches the console and loads the room; a failed load stops the test before
// its body. The tests then compare replies with the player's position and with what a ray through
// the screen centre meets.
class GameConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nn::registerGameTypes();
    // These constants are static, so a value set by one test, such as activeLevel 7, would
    // otherwise reach the next.
    nn::GameConstants::resetForTests();
    dir = nn::test::freshDataDir("game-console");
    world = std::make_unique<nn::EngineWorld>(nn::test::fixtureWorldDef(dir));
    nn::startGame(*world, std::nullopt, dir);
    console = std::make_unique<nn::Console>(*world, nn::ConsoleOptions{60});
    nn::addGameCommands(*console);
    ASSERT_TRUE(run("load game_console_room")["ok"]);
  }
  void TearDown() override {
    // The console was built on a reference to the world, so it goes first, and the data folder
    // last.
    console.reset();
    nn::installAnalyticsService(nullptr);
    world.reset();
    std::filesystem::remove_all(dir);
  }
  nn::json run(const std::string& line) { return console->execute(line); }
  // What the screen centre sees now.
  nn::GameObject* centreHit() {
    nn::Camera* cam = nn::Camera::main(*world);
    nn::Ray ray = cam->viewportPointToRay({0.5f, 0.5f});
    // A target beyond 15 units or on a layer outside the aim mask does not count and gives null.
    auto hit = world->physics().raycast(ray.origin, ray.direction, 15, nn::layers::kAimMask);
    return hit ? hit->object : nullptr;
  }
  nn::Vec3 player() { return world->findWithTag("Player")->position(); }

  std::filesystem::path dir;
  std::unique_ptr<nn::World> world;
  std::unique_ptr<nn::Console> console;
};

TEST_F(GameConsoleTest, AimTurnsTheScreenCentreOntoTheTarget) {
  for (const char* target : {"Crate", "Shelf", "Floor"}) {
    nn::json r = run(std::string("aim ") + target);
    ASSERT_TRUE(r["ok"]) << r;
    EXPECT_EQ(centreHit(), world->find(target)) << target;
  }
}

TEST_F(GameConsoleTest, TeleportStandsOnTheFloorOnThePlayersSideAndAims) {
  nn::json r = run("teleport Crate");
  ASSERT_TRUE(r["ok"]) << r;
  nn::Vec3 p = player();
  EXPECT_NEAR(p.y, 0, 0.05f);
  // The crate's centre is at x 0, z 4, and with no distance given the player stands 1.5 units from
  // it, measured on the floor plane.
  EXPECT_NEAR(std::hypot(p.x - 0, p.z - 4), 1.5f, 0.05f);
  EXPECT_LT(p.z, 4) << "the player came from the front, so it stands in front";
  EXPECT_EQ(centreHit(), world->find("Crate"));
}

TEST_F(GameConsoleTest, TeleportFindsAnotherSideWhenTheNearOneIsBlocked) {
  // From behind the wall the crate's near side is the wall itself: the player must go round.
  ASSERT_TRUE(run("move 0 0 8")["ok"]);
  nn::json r = run("teleport Crate 1.2");
  ASSERT_TRUE(r["ok"]) << r;
  nn::Vec3 p = player();
  // Stopping on the straight line from (0, 8) would give z = 4 + 1.2 = 5.2, so a smaller z shows
  // that another side was chosen.
  EXPECT_LT(p.z, 5.2f) << "not inside or behind the wall";
  EXPECT_NEAR(std::hypot(p.x, p.z - 4), 1.2f, 0.05f);
  EXPECT_EQ(centreHit(), world->find("Crate"));
}

TEST_F(GameConsoleTest, MoveKeepsFacingAndStateCommandsCheckTheirInput) {
  ASSERT_TRUE(run("aim Shelf")["ok"]);
  nn::Quat facing = world->findWithTag("Player")->rotation();
  ASSERT_TRUE(run("move 2 0 -1")["ok"]);
  EXPECT_NEAR(player().x, 2, 1e-3);
  EXPECT_NEAR(player().z, -1, 1e-3);
  EXPECT_LT(nn::angleBetween(facing, world->findWithTag("Player")->rotation()), 0.5f);

  struct Case {
    const char* line;
    bool ok;
  } cases[] = {
      {"setstate activeLevel 7", true},
      {"setstate isDemonActive true", true},
      {"setstate activeLevel true", false},
      {"setstate noSuchField 1", false},
      {"move 1 2", false},
      {"teleport NoSuchThing", false},
      {"events -1", false},
      {"aim", false},
      {"setstate activeLevel 2147483647", false},
      {"setstate rateUsCount 5", false},
  };
  // The lines run in order on one world, so refused values come after accepted ones.
  for (const Case& c : cases) EXPECT_EQ(run(c.line)["ok"].get<bool>(), c.ok) << c.line;
  nn::json state = run("state")["state"];
  // Still 7 after the later attempts with true and 2147483647, so a refused setstate leaves the
  // old value alone.
  EXPECT_EQ(state["activeLevel"], 7);
  EXPECT_EQ(state["isDemonActive"], true);
}

TEST_F(GameConsoleTest, EventsListsWhatWasSentFromAnIndex) {
  nn::analyticsService().logEvent("first");
  nn::analyticsService().logEvent("second");
  EXPECT_EQ(run("events")["events"], (nn::json{"first", "second"}));
  // The index counts from zero, so 1 skips "first"; 5 lies past the end and gives an empty list.
  EXPECT_EQ(run("events 1")["events"], (nn::json{"second"}));
  EXPECT_EQ(run("events 5")["events"], nn::json::array());
}

}  // namespace
