/*
 * Runs PreferenceStore against real files, in a folder of its own for each test. The usual path is
 * to change and save one store, let it go, then open another on the same file and compare the
 * entries and the log. The tests also look at the neighbours of prefs.json: the .tmp file a save
 * writes first, the .bak file with the previous good content, and the .corrupt- copies of damaged
 * files. The recovery tests run once for each DamageCase, and the last test kills a process while
 * it saves.
 */
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/log.h"

namespace nn {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes as they are, which the comparison with damaged content needs. A file
// that cannot be opened reads as empty text.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so the file is closed and complete before the next statement opens
// it.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string quotedPath(const fs::path& path) { return '"' + path.string() + '"'; }

class PreferenceStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // Parameterised tests have names such as "RestoresTheBackup/Garbage"; left in, the slash would
    // put the folder one level deeper.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps parallel runs apart. Ids are used again in time, so whatever an earlier
    // run left in the folder is removed first.
    dir_ = fs::path(testing::TempDir()) / ("prefs-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file() const { return dir_ / "prefs.json"; }

  std::vector<std::string> logged(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& line : log_.lines()) {
      if (line.level == level) out.push_back(line.text);
    }
    return out;
  }

  // Files in the test folder whose name contains `part`, sorted.
  std::vector<fs::path> filesWith(const std::string& part) const {
    // The match is on any part of the name: ".tmp" finds both prefs.json.tmp and
    // prefs.json.bak.tmp.
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().find(part) != std::string::npos) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Stores are given a pointer to this log and may save from their destructor. Those made in a
  // test body are gone before TearDown() runs, so the log and the folder outlive them.
  Log log_;
  fs::path dir_;
};

TEST_F(PreferenceStoreTest, RoundTripsIntsAndTextsInTheDocumentedFormat) {
  const std::string longText(20000, 'z');
  {
    PreferenceStore store(file(), &log_);
    store.setInt("unlockedLevels", 7);
    store.setInt("zero", 0);
    store.setInt("min", INT_MIN);
    store.setInt("max", INT_MAX);
    store.setString("name", "Ночь \"quoted\"\n\ttab 🌙");
    store.setString("empty", "");
    store.setString("long", longText);
    ASSERT_TRUE(store.save());
  }
  PreferenceStore reopened(file(), &log_);
  EXPECT_EQ(reopened.getInt("unlockedLevels"), 7);
  // The fallback differs from the stored 0, so a stored zero taken for an absent key would show.
  // The empty text below is checked the same way.
  EXPECT_EQ(reopened.getInt("zero", 5), 0);
  EXPECT_EQ(reopened.getInt("min"), INT_MIN);
  EXPECT_EQ(reopened.getInt("max"), INT_MAX);
  EXPECT_EQ(reopened.getString("name"), "Ночь \"quoted\"\n\ttab 🌙");
  EXPECT_TRUE(reopened.hasKey("empty"));
  EXPECT_EQ(reopened.getString("empty", "x"), "");
  EXPECT_EQ(reopened.getString("long"), longText);
  EXPECT_FALSE(reopened.dirty());
  // A round trip without trouble must be silent at every level, since later tests take any line as
  // a sign of repair.
  EXPECT_TRUE(log_.lines().empty());

  json onDisk = json::parse(readText(file()));
  EXPECT_EQ(onDisk["version"], 1);
  EXPECT_TRUE(onDisk["entries"]["unlockedLevels"].is_number_integer());
  EXPECT_TRUE(onDisk["entries"]["name"].is_string());
  EXPECT_EQ(onDisk["entries"], reopened.all());
  EXPECT_EQ(reopened.all().begin().key(), "empty");  // sorted by key
}

TEST_F(PreferenceStoreTest, FallbacksForAbsentKeysAndTypeMismatch) {
  PreferenceStore store(file(), &log_);
  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getInt("missing", -4), -4);
  EXPECT_EQ(store.getString("missing"), "");
  EXPECT_EQ(store.getString("missing", "dflt"), "dflt");
  EXPECT_FALSE(store.hasKey("missing"));

  store.setInt("count", 3);
  store.setString("digits", "7");
  // The stored type decides: 3 is not turned into text, nor "7" into a number. The key still
  // counts as present.
  EXPECT_EQ(store.getString("count", "fb"), "fb");
  EXPECT_EQ(store.getInt("digits", 9), 9);
  EXPECT_TRUE(store.hasKey("count"));

  // A key holds one entry, so writing the other type replaces the number instead of standing
  // beside it.
  store.setString("count", "now text");
  EXPECT_EQ(store.getInt("count", -1), -1);
  EXPECT_EQ(store.getString("count"), "now text");
  EXPECT_EQ(store.all(), (json{{"count", "now text"}, {"digits", "7"}}));
}

TEST_F(PreferenceStoreTest, DeletesPersist) {
  {
    PreferenceStore store(file(), &log_);
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.setString("c", "three");
    ASSERT_TRUE(store.save());
    store.deleteKey("b");
    store.deleteKey("never there");
    EXPECT_FALSE(store.hasKey("b"));
    ASSERT_TRUE(store.save());
  }
  {
    PreferenceStore store(file(), &log_);
    EXPECT_EQ(store.all(), (json{{"a", 1}, {"c", "three"}}));
    store.deleteAll();
    EXPECT_TRUE(store.all().empty());
    ASSERT_TRUE(store.save());
  }
  // An empty store is a valid saved state. It must not be taken for damage and filled again from
  // the backup, which still holds entries here.
  PreferenceStore store(file(), &log_);
  EXPECT_TRUE(store.all().empty());
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferenceStoreTest, OnlyRealChangesMakeItDirty) {
  PreferenceStore store(file(), &log_);
  EXPECT_FALSE(store.dirty());
  // With nothing pending, save() reports success without touching the disk.
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(fs::exists(file())) << "saving nothing must not create the file";

  store.setInt("a", 1);
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.save());
  EXPECT_FALSE(store.dirty());

  // A save puts a newly written file in place of the old one, which changes the inode at the path;
  // the same inode therefore shows that no save took place. Comparing content could not tell the
  // difference.
  struct stat before {};
  ASSERT_EQ(::stat(file().c_str(), &before), 0);
  store.setInt("a", 1);
  store.deleteKey("absent");
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.save());
  struct stat after {};
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino) << "an unchanged store must not rewrite its file";

  store.setInt("a", 2);
  EXPECT_TRUE(store.dirty());
}

// save() is not called: the temporary store dies at the end of its statement, so the value can
// have reached the file through the destructor alone.
TEST_F(PreferenceStoreTest, DestructorSavesPendingWrites) {
  { PreferenceStore(file(), &log_).setInt("rateUs", 1); }
  EXPECT_EQ(PreferenceStore(file(), &log_).getInt("rateUs"), 1);
}

TEST_F(PreferenceStoreTest, SaveCreatesMissingFolders) {
  // Neither "a" nor "a/b" exists yet, so more than one level has to be made.
  fs::path nested = dir_ / "a" / "b" / "prefs.json";
  PreferenceStore store(nested, &log_);
  store.setString("k", "v");
  ASSERT_TRUE(store.save());
  EXPECT_EQ(PreferenceStore(nested, &log_).getString("k"), "v");
}

TEST_F(PreferenceStoreTest, FailedSaveIsLoggedKeepsTheOldFileAndStaysPending) {
  {
    PreferenceStore store(file(), &log_);
    store.setInt("level", 1);
    ASSERT_TRUE(store.save());
  }
  // Opened before the blocking folder is put in place, because start-up reports such a folder too
  // and the test expects exactly one error, that of the save.
  PreferenceStore store(file(), &log_);
  store.setInt("level", 2);
  // A folder where the temp file goes makes the write fail.
  fs::create_directories(dir_ / "prefs.json.tmp" / "blocker");
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(store.dirty());
  ASSERT_EQ(logged(LogLevel::error).size(), 1u);
  EXPECT_NE(logged(LogLevel::error)[0].find(file().string()), std::string::npos);
  // The failed save must not have touched the real file, which still holds level 1.
  EXPECT_EQ(json::parse(readText(file()))["entries"], (json{{"level", 1}}));

  fs::remove_all(dir_ / "prefs.json.tmp");
  // No value is set again: the change from before the failure is still pending and goes out with
  // this save.
  EXPECT_TRUE(store.save());
  EXPECT_EQ(PreferenceStore(file(), &log_).getInt("level"), 2);
}

TEST_F(PreferenceStoreTest, FailsToSaveWhenTheFolderCannotBeMade) {
  // A plain file stands where the parent folder should be, so no folder can be created there.
  writeText(dir_ / "plain", "not a folder");
  PreferenceStore store(dir_ / "plain" / "prefs.json", &log_);
  store.setInt("a", 1);
  EXPECT_FALSE(store.save());
  // One error in all, so opening the store at such a path was quiet and the complaint comes from
  // the save.
  ASSERT_EQ(logged(LogLevel::error).size(), 1u);
  EXPECT_NE(logged(LogLevel::error)[0].find("plain"), std::string::npos);
  fs::remove(dir_ / "plain");  // lets the destructor's retry succeed quietly
}

TEST_F(PreferenceStoreTest, KeepsThePreviousGoodFileAsBackup) {
  PreferenceStore store(file(), &log_);
  store.setInt("level", 1);
  ASSERT_TRUE(store.save());
  store.setInt("level", 2);
  ASSERT_TRUE(store.save());
  store.setInt("level", 3);
  // Each save turns the file it replaces into the backup. After 1, 2 and 3 the backup holds 2; it
  // takes the third save to show that an existing backup is replaced as well.
  ASSERT_TRUE(store.save());
  EXPECT_EQ(json::parse(readText(dir_ / "prefs.json.bak"))["entries"], (json{{"level", 2}}));
  EXPECT_EQ(json::parse(readText(file()))["entries"], (json{{"level", 3}}));
  EXPECT_TRUE(filesWith(".tmp").empty());
}

TEST_F(PreferenceStoreTest, RemovesTempFilesLeftByAnUnfinishedSave) {
  {
    PreferenceStore store(file(), &log_);
    store.setInt("level", 4);
    ASSERT_TRUE(store.save());
  }
  // One leftover is cut off in the middle of its JSON and one is empty. Neither may be read as
  // preferences or get in the way of the good file.
  writeText(dir_ / "prefs.json.tmp", "{\"version\":1,\"entr");
  writeText(dir_ / "prefs.json.bak.tmp", "");
  PreferenceStore store(file(), &log_);
  EXPECT_EQ(store.all(), (json{{"level", 4}}));
  EXPECT_TRUE(filesWith(".tmp").empty());
  EXPECT_TRUE(logged(LogLevel::error).empty());
  // The file holds the last completed save, so nothing was lost that the log should warn about.
  EXPECT_TRUE(logged(LogLevel::warning).empty()) << logged(LogLevel::warning)[0];
  // One line for each of the two leftovers.
  ASSERT_EQ(logged(LogLevel::info).size(), 2u);
  EXPECT_NE(logged(LogLevel::info)[0].find("prefs.json.tmp\" of a save that did not complete"), std::string::npos)
      << logged(LogLevel::info)[0];
}

TEST_F(PreferenceStoreTest, AFolderInTheWayOfSavingIsReportedAndLeftAlone) {
  {
    PreferenceStore store(file(), &log_);
    store.setInt("level", 4);
    ASSERT_TRUE(store.save());
  }
  fs::create_directories(dir_ / "prefs.json.tmp" / "inside");
  PreferenceStore store(file(), &log_);
  EXPECT_EQ(store.all(), (json{{"level", 4}}));
  // Reported at start-up already, before anything is saved. The failed save below adds its own
  // error, which is why that one is read from the back of the list.
  ASSERT_EQ(logged(LogLevel::error).size(), 1u);
  EXPECT_NE(logged(LogLevel::error)[0].find("the folder \"" + (dir_ / "prefs.json.tmp").string() + "\" is in the way"),
            std::string::npos)
      << logged(LogLevel::error)[0];
  store.setInt("level", 5);
  EXPECT_FALSE(store.save());
  EXPECT_NE(logged(LogLevel::error).back().find("prefs.json.tmp"), std::string::npos) << logged(LogLevel::error).back();
  // The folder may hold somebody's files, so it stays with its content even though it blocks
  // saving.
  EXPECT_TRUE(fs::is_directory(dir_ / "prefs.json.tmp" / "inside"));
  fs::remove_all(dir_ / "prefs.json.tmp");
  EXPECT_TRUE(store.save()) << "nothing was lost meanwhile";
  // The log may be null; the store then works without reporting.
  EXPECT_EQ(PreferenceStore(file(), nullptr).getInt("level"), 5);
}

TEST_F(PreferenceStoreTest, AcceptsExactlyWellFormedUtf8) {
  // Edge cases: the last code point before the surrogates, the first after them, U+10FFFF.
  const std::vector<std::string> good = {
      "", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8C\x99", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF"};
  // Stray bytes, overlong forms, a surrogate, past U+10FFFF, cut short.
  const std::vector<std::string> bad = {"\xFF",           "\x80",
                                        "bad \xC3( byte", "\xC0\x80",
                                        "\xE0\x80\x80",   "\xF0\x80\x80\x80",
                                        "\xED\xA0\x80",   "\xF4\x90\x80\x80",
                                        "\xC3",           "\xE2\x82",
                                        "\xF0\x9F\x8C"};
  {
    PreferenceStore store(file(), &log_);
    for (size_t i = 0; i < good.size(); ++i) {
      store.setString("text" + std::to_string(i), good[i]);
      // Keys are checked like values. The suffix keeps the first sample, an empty text, from
      // becoming an empty key.
      store.setInt(good[i] + "#key", static_cast<int>(i));
    }
    for (const std::string& text : bad) {
      SCOPED_TRACE(testing::PrintToString(text));
      // Refused when it is set, not when it is saved: the JSON library throws on malformed UTF-8
      // while writing, so one accepted bad text would keep all the other entries from being saved.
      EXPECT_THROW(store.setString("key", text), std::invalid_argument);
      EXPECT_THROW(store.setInt(text, 1), std::invalid_argument);
      // The refusal comes before any change, so no entry is left under the key.
      EXPECT_FALSE(store.hasKey("key"));
    }
    ASSERT_TRUE(store.save()) << "the JSON writer refused text the store accepted";
  }
  PreferenceStore store(file(), &log_);
  for (size_t i = 0; i < good.size(); ++i) {
    EXPECT_EQ(store.getString("text" + std::to_string(i)), good[i]);
    EXPECT_EQ(store.getInt(good[i] + "#key", -1), static_cast<int>(i));
  }
}

TEST_F(PreferenceStoreTest, RejectsAPathWithoutFileName) {
  // A path joined with an empty name ends in a slash and has an empty filename().
  EXPECT_THROW(PreferenceStore(dir_ / "", &log_), std::invalid_argument);
}

// A damaged main file, what the log must say about it, and which entries survive when
// there is no backup to fall back on.
struct DamageCase {
  std::string name;
  std::string content;
  std::string reason;  // part of the logged error
  // Nothing is taken from text that does not parse, so Truncated loses "a" although it stands
  // complete before the cut. A file that parses but has a wrong field keeps its valid entries, as
  // in WrongValueTypes, while one of another version number gives up none.
  json salvaged;
};

// Found by GoogleTest through the argument's type. It prints the name alone; some contents are
// megabytes long and would drown a failure message.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class PreferenceStoreRecoveryTest : public PreferenceStoreTest, public testing::WithParamInterface<DamageCase> {
 protected:
  // Call it once the store under test has been opened on the damaged file. A failed ASSERT leaves
  // this helper but not the test that called it.
  void expectDamageReported() {
    auto errors = logged(LogLevel::error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
    auto aside = filesWith(".corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // Compared byte for byte, so a copy written back from parsed JSON would not pass.
    EXPECT_EQ(readText(aside[0]), GetParam().content) << "the damaged bytes must be kept as they were";
  }

  // The recovered content is written back, so the next start is clean.
  void expectCleanReopen(const json& content) {
    // A log of its own, so that the size of 0 counts this start alone and not the damage already
    // reported in log_.
    Log second;
    second.setEcho(false);
    PreferenceStore reopened(file(), &second);
    EXPECT_EQ(reopened.all(), content);
    EXPECT_EQ(second.size(), 0u) << second.lines()[0].text;
  }
};

TEST_P(PreferenceStoreRecoveryTest, KeepsValidEntriesWithoutBackup) {
  writeText(file(), GetParam().content);
  PreferenceStore store(file(), &log_);
  expectDamageReported();
  EXPECT_EQ(store.all(), GetParam().salvaged);
  // The repair was saved during construction, so nothing is pending and a crash right after
  // start-up loses nothing more.
  EXPECT_FALSE(store.dirty());
  expectCleanReopen(GetParam().salvaged);
}

TEST_P(PreferenceStoreRecoveryTest, RestoresTheBackup) {
  {
    PreferenceStore store(file(), &log_);
    store.setInt("level", 3);
    store.setString("name", "Ada");
    ASSERT_TRUE(store.save());
    // The second save is what creates the backup: the first has no earlier file to keep. The file
    // then holds level 4 and the backup level 3, so 3 is what comes back after the damage.
    store.setInt("level", 4);
    ASSERT_TRUE(store.save());
  }
  writeText(file(), GetParam().content);
  PreferenceStore store(file(), &log_);
  expectDamageReported();
  const json backup{{"level", 3}, {"name", "Ada"}};
  // The backup is taken whole. Valid entries in the damaged file, such as "good" in
  // WrongValueTypes, are not mixed into it.
  EXPECT_EQ(store.all(), backup);
  expectCleanReopen(backup);
  // Writing the repair is a save as well, yet it must not push the damaged file over the good
  // backup as an ordinary save would.
  EXPECT_EQ(json::parse(readText(dir_ / "prefs.json.bak"))["entries"], backup);
}

// No prefix, so the suite name still starts with "PreferenceStore".
INSTANTIATE_TEST_SUITE_P(
    /* no prefix */, PreferenceStoreRecoveryTest,
    testing::Values(
        DamageCase{"Garbage", std::string("\x00\xff\x13garbage\x7f", 11), "parse error at line 1, column 1",
                   json::object()},
        DamageCase{"Empty", "", "parse error at line 1, column 1", json::object()},
        DamageCase{"Truncated", "{\n  \"version\": 1,\n  \"entries\": {\n    \"a\": 1,\n    \"b\": \"te",
                   "parse error at line 5, column 13", json::object()},
        DamageCase{"NotAnObject", "[1, 2]", "top level is array", json::object()},
        DamageCase{"NoEntries", R"({"version": 1})", "\"entries\" is missing", json::object()},
        DamageCase{"EntriesNotAnObject", R"({"version": 1, "entries": [1]})", "\"entries\" is array", json::object()},
        DamageCase{"WrongVersion", R"({"version": "1", "entries": {"a": 1}})", "\"version\" is string", json{{"a", 1}}},
        DamageCase{"NumberTooLargeForADouble", R"({"version":1,"entries":{"ok":2,"bad":1e400}})",
                   "line 1, column 38: number overflow parsing '1e400'", json::object()},
        DamageCase{"VersionTooLarge", R"({"version":1e400,"entries":{}})", "line 1, column 12: number overflow",
                   json::object()},
        DamageCase{"UnknownFieldTooLarge", "{\"version\":1,\"entries\":{\"a\":1},\n\"x\":-1e400}",
                   "line 2, column 5: number overflow parsing '-1e400'", json::object()},
        DamageCase{"NestedTooDeep", R"({"version":1,"entries":{"a":)" + std::string(100000, '[') + "}}",
                   "line 1, column 155: nested deeper than 128 levels", json::object()},
        DamageCase{"AnotherVersion", R"({"version": 2, "entries": {"a": 1, "b": "x"}})",
                   "is not for this build: it is of version 2 (this build reads version 1)", json::object()},
        DamageCase{"LargerThanTheCap", R"({"version": 1, "entries": {"a": ")" + std::string(5 << 20, 'a') + "\"}}",
                   "larger than 4194304 bytes", json::object()},
        DamageCase{"WrongValueTypes",
                   R"({"version": 1, "entries": {"good": 3, "text": "ok", "frac": 1.5, "flag": true,)"
                   R"( "list": [1], "huge": 3000000000, "max": 18446744073709551615, "none": null}})",
                   "entry \"flag\" is boolean", json{{"good", 3}, {"text", "ok"}}}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(PreferenceStoreTest, DamagedBackupFallsBackToValidEntries) {
  // The file parses but one entry is of a type the store cannot hold, and the backup does not
  // parse at all, so the valid entry of the file is the best there is.
  writeText(file(), R"({"version": 1, "entries": {"kept": 1, "bad": [2]}})");
  writeText(dir_ / "prefs.json.bak", "{not json");
  PreferenceStore store(file(), &log_);
  EXPECT_EQ(store.all(), (json{{"kept", 1}}));
  // Other warnings may be logged too, so one line naming the backup is enough.
  bool toldAboutBackup = false;
  for (const std::string& line : logged(LogLevel::warning)) {
    toldAboutBackup |= line.find("prefs.json.bak") != std::string::npos;
  }
  EXPECT_TRUE(toldAboutBackup);
}

TEST_F(PreferenceStoreTest, EveryDamagedCopyIsKept) {
  for (int i = 0; i < 3; ++i) {
    // Different bytes each time at the same path, so a later copy under an already used name would
    // lose an earlier one.
    writeText(file(), "broken " + std::to_string(i));
    PreferenceStore store(file(), &log_);
  }
  auto aside = filesWith(".corrupt-");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const fs::path& path : aside) contents.push_back(readText(path));
  // The names of the copies need not sort in the order they were made, so the contents are
  // compared as a sorted set.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

// Damage whose repair cannot be saved (here a folder blocks every save) is met again on every
// start; it is kept aside once, not once per start.
TEST_F(PreferenceStoreTest, DamageMetOnEveryStartIsKeptAsideOnce) {
  // Both files hold a number too large for a double, so neither gives any entries and every start
  // begins empty.
  writeText(file(), R"({"version":1,"entries":{"a":1e400}})");
  writeText(dir_ / "prefs.json.bak", R"({"version":1,"entries":{"b":-1e999}})");
  fs::create_directories(dir_ / "prefs.json.tmp" / "inside");
  for (int start = 0; start < 3; ++start) {
    PreferenceStore store(file(), &log_);
    EXPECT_EQ(store.all(), json::object());
  }
  // The count also shows that the damaged backup is not set aside; the one copy is that of the
  // main file.
  ASSERT_EQ(filesWith(".corrupt-").size(), 1u);
  int alreadyKept = 0;
  for (const std::string& line : logged(LogLevel::warning))
    alreadyKept += line.find("already kept as") != std::string::npos;
  // The first of the three starts makes the copy and the other two find it there.
  EXPECT_EQ(alreadyKept, 2);
  // With the folder gone, the next start can save its repair, and the one after it has nothing
  // left to report.
  fs::remove_all(dir_ / "prefs.json.tmp");
  { PreferenceStore repaired(file(), &log_); }
  Log clean;
  clean.setEcho(false);
  PreferenceStore store(file(), &clean);
  EXPECT_EQ(clean.size(), 0u) << clean.lines()[0].text;
  EXPECT_EQ(filesWith(".corrupt-").size(), 1u);
}

// What stands at the path may be no file at all: start-up neither blocks nor reads without end.
TEST_F(PreferenceStoreTest, OnlyARegularFileIsRead) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case so that the .corrupt- count starts from zero. The log is not cleared,
    // so `from` marks where this case's lines begin.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const size_t from = log_.size();
    c.make(file());
    // Opening a pipe for plain reading waits for a writer, and /dev/zero has no end, so the kind
    // of file must be known before its content is read.
    PreferenceStore store(file(), &log_);
    ASSERT_GT(log_.size(), from);
    const LogLine first = log_.lines(from)[0];
    EXPECT_EQ(first.level, LogLevel::error);
    EXPECT_NE(first.text.find(quotedPath(file()) + " is unusable: it is not a regular file"), std::string::npos)
        << first.text;
    // The pipe or the link itself is moved aside, which frees the path for a real file.
    EXPECT_EQ(filesWith(".corrupt-").size(), 1u);
    store.setInt("a", 1);
    EXPECT_TRUE(store.save());
    // symlink_status() looks at the path itself and does not follow a link, so this shows that the
    // save put a file of its own there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(PreferenceStore(file(), nullptr).getInt("a"), 1);
  }
}

TEST_F(PreferenceStoreTest, RefusesToWriteAFileItWouldNotReadBack) {
  PreferenceStore store(file(), &log_);
  store.setInt("kept", 1);
  ASSERT_TRUE(store.save());
  // 5 << 20 is 5242880 bytes, above the limit of 4194304. Setting the value is allowed; it is the
  // save that refuses, because the next start would treat so large a file as damaged.
  store.setString("huge", std::string(5 << 20, 'x'));
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(store.dirty());
  ASSERT_EQ(logged(LogLevel::error).size(), 1u);
  EXPECT_NE(logged(LogLevel::error)[0].find("more than the 4194304 a preference file may hold"), std::string::npos)
      << logged(LogLevel::error)[0];
  // The refusal comes before the file is replaced, so the last good content is still there.
  EXPECT_EQ(PreferenceStore(file(), nullptr).all(), (json{{"kept", 1}}));
  // The store is still pending, and its destructor would try the oversized save again; without
  // this key the entries fit.
  store.deleteKey("huge");
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAside) {
  // The folder has something in it, so it cannot simply be deleted as an empty one, and the check
  // below can see that its content moved along.
  fs::create_directories(file() / "inside");
  PreferenceStore store(file(), &log_);
  ASSERT_EQ(logged(LogLevel::error).size(), 1u);
  EXPECT_NE(logged(LogLevel::error)[0].find("is a folder"), std::string::npos);
  ASSERT_EQ(filesWith(".corrupt-").size(), 1u);
  EXPECT_TRUE(fs::is_directory(filesWith(".corrupt-")[0] / "inside"));
  store.setInt("a", 1);
  EXPECT_TRUE(store.save());
}

// Content the saving child writes at step `i`: every part depends on `i`, so a mix of
// two saves or a cut-off write is detectable.
std::string textFor(int i) {
  // Doubled until it reaches 16000 characters: "7:" grows to 16384, "12:" to 24576. The length
  // varies with `i` as well as the content.
  std::string text = std::to_string(i) + ":";
  while (text.size() < 16000) text += text;
  return text;
}

// Runs in the forked child until it is killed. It gets no log, and a failed save ends it with
// _exit(), which skips the destructors and exit handlers copied from the test process.
[[noreturn]] void saveForever(const fs::path& file, int readyFd) {
  PreferenceStore store(file, nullptr);
  // Goes on from the saved counter, so the numbers rise across rounds and the parent can tell when
  // content has gone back.
  for (int i = store.getInt("counter") + 1;; ++i) {
    store.setInt("counter", i);
    store.setString("text", textFor(i));
    // The key comes and goes with every step, so deletions are put to the test too: an odd counter
    // means three entries, an even one two.
    if (i % 2) {
      store.setInt("odd", i);
    } else {
      store.deleteKey("odd");
    }
    if (!store.save()) ::_exit(2);
    // Tells the parent once that a complete save is on disk. The descriptor is then closed and set
    // to -1 so that later steps pass by.
    if (readyFd >= 0) {
      (void)!::write(readyFd, "s", 1);
      ::close(readyFd);
      readyFd = -1;
    }
  }
}

TEST_F(PreferenceStoreTest, SurvivesKillDuringSaves) {
  const unsigned seed = std::random_device{}();
  // Shown with any failure. It repeats the delays, though where the kill lands still depends on
  // timing.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int lastCounter = 0;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      saveForever(file(), ready[1]);
    }
    ::close(ready[1]);
    // Every fourth round may kill before the first save finished, the rest after it.
    bool savedOnce = false;
    if (round % 4 != 0) {
      char byte = 0;
      // Waits for the child's first save. The parent has closed its own writing end, so a child
      // that ends early makes this return 0 instead of waiting for good.
      savedOnce = ::read(ready[0], &byte, 1) == 1;
      ASSERT_TRUE(savedOnce) << "the child stopped before its first save";
    }
    // Between 0 and 40 milliseconds, so that over the rounds the kill falls at different points of
    // a save.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 40000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped it can no longer write, so the store opened below has the files to
    // itself.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    // The child ends of its own accord only when a save fails, so an exit without a signal is a
    // failure and not an early finish.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child's save failed, exit status " << WEXITSTATUS(status);

    PreferenceStore store(file(), &log_);
    ASSERT_TRUE(logged(LogLevel::error).empty()) << logged(LogLevel::error)[0];
    // 0 means that no save has completed in any round so far, which is allowed until a round has
    // waited for one.
    const int counter = store.getInt("counter");
    if (savedOnce) {
      ASSERT_GE(counter, 1);
    }
    // A kill may cost the save in progress but not one that had completed. The counter can stay
    // the same or grow, and must not fall.
    ASSERT_GE(counter, lastCounter) << "content went back before the last good save";
    if (counter > 0) {
      // Counter, text and "odd" are saved together, so all three must come from the same step; a
      // mix of two saves fails here.
      ASSERT_EQ(store.getString("text"), textFor(counter));
      ASSERT_EQ(store.hasKey("odd"), counter % 2 == 1);
      ASSERT_EQ(store.all().size(), counter % 2 ? 3u : 2u);
    }
    // Checked after the store is opened, because it is start-up that clears away what the killed
    // save left behind.
    ASSERT_TRUE(filesWith(".tmp").empty());
    lastCounter = counter;
  }
  // Across all rounds no start found a damaged file: a kill may leave an unfinished .tmp, but
  // prefs.json itself was whole each time.
  EXPECT_TRUE(filesWith(".corrupt-").empty());
}

}  // namespace
}  // namespace nn
