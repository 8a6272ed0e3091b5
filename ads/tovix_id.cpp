/*
 * Ties the id record's field names to its members by position, so that a field can be reached by
 * its index.
 */
#include "ads/tovix_id.h"

#include <array>

namespace nn {

namespace {
// The order must match the names in info(): index 3 is IntersitialID in both lists, and a swap
// would put ids in the wrong fields.
constexpr std::array<std::string TOVixID::*, 9> kMembers = {
    &TOVixID::LumexId,       &TOVixID::LumexInterstitialID, &TOVixID::LumexRewardedVideoID,
    &TOVixID::IntersitialID, &TOVixID::smallBannerLowID1,   &TOVixID::smallBannerLowID2,
    &TOVixID::MRECLowID,     &TOVixID::RewardedVideoID,     &TOVixID::RewardedIntID};
}  // namespace

const RecordInfo& RecordTraits<TOVixID>::info() {
  static const RecordInfo info{
      "TOVixID",
      {"LumexId", "LumexInterstitialID", "LumexRewardedVideoID", "IntersitialID", "smallBannerLowID1",
       "smallBannerLowID2", "MRECLowID", "RewardedVideoID", "RewardedIntID"}};
  return info;
}

std::string TOVixID::*RecordTraits<TOVixID>::member(std::size_t index) { return kMembers.at(index); }

}  // namespace nn
