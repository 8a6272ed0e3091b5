#pragma once
// The player's word on personalised ads, from the primary network's consent form or the menu's
// privacy panel, whichever answered last. Kept in the preference store so that it holds across
// restarts; until the player has said yes, every ad request asks for non-personalised ads and the
// analytics user property "allow_personalized_ads" reads "false". Main thread.
#include <optional>

#include "platform/ads/ad_types.h"

namespace nn {

class PreferenceStore;

struct AdConsent {
  AdConsent() = delete;

  /// 1: personalised ads allowed; 0: refused; absent: not answered yet.
  static constexpr const char* kKey = "personalizedAds";

  /// The stored answer, none before the first.
  static std::optional<bool> answer(const PreferenceStore& prefs);
  /// True only after a yes.
  static bool personalizedAllowed(const PreferenceStore& prefs);
  /// Stores and saves the answer and sets the user property to match.
  static void record(PreferenceStore& prefs, bool personalized);
  /// A request as the player's answer allows.
  static adnet::AdRequest request(const PreferenceStore& prefs);
  /// "true" or "false", the user property's value for the stored answer.
  static const char* userProperty(const PreferenceStore& prefs);
};

}  // namespace nn
