// Systems installed into a bare World: where their hooks run in a frame, lookup by type, and the
// order they go in when the world does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core_test_support.h"
#include "engine/core/world.h"
#include "engine/core/world_system.h"

namespace nn::coretest {
namespace {

using ::testing::ElementsAre;

// Notes each hook as "<name>.<hook>", and its own end.
class NoteSystem : public WorldSystem {
 public:
  explicit NoteSystem(std::string name) : name_(std::move(name)) {}
  ~NoteSystem() override { note(name_ + ".gone"); }
  void onFrameInput() override { note(name_ + ".input"); }
  // Writes the step in whole hundredths of a second, so 0.05 becomes "step 5" and the expected
  // text needs no decimals.
  void onPhysicsStep(float step) override { note(name_ + ".step " + std::to_string(static_cast<int>(step * 100))); }
  void onFrameEnd() override { note(name_ + ".end"); }

 private:
  std::string name_;
};
// A type of its own, because a world refuses a second system of the same type. Being derived from
// NoteSystem does not count as the same.
class OtherSystem : public NoteSystem {
 public:
  OtherSystem() : NoteSystem("Other") {}
};

using WorldSystemsTest = CoreWorldTest;

TEST_F(WorldSystemsTest, HooksRunAtTheirPlaceInTheFrameInInstallationOrder) {
  world.clock().setFixedStep(0.05);
  world.install(std::make_unique<NoteSystem>("First"));
  world.install(std::make_unique<OtherSystem>());
  probe("P");
  // A frame of no length starts P without a physics step, so the 0.05 s frame below holds exactly
  // one. In that step the components come before the systems.
  world.frame(0.0);  // start
  journal().clear();
  world.frame(0.05);
  EXPECT_THAT(journal(), ElementsAre("First.input", "Other.input", "P.onPhysicsStep", "First.step 5", "Other.step 5",
                                     "P.onFrame", "P.onLateFrame", "First.end", "Other.end"));
}

TEST_F(WorldSystemsTest, SystemsAreFoundByTypeAndGoAfterEveryObjectInReverseOrder) {
  TempDir data("-systems");
  // A separate world, since the test has to destroy it while the journal can still be read. `data`
  // is declared first and so outlives it.
  auto w = std::make_unique<World>(testWorldDef(data.path()));
  EXPECT_EQ(w->findSystem<NoteSystem>(), nullptr);
  NoteSystem& first = w->install(std::make_unique<NoteSystem>("First"));
  OtherSystem& other = w->install(std::make_unique<OtherSystem>());
  EXPECT_EQ(&w->system<NoteSystem>(), &first);
  EXPECT_EQ(w->findSystem<OtherSystem>(), &other);
  w->createObject("P")->addComponent<Probe>();
  journal().clear();
  w.reset();
  EXPECT_THAT(journal(), ElementsAre("P.onDisable", "P.onDestroy", "Other.gone", "First.gone"));
}

#ifndef NDEBUG
TEST(WorldSystemsDeath, AskingForASystemNotInstalledStopsADebugBuild) {
  TempDir data("-missing");
  World w(testWorldDef(data.path()));
  EXPECT_DEATH((void)w.system<NoteSystem>(), "not installed");
  w.install(std::make_unique<NoteSystem>("Once"));
  // A death test runs its statement in a child process, so the failed calls leave this world as it
  // was, with just "Once" installed.
  EXPECT_DEATH(w.install(std::make_unique<NoteSystem>("Twice")), "installed already");
}
#endif

}  // namespace
}  // namespace nn::coretest
