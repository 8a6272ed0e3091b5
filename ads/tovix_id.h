#pragma once
// One set of ad unit ids: the secondary network's game id and placements and the primary
// network's units. Scene configuration, not secrets: a scene holds one set for production and
// one for testing, as a record field {"LumexId": "...", ...}.
#include <cstddef>
#include <string>

#include "engine/core/reflection.h"

namespace nn {

struct TOVixID {
  std::string LumexId;               ///< the secondary network's game id
  std::string LumexInterstitialID;   ///< the secondary network's interstitial placement
  std::string LumexRewardedVideoID;  ///< the secondary network's rewarded-video placement
  std::string IntersitialID;         ///< the primary network's interstitial unit
  std::string smallBannerLowID1;     ///< the primary network's first small banner unit
  std::string smallBannerLowID2;     ///< the primary network's second small banner unit
  std::string MRECLowID;             ///< the primary network's medium rectangle unit
  std::string RewardedVideoID;       ///< the primary network's rewarded-video unit
  std::string RewardedIntID;         ///< the primary network's rewarded-interstitial unit
};

template <>
struct RecordTraits<TOVixID> {
  static const RecordInfo& info();
  static std::string TOVixID::*member(std::size_t index);
};

}  // namespace nn
