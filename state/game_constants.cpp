/*
 * Defines the fixed texts of the shared state and builds both store links from a host that the
 * environment may override. storeSetting() reads the variable once, and parseStoreHost() either
 * normalises the value or gives a reason for refusing it. A refused value does not stop start-up:
 * the default host stays in force and the reason is kept for storeSettingError().
 */
#include "state/game_constants.h"

#include <cctype>
#include <cstdlib>

namespace nn {

namespace {

struct StoreSetting {
  std::string host;
  std::string error;
};

bool validHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '.' || host.back() == '.' || host.front() == '-' || host.back() == '-') return false;
  char previous = 0;
  for (char c : host) {
    // The cast keeps bytes above 127 from reaching isalnum as negative numbers, which is undefined
    // behaviour.
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    if (!ok || (c == '.' && previous == '.')) return false;
    previous = c;
  }
  return true;
}

// Read once: the links are built at start-up and never change afterwards.
const StoreSetting& storeSetting() {
  static const StoreSetting setting = [] {
    StoreSetting s{std::string(kDefaultStoreHost), {}};
    const char* value = std::getenv(kStoreHostVariable);
    if (!value) return s;
    std::string error;
    if (auto host = parseStoreHost(value, error))
      s.host = *host;
    else
      s.error = std::string(kStoreHostVariable) + " ignored: " + error + "; the store links use " + s.host;
    return s;
  }();
  return setting;
}

}  // namespace

std::optional<std::string> parseStoreHost(std::string_view text, std::string& error) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view rest;
  std::string scheme;
  for (const char* s : {"https://", "http://"}) {
    if (std::string_view(lower).starts_with(s)) {
      scheme = s;
      // Cut from the original text, so the host keeps its case while the scheme comes out in lower
      // case.
      rest = text.substr(scheme.size());
      break;
    }
  }
  if (scheme.empty()) {
    error = "'" + std::string(text) + "' does not start with https:// or http://";
    return std::nullopt;
  }
  // One slash only: with a second slash or a path, the remainder lands in the host or the port and
  // is refused there.
  if (rest.ends_with('/')) rest.remove_suffix(1);
  std::string_view host = rest, port;
  const auto colon = rest.find(':');
  if (colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  if (!validHostName(host)) {
    error = "'" + std::string(text) + "' needs a host name (letters, digits, '-' and '.') and nothing after it";
    return std::nullopt;
  }
  if (colon != std::string_view::npos) {
    const bool digits =
        !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos;
    // Capping the text at five digits keeps stoi within int. Empty or non-digit text counts as 0,
    // so one range check refuses "", "80a", "0" and "70000" alike.
    const int number = digits ? std::stoi(std::string(port)) : 0;
    if (number < 1 || number > 65535) {
      error = "'" + std::string(text) + "' has a bad port (1 to 65535)";
      return std::nullopt;
    }
  }
  return scheme + std::string(rest);
}

const std::string GameConstants::unlockedLevels = "unlockedLevels";
const std::string GameConstants::rateUs = "rateUs";
const std::string GameConstants::privacy = "privacy";
// Has to stay above rateUsLink: these constants are initialised in the order they are defined, and
// the link copies this text.
const std::string GameConstants::packageName = "com.qorvel.nightnursery";
const std::string GameConstants::rateUsLink =
    storeSetting().host + "/store/apps/details?id=" + GameConstants::packageName;
const std::string GameConstants::moreAppsLink = storeSetting().host + "/store/apps/developer?id=Qorvel+Games";

const std::string& GameConstants::storeHost() { return storeSetting().host; }
const std::string& GameConstants::storeSettingError() { return storeSetting().error; }

// Repeats the header's initial values by hand, so a new writable field needs a line here too. The
// links and the store setting stay as start-up left them.
void GameConstants::resetForTests() {
  activeLevel = 1;
  activeScene = 1;
  rateUsCount = 0;
  activeDemon = 0;
  isLevelComplete = false;
  firstObjectiveCleared = false;
  secondObjectiveCleared = false;
  isDemonActive = false;
  policyPanelOn = false;
  firstTimeCheck = false;
  enableAds = true;
  noInternetCheck = true;
  showAdOnPause = true;
  showAdBeforeGP = true;
  showAdOnLevelComplete = true;
  showAdOnLevelFail = true;
  enableBanner1 = true;
  enableBanner2 = true;
}

}  // namespace nn
