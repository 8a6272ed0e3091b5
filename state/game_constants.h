#pragma once
// The state shared by components and scenes for the whole life of the process.
// Components read and write the fields directly, on the main thread only (the
// remote configuration hands its results to the main thread first). Nothing
// here is saved as a whole: what survives a restart is in the preference store
// under the key names below.
#include <optional>
#include <string>
#include <string_view>

namespace nn {

/// Scheme and host of the app store used by the two store links when NN_STORE_URL is not set: the
/// web address of the store the game ships on. A build for another store sets NN_STORE_URL.
inline constexpr std::string_view kDefaultStoreHost = "https://play.google.com";
/// Environment variable naming the store's scheme and host, e.g. "https://store.example.org".
inline constexpr const char* kStoreHostVariable = "NN_STORE_URL";

/// The level numbers taken from outside the level flow (the --level option, the console): the
/// eleven levels and numbers past them, which set nothing up.
inline constexpr int kLowestLevelNumber = 1;
inline constexpr int kHighestLevelNumber = 1000;

struct GameConstants {
  GameConstants() = delete;

  // The running level.
  /// Level number being played (1 to 11; not clamped, other values set nothing up).
  static inline int activeLevel = 1;
  /// 1 while the main menu runs, 2 in the level selection; nothing reads it.
  static inline int activeScene = 1;
  /// Completions counted towards the rate-us panel; lasts for the process.
  static inline int rateUsCount = 0;
  /// Attacker (0 to 3) of a demon encounter that ends in an attack.
  static inline int activeDemon = 0;

  // Preference keys, the store identifier and the store links; fixed at start-up.
  static const std::string unlockedLevels;
  static const std::string rateUs;
  static const std::string privacy;
  static const std::string packageName;
  /// The store's details page of this app: <store>/store/apps/details?id=<packageName>.
  static const std::string rateUsLink;
  /// The store's developer page: <store>/store/apps/developer?id=Qorvel+Games.
  static const std::string moreAppsLink;

  // Progress of the running level, cleared when a level starts.
  static inline bool isLevelComplete = false;
  static inline bool firstObjectiveCleared = false;
  static inline bool secondObjectiveCleared = false;
  static inline bool isDemonActive = false;
  /// True while the privacy panel is closed (the main menu's back key works only then).
  static inline bool policyPanelOn = false;
  /// Set by the ad facade's consent entry: the small banner is requested once per process.
  static inline bool firstTimeCheck = false;

  // Remote ad switches: true until the remote configuration says otherwise.
  static inline bool enableAds = true;
  static inline bool noInternetCheck = true;
  static inline bool showAdOnPause = true;
  static inline bool showAdBeforeGP = true;
  static inline bool showAdOnLevelComplete = true;
  static inline bool showAdOnLevelFail = true;
  static inline bool enableBanner1 = true;
  static inline bool enableBanner2 = true;

  /// Scheme and host the store links were built with ("https://host[:port]", no trailing slash).
  static const std::string& storeHost();
  /// Why NN_STORE_URL was ignored at start-up, or empty; the app logs it once it has a log.
  static const std::string& storeSettingError();

  /// Restores every writable field to its initial value (tests and the console's reset).
  static void resetForTests();
};

/// Checks a store setting: "http(s)://host[:port]" with an optional trailing slash and nothing
/// after it. Returns the normalised form (lower-case scheme, no slash), or nullopt with `error` set.
std::optional<std::string> parseStoreHost(std::string_view text, std::string& error);

}  // namespace nn
