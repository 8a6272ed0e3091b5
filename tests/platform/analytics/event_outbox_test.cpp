/*
 * Checks a queue of events on disk that holds each one until it is acknowledged. Events are
 * appended with rising sequence numbers, become available to send after a sync, and leave once a
 * number at or above theirs is acknowledged. Most tests close the outbox and open it again over
 * the same folder to play a restart. The others cover the capacity limit, a damaged file and a
 * folder that cannot be used.
 */
#include "platform/analytics/event_outbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace nn {
namespace {

namespace fs = std::filesystem;

class EventOutboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("nn-outbox-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // The folder is removed but not created again, so the outbox has to make it itself.
    fs::remove_all(dir_);
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call uses the same folder and install id, so opening again after closing acts as a
  // restart. The earlier outbox must be gone first.
  std::unique_ptr<EventOutbox> open(std::size_t capacity = 5000) {
    OutboxDef def;
    def.folder = dir_;
    def.installId = "abc";
    def.capacity = capacity;
    def.log = &log_;
    return std::make_unique<EventOutbox>(def);
  }
  static std::vector<std::uint64_t> seqs(const std::vector<OutboxEvent>& events) {
    std::vector<std::uint64_t> out;
    for (const auto& e : events) out.push_back(e.seq);
    return out;
  }
  // Adds one for each file name with the prefix. The folder must exist, because the iterator
  // throws otherwise.
  std::size_t eventFiles() const {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) n += entry.path().filename().string().starts_with("events-");
    return n;
  }
  bool logged(const std::string& text) const {
    for (const LogLine& line : log_.lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  Log log_;
};

TEST_F(EventOutboxTest, WhatIsNotAcknowledgedSurvivesARestartInOrderUnderTheSameIds) {
  {
    auto outbox = open();
    outbox->append("level_start_level_1", 100.5);
    outbox->append("level_complete_level_1", 101, {{"allow_personalized_ads", "false"}});
    outbox->append("a \"quoted\"\nname", 102);
    outbox->append("four", 103);
    // Acknowledging a number settles everything up to and including it: of events 1 to 4, 3 and 4
    // remain. No sync follows, so closing the outbox has to leave them on disk.
    outbox->acknowledge(2);
    EXPECT_EQ(outbox->pending(), 2u);
  }
  auto outbox = open();
  const auto owed = outbox->oldest(10);
  ASSERT_EQ(seqs(owed), (std::vector<std::uint64_t>{3, 4}));
  const auto record = nlohmann::json::parse(owed[0].line);
  // The whole record is compared, which also shows that an event logged without properties has no
  // "user" key.
  EXPECT_EQ(record, (nlohmann::json{{"id", "abc-3"}, {"seq", 3}, {"time", 102}, {"event", "a \"quoted\"\nname"}}));
  // Sequence numbers are never handed out twice, so ids stay unique to the install.
  outbox->append("five", 104);
  EXPECT_EQ(outbox->oldest(10).back().seq, 4u) << "sent only once on the device";
  // An appended event is held back from oldest() until this sync. Sent any earlier, it could be
  // lost in a crash and its number given to a different event.
  outbox->sync();
  EXPECT_EQ(outbox->oldest(10).back().seq, 5u);
  EXPECT_EQ(nlohmann::json::parse(outbox->oldest(10).back().line)["id"], "abc-5");
}

TEST_F(EventOutboxTest, TheUserPropertiesTravelWithTheEvent) {
  auto outbox = open();
  outbox->append("x", 1, {{"allow_personalized_ads", "true"}});
  outbox->sync();
  const auto record = nlohmann::json::parse(outbox->oldest(1)[0].line);
  EXPECT_EQ(record["user"], (nlohmann::json{{"allow_personalized_ads", "true"}}));
}

TEST_F(EventOutboxTest, FilesGoOnceSettledAndNumbersCarryOnAfterEverythingWasSent) {
  // Fills two files and puts ten events in a third. Acknowledging five of those ten settles the
  // first two files completely and the third only in part.
  const std::size_t n = 2 * kOutboxFileEvents + 10;
  {
    auto outbox = open();
    for (std::size_t i = 0; i < n; ++i) outbox->append("e" + std::to_string(i), 1);
    outbox->sync();
    EXPECT_EQ(eventFiles(), 3u);
    outbox->acknowledge(2 * kOutboxFileEvents + 5);
    outbox->sync();
    EXPECT_EQ(eventFiles(), 1u) << "the two settled files go, the one being written stays";
    outbox->acknowledge(n);
  }
  auto outbox = open();
  EXPECT_EQ(outbox->pending(), 0u);
  outbox->sync();
  EXPECT_EQ(eventFiles(), 0u);
  outbox->append("next", 2);
  outbox->sync();
  // No event file is left by now, yet numbering goes on from n instead of starting again at 1,
  // which would repeat old ids.
  EXPECT_EQ(outbox->oldest(1)[0].seq, n + 1);
}

TEST_F(EventOutboxTest, PastItsCapacityTheOldestGoAndTheLogCountsThem) {
  {
    auto outbox = open(5);
    // Eight events against a limit of five drop 1, 2 and 3, leaving 4 to 8.
    for (int i = 1; i <= 8; ++i) outbox->append("e" + std::to_string(i), 1);
    outbox->sync();
    EXPECT_EQ(seqs(outbox->oldest(10)), (std::vector<std::uint64_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(outbox->dropped(), 3u);
    EXPECT_TRUE(logged("the outbox holds at most 5 events; dropped the 3 oldest (3 since start)"));
  }
  // The drop holds across a restart: 1 to 3 do not come back from disk. This outbox is closed
  // before the smaller one opens the same folder.
  auto outbox = open(5);
  EXPECT_EQ(seqs(outbox->oldest(10)), (std::vector<std::uint64_t>{4, 5, 6, 7, 8}));
  // A smaller limit in a later run drops what no longer fits.
  auto smaller = (outbox.reset(), open(2));
  EXPECT_EQ(seqs(smaller->oldest(10)), (std::vector<std::uint64_t>{7, 8}));
}

TEST_F(EventOutboxTest, ALineCutShortIsSkippedWithAWarning) {
  fs::create_directories(dir_);
  // Two whole records, then one that breaks off inside a key with no newline, as a process stopped
  // in the middle of a write can leave it.
  std::ofstream(dir_ / "events-00000000000000000001.jsonl") << R"({"id":"abc-1","seq":1,"time":1,"event":"one"})"
                                                            << "\n"
                                                            << R"({"id":"abc-2","seq":2,"time":1,"event":"two"})"
                                                            << "\n"
                                                            << R"({"id":"abc-3","seq":3,"ti)";
  auto outbox = open();
  EXPECT_EQ(seqs(outbox->oldest(10)), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(logged("skipped 1 unreadable lines in the outbox"));
  outbox->append("after", 1);
  outbox->sync();
  // The cut line does not use up a number: the last whole record was 2, so the new event becomes
  // 3.
  EXPECT_EQ(outbox->oldest(10).back().seq, 3u);
}

TEST_F(EventOutboxTest, AFolderThatCannotBeMadeKeepsEventsInMemory) {
  // A plain file at this path stops the folder from being made whatever rights the test runs with.
  std::ofstream(dir_.string()) << "a file where the folder should be";
  auto outbox = open();
  EXPECT_FALSE(outbox->diskError().empty());
  EXPECT_TRUE(logged("cannot be used"));
  outbox->append("kept", 1);
  EXPECT_EQ(outbox->pending(), 1u);
  fs::remove(dir_);
}

}  // namespace
}  // namespace nn
