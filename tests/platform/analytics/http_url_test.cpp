#include "platform/analytics/http_url.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/analytics/config_answer.h"

namespace nn {
namespace {

TEST(HttpUrlTest, ReadsSchemeHostPortAndPath) {
  struct Case {
    std::string text, scheme, host;
    int port;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8080/config", "http", "127.0.0.1", 8080, "/config"},
      {"HTTP://example.org", "http", "example.org", 80, "/"},
      {"https://config.example.org/v1/values?app=nn", "https", "config.example.org", 443, "/v1/values?app=nn"},
      {"http://[::1]:9000/events", "http", "::1", 9000, "/events"},
      {"http://localhost?x=1", "http", "localhost", 80, "/?x=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto url = parseHttpUrl(c.text, error);
    ASSERT_TRUE(url) << error;
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
    EXPECT_EQ(url->text, c.text);
  }
}

TEST(HttpUrlTest, RefusesWhatIsNotAPlainHttpAddressAndSaysWhy) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ftp://127.0.0.1/config", "uses ftp://; only http:// and https:// are accepted"},
      {"file:///etc/passwd", "uses file://"},
      {"127.0.0.1:8080/config", "is not a web address"},
      {"http://user:secret@127.0.0.1/", "carries a user name"},
      {"http://127.0.0.1:0/", "bad port"},
      {"http://127.0.0.1:99999/", "bad port"},
      {"http://127.0.0.1:/", "bad port"},
      {"http://127.0.0.1:80a/", "bad port"},
      {"http:///config", "needs a host name"},
      {"http://exa mple.org/", "blank or a control character"},
      {"http://example.org/#top", "fragment"},
      {"http://[::1/", "malformed IPv6"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(parseHttpUrl(text, error));
    EXPECT_NE(error.find("'" + text + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

// Random and mutated inputs must give an answer or a reason, never a crash (the sanitizers watch).
TEST(HttpUrlTest, FuzzedAddressesAndAnswersNeverBreakTheReaders) {
  std::mt19937 random(1234);
  const std::vector<std::string> seeds = {"http://127.0.0.1:8080/config", "https://[::1]:1/x?y",
                                          "{\"enableAds\": false}", "Fri, 31 Dec 2100 23:59:59 GMT", "120"};
  const std::string alphabet = "htps:/[]@?#%0123456789.{}\"\\ ,:-GMTFriDec\x01\xff";
  for (int i = 0; i < 20000; ++i) {
    std::string text = seeds[random() % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default:
          if (at < text.size()) text[at] = c;
          break;
      }
    }
    std::string error;
    auto url = parseHttpUrl(text, error);
    if (url) {
      EXPECT_TRUE(url->scheme == "http" || url->scheme == "https") << text;
      EXPECT_GE(url->port, 1) << text;
      EXPECT_LE(url->port, 65535) << text;
      EXPECT_FALSE(url->host.empty()) << text;
      EXPECT_EQ(url->path.front(), '/') << text;
    } else {
      EXPECT_FALSE(error.empty()) << text;
    }
    const auto now = std::chrono::system_clock::now();
    if (auto until = parseRetryAfter(text, now)) {
      EXPECT_GE(*until, now) << text;
    }
    HttpAnswer answer;
    answer.reached = true;
    answer.status = 200;
    answer.body = text;
    const ConfigAnswer read = readConfigAnswer(answer, 1024, now);
    if (read.kind == ConfigAnswer::Kind::values) {
      EXPECT_TRUE(read.values.is_object()) << text;
    } else {
      EXPECT_FALSE(read.cause.empty()) << text;
    }
  }
}

}  // namespace
}  // namespace nn
