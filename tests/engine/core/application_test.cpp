/*
 * Checks which addresses Application passes on to its UrlOpener, what it logs on refusal or when
 * the opener fails, and its quit flag and host settings. The address cases swap in an opener that
 * only records, so nothing is launched. One test uses the real desktop opener with a PATH that
 * leads nowhere.
 */
#include "engine/core/application.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace nn {
namespace {

class Recorder : public UrlOpener {
 public:
  // Keeps a reference, so the list must be alive whenever open runs.
  explicit Recorder(std::vector<std::string>& out) : out_(out) {}
  void open(const std::string& url) override { out_.push_back(url); }

 private:
  std::vector<std::string>& out_;
};

TEST(ApplicationTest, OpenUrlTakesOnlyCleanWebAddresses) {
  struct Case {
    std::string url;
    bool opens;
  };
  // The case with the NUL passes its length, 20 characters plus the NUL and the x; without it the
  // string would end at the NUL and be an acceptable address.
  const std::vector<Case> cases = {
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"ftp://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"example.org", false},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"https:/example.org", false},
      {"https://example.org/a b", false},
      {" https://example.org", false},
      {"https://example.org/\n--flag", false},
      {std::string("https://example.org/\0x", 22), false},
      {"https://example.org/\t", false},
      {"https://example.org/\x7f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.url));
    Log log;
    log.setEcho(false);
    Application app(log);
    std::vector<std::string> opened;
    app.setUrlOpener(std::make_unique<Recorder>(opened));
    EXPECT_EQ(app.openUrl(c.url), c.opens);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(app.openedUrls().size(), c.opens ? 1u : 0u);
    if (!c.opens) {
      // The log is new for each case, so its one line is the refusal; the assert also guards the
      // index below.
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log.lines()[0].level, LogLevel::warning);
      // The refusal is one readable line even when the address carries control characters.
      EXPECT_EQ(log.lines()[0].text.find_first_of(std::string("\n\t\x7f\0", 4)), std::string::npos);
    }
  }
}

// openUrl returns true once the address is accepted; a handler that fails to start shows up only
// as a warning after the "open URL" line.
TEST(ApplicationTest, TheDesktopOpenerSaysSoWhenThereIsNoUrlHandler) {
  Log log;
  log.setEcho(false);
  Application app(log);
  app.setUrlOpener(makeDesktopUrlOpener(log));
  const char* path = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer from getenv. Nothing may return early
  // until PATH is restored, so the fatal assert comes afterwards.
  const std::string oldPath = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  EXPECT_TRUE(app.openUrl("https://example.org/"));
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "open URL https://example.org/");
  EXPECT_EQ(log.lines()[1].level, LogLevel::warning);
  EXPECT_NE(log.lines()[1].text.find("could not start"), std::string::npos) << log.lines()[1].text;
  EXPECT_NE(log.lines()[1].text.find("https://example.org/"), std::string::npos) << log.lines()[1].text;
}

TEST(ApplicationTest, QuitAndHostSettings) {
  Log log;
  log.setEcho(false);
  Application app(log);
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(app.reachability(), Reachability::LocalAreaNetwork);
  app.setReachabilityProvider([] { return Reachability::NotReachable; });
  EXPECT_STREQ(reachabilityName(app.reachability()), "none");
  // A zero width is ignored and the default of 1280 stays.
  app.setScreenSize(0, 100);
  EXPECT_EQ(app.screenWidth(), 1280);
  app.setScreenSize(800, 600);
  EXPECT_EQ(app.screenHeight(), 600);
}

}  // namespace
}  // namespace nn
