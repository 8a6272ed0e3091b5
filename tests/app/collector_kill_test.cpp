// The real executable uploading to a collector and killed with SIGKILL in the middle of it: the
// next start with the same data folder sends what the first left owed, and the collector ends up
// with every event the game logged, once each, in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "support/http_test_server.h"

namespace nn {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TestCollector;

class CollectorKill : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::path(::testing::TempDir()) / ("collector-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<test::GameSession> start(const TestCollector& collector, const std::string& errName) {
    return std::make_unique<test::GameSession>(
        std::vector<std::string>{"--headless", "--data-dir", data().string(), "--collector", collector.url()},
        test::childEnvironment({"NN_ASSETS=", "NN_COLLECTOR_URL=", "NN_REMOTE_CONFIG_URL="}, {}), dir_ / errName);
  }
  // Every command must succeed: the run is the player's, not a test of failures.
  static void ok(test::GameSession& game, const std::string& command) {
    const std::string reply = game.ask(command);
    ASSERT_FALSE(reply.empty()) << "no reply to " << command;
    ASSERT_EQ(json::parse(reply)["ok"], true) << command << ": " << reply;
  }
  // What the game logged in every run so far, from its own record in the data folder.
  std::vector<std::string> logged() const {
    std::vector<std::string> names;
    std::ifstream in(data() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) names.push_back(json::parse(line)["event"]);
    return names;
  }
  fs::path data() const { return dir_ / "data"; }

  fs::path dir_;
};

TEST_F(CollectorKill, EveryEventArrivesOnceInOrderAfterTheGameIsKilledMidUpload) {
  TestCollector collector;
  auto game = start(collector, "first.txt");
  // The app-open ad after the splash, the consent form, then the menu into the first level; the
  // collector acknowledges what arrives.
  for (const char* command : {"wait 5", "ads close", "wait 0.5", "consent answer yes", "wait 1.5",
                              "click Canvas/PlayButton", "wait 3.2", "click Canvas/Levels/Level1", "wait 3.2"})
    ASSERT_NO_FATAL_FAILURE(ok(*game, command));
  const std::size_t acknowledged = logged().size();
  ASSERT_GT(acknowledged, 0u);
  ASSERT_TRUE(collector.waitForEvents(acknowledged)) << collector.names().size() << " of " << acknowledged;

  // The next events reach the collector, but its answers are lost: the game still owes them.
  collector.loseAcknowledgements(1'000'000);
  ASSERT_NO_FATAL_FAILURE(ok(*game, "ads close"));
  ASSERT_NO_FATAL_FAILURE(ok(*game, "wait 1"));
  const std::size_t stored = logged().size();
  ASSERT_GT(stored, acknowledged);
  ASSERT_TRUE(collector.waitForEvents(stored)) << collector.names().size() << " of " << stored;

  // Then the collector goes away and the game logs more that it can only keep.
  collector.stop();
  for (const char* command : {"click Canvas/HUD/PauseButton", "wait 1", "ads close", "wait 1"})
    ASSERT_NO_FATAL_FAILURE(ok(*game, command));
  const std::size_t owed = logged().size();
  ASSERT_GT(owed, stored);
  const int status = game->kill(SIGKILL);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(collector.names().size(), stored);

  collector.loseAcknowledgements(0);
  collector.start();
  game = start(collector, "second.txt");
  ASSERT_NO_FATAL_FAILURE(ok(*game, "wait 2"));
  const std::vector<std::string> all = logged();
  ASSERT_GT(all.size(), owed) << "the second run logs its own events too";
  ASSERT_TRUE(collector.waitForEvents(all.size())) << collector.names().size() << " of " << all.size();
  game->closeInput();
  game->wait();

  EXPECT_EQ(collector.names(), logged()) << "every event once, in the order the game logged it";
  EXPECT_GT(collector.repeats(), 0) << "the unacknowledged events came again and were dropped";
  const std::vector<json> records = collector.records();
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]["seq"], i + 1) << records[i].dump();
}

}  // namespace
}  // namespace nn
