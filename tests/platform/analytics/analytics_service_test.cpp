/*
 * Checks an analytics service that keeps events in memory and, when given a path, also appends
 * them to a file as one JSON object per line. The tests log events, then compare the in-memory
 * list with the lines read back from a temporary folder. Write failures are observed through the
 * warnings left in a shared Log and must never cost an event in memory. The last test covers the
 * process-wide service, which is swapped by handing over ownership and must be put back
 * afterwards.
 */
#include "platform/analytics/analytics_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace nn {
namespace {

namespace fs = std::filesystem;

// Wall-clock seconds since the Unix epoch with a fraction, the same scale as the "time" field in
// the file.
double unixNow() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// Gives each test an empty folder of its own and a log that does not echo.
class AnalyticsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests running side by side out of each other's folder.
    // Removing it first clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("nn-analytics-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Newlines are stripped, and a file that cannot be opened reads as no lines, so callers check
  // the count before indexing.
  static std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Counts over the whole life of log_, so a test that opens several services has to compare
  // against an earlier count.
  size_t warnings() const {
    size_t n = 0;
    for (const LogLine& l : log_.lines())
      if (l.level == LogLevel::warning) ++n;
    return n;
  }

  fs::path dir_;
  Log log_;
};

TEST_F(AnalyticsServiceTest, WritesOneJsonLinePerEventInOrderAndKeepsThemInMemory) {
  // The third name holds quotes and a newline. Unless they are escaped, it would break the JSON or
  // split one event over two lines.
  const std::vector<std::string> names = {"level_start_level_3", "RewardFailed_GamePlay:skipLevelFailed_1",
                                          "load failed: \"No fill\"\nretry", "Tovix_iAd_LoadRequest_H_Ecpm"};
  const fs::path file = dir_ / "nested" / kAnalyticsFileName;  // the folder does not exist yet
  const double before = unixNow();
  {
    LocalAnalyticsService service(file, &log_);
    for (const auto& n : names) service.logEvent(n);
    EXPECT_EQ(service.events(), names);
    // The argument is the index to start from: with four names, 2 gives the last two and 4 gives
    // an empty list.
    EXPECT_EQ(service.events(2), std::vector<std::string>(names.begin() + 2, names.end()));
    EXPECT_TRUE(service.events(names.size()).empty());
    EXPECT_EQ(service.eventCount(), names.size());
    // Flushed per line: readable while the service is still open.
    EXPECT_EQ(readLines(file).size(), names.size());
  }
  const double after = unixNow();

  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), names.size());
  double previous = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // A match at position 0 means the line starts with the time key. Parsing alone could not show
    // the order of the keys.
    EXPECT_EQ(lines[i].rfind("{\"time\":", 0), 0u);
    const auto j = nlohmann::json::parse(lines[i]);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 2u);
    ASSERT_TRUE(j["time"].is_number_float());
    const double t = j["time"].get<double>();
    // One second of slack on each side allows for rounding in the written time. Equal times on
    // neighbouring lines are accepted, but going backwards is not.
    EXPECT_GE(t, before - 1);
    EXPECT_LE(t, after + 1);
    EXPECT_GE(t, previous);
    previous = t;
    EXPECT_EQ(j["event"], names[i]);
  }
  EXPECT_EQ(warnings(), 0u);
}

TEST_F(AnalyticsServiceTest, AnotherRunAppendsToTheSameRecord) {
  auto first = makeLocalAnalytics(dir_, &log_);
  first->logEvent("one");
  // Closes the first service before the second opens the same file, as two runs of the program
  // would.
  first.reset();
  auto second = makeLocalAnalytics(dir_, &log_);
  second->logEvent("two");
  // The file carries over between runs but memory does not: the second service lists only its own
  // event.
  EXPECT_EQ(second->events(), std::vector<std::string>{"two"});
  const auto lines = readLines(dir_ / kAnalyticsFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "one");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "two");
}

TEST_F(AnalyticsServiceTest, AFileThatCannotBeWrittenWarnsOnceAndKeepsEveryEvent) {
  // A data folder that is a plain file cannot be opened whoever runs the test; /dev/full opens but
  // refuses every write.
  std::ofstream(dir_ / "not-a-folder") << "x";
  std::vector<fs::path> files = {dir_ / "not-a-folder" / kAnalyticsFileName};
  if (fs::exists("/dev/full")) files.push_back("/dev/full");
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // log_ is shared by both passes, so the expected single warning is measured from here.
    const size_t warningsBefore = warnings();
    LocalAnalyticsService service(file, &log_);
    service.logEvent("a");
    service.logEvent("b");
    service.logEvent("c");
    EXPECT_EQ(service.events(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(service.fileFailed());
    // Three events failed to reach the file but only one warning may be added. It must name the
    // file, so a reader of the log can find it.
    ASSERT_EQ(warnings(), warningsBefore + 1);
    EXPECT_NE(log_.lines().back().text.find(file.string()), std::string::npos);
  }
}

TEST_F(AnalyticsServiceTest, EmptyDataFolderKeepsEventsInMemoryOnly) {
  auto service = makeLocalAnalytics({}, &log_);
  service->logEvent("x");
  EXPECT_TRUE(service->file().empty());
  EXPECT_FALSE(service->fileFailed());
  EXPECT_EQ(service->events(), std::vector<std::string>{"x"});
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(AnalyticsServiceTest, EventsFromSeveralThreadsAreAllRecorded) {
  LocalAnalyticsService service(dir_ / kAnalyticsFileName, &log_);
  // Four threads with 200 events each must give 800 lines. How the threads interleave is left
  // open, so only the count and the form of each line are checked; two writes mixed into one line
  // would fail to parse.
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&service, t] {
      for (int i = 0; i < kEach; ++i) service.logEvent("t" + std::to_string(t) + "_" + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(service.eventCount(), static_cast<size_t>(kThreads * kEach));
  const auto lines = readLines(dir_ / kAnalyticsFileName);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
  for (const auto& line : lines) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST_F(AnalyticsServiceTest, TheProcessServiceIsTheInstalledOne) {
  auto installed = std::make_unique<LocalAnalyticsService>();
  // Ownership moves away on the next line. The raw pointer stays usable because the installed
  // service lives until it is handed back below.
  AnalyticsService* raw = installed.get();
  std::unique_ptr<AnalyticsService> previous = installAnalyticsService(std::move(installed));
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(&analyticsService(), raw);
  analyticsService().logEvent("seen");
  EXPECT_EQ(raw->events(), std::vector<std::string>{"seen"});

  // Null puts back a fresh in-memory service rather than leaving none.
  std::unique_ptr<AnalyticsService> mine = installAnalyticsService(nullptr);
  EXPECT_EQ(mine.get(), raw);
  EXPECT_EQ(analyticsService().eventCount(), 0u);
  analyticsService().logEvent("after");
  EXPECT_EQ(analyticsService().events(), std::vector<std::string>{"after"});
  // Other tests in this process share the service, so the one found at the start goes back.
  installAnalyticsService(std::move(previous));
}

}  // namespace
}  // namespace nn
