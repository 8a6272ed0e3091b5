// The names of the networks' enumerations, as log lines and the console write them.
#include <array>

#include "platform/ads/consent_service.h"
#include "platform/ads/name_table.h"
#include "platform/ads/secondary_network.h"

namespace nn::adnet {

namespace {
// Also the words parseAdsConfig accepts for "consent", by index: "notrequired" at 2 becomes
// ConsentStatus::NotRequired. Reordering changes how configurations are read.
constexpr std::array<const char*, 4> kConsentNames = {"unknown", "required", "notrequired", "obtained"};
constexpr std::array<const char*, 2> kInitErrorNames = {"INTERNAL_ERROR", "INVALID_ARGUMENT"};
constexpr std::array<const char*, 5> kLoadErrorNames = {"INITIALIZE_FAILED", "INTERNAL_ERROR", "INVALID_ARGUMENT",
                                                        "NO_FILL", "TIMEOUT"};
// Follows SecondaryShowError, not the order of the load table: "INTERNAL_ERROR" is at 6 here but
// at 1 there, so entries cannot be copied across by position.
constexpr std::array<const char*, 8> kShowErrorNames = {"NOT_INITIALIZED",  "NOT_READY",     "VIDEO_PLAYER_ERROR",
                                                        "INVALID_ARGUMENT", "NO_CONNECTION", "ALREADY_SHOWING",
                                                        "INTERNAL_ERROR",   "TIMEOUT"};
constexpr std::array<const char*, 3> kCompletionNames = {"COMPLETED", "SKIPPED", "UNKNOWN"};
}  // namespace

const char* consentStatusName(ConsentStatus s) { return detail::nameIn(kConsentNames, s); }
// The match is exact and case-sensitive, so "Required" finds nothing.
std::optional<ConsentStatus> consentStatusFromName(std::string_view name) {
  return detail::valueIn<ConsentStatus>(kConsentNames, name);
}
// The argument's enum type picks the table: value 1 reads "INVALID_ARGUMENT" for initialisation,
// "INTERNAL_ERROR" for a load and "NOT_READY" for a show.
const char* errorName(SecondaryInitError e) { return detail::nameIn(kInitErrorNames, e); }
const char* errorName(SecondaryLoadError e) { return detail::nameIn(kLoadErrorNames, e); }
const char* errorName(SecondaryShowError e) { return detail::nameIn(kShowErrorNames, e); }
const char* completionName(CompletionState s) { return detail::nameIn(kCompletionNames, s); }

}  // namespace nn::adnet
