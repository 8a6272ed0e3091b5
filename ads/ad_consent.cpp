/*
 * Keeps the consent answer as one stored integer and derives the rest from it: a missing answer
 * folds into no, and both the request flag and the property text follow that result.
 */
#include "ads/ad_consent.h"

#include "engine/core/prefs.h"
#include "platform/analytics/analytics_service.h"

namespace nn {

std::optional<bool> AdConsent::answer(const PreferenceStore& prefs) {
  if (!prefs.hasKey(kKey)) return std::nullopt;
  // Any stored value other than 1 reads as a refusal.
  return prefs.getInt(kKey, 0) == 1;
}

bool AdConsent::personalizedAllowed(const PreferenceStore& prefs) { return answer(prefs).value_or(false); }

void AdConsent::record(PreferenceStore& prefs, bool personalized) {
  prefs.setInt(kKey, personalized ? 1 : 0);
  prefs.save();
  analyticsService().setUserProperty("allow_personalized_ads", personalized ? "true" : "false");
}

adnet::AdRequest AdConsent::request(const PreferenceStore& prefs) {
  adnet::AdRequest r;
  r.nonPersonalized = !personalizedAllowed(prefs);
  return r;
}

const char* AdConsent::userProperty(const PreferenceStore& prefs) {
  return personalizedAllowed(prefs) ? "true" : "false";
}

}  // namespace nn
