/*
 * Translates banner anchors to and from their names, resets the slot statuses, and alternates the
 * two rewarded formats through a flag that each show flips.
 */
#include "ads/ad_handler.h"

#include "engine/core/world.h"

namespace nn {

void AdsLoadingStatus::resetForTests() {
  rAdStatus = riAdStatus = iAdStatus = NotLoaded;
  smallBannerStatus = small2ndBannerStatus = mediumBannerStatus = NotLoaded;
}

const EnumInfo& EnumTraits<saveADPos>::info() {
  // The numbers must equal the enum's values, since both lookups cast between them: BottomLeft
  // casts to 4, which finds "BottomLeft".
  static const EnumInfo info{"saveADPos",
                             {{"Top", 0},
                              {"Bottom", 1},
                              {"TopLeft", 2},
                              {"TopRight", 3},
                              {"BottomLeft", 4},
                              {"BottomRight", 5},
                              {"Center", 6}}};
  return info;
}

const char* saveADPosName(saveADPos position) {
  const char* name = EnumTraits<saveADPos>::info().nameOf(static_cast<int>(position));
  // A value outside the table gives an empty string, so the caller never gets null.
  return name ? name : "";
}

std::optional<saveADPos> parseSaveADPos(std::string_view name) {
  if (auto v = EnumTraits<saveADPos>::info().valueOf(name)) return static_cast<saveADPos>(*v);
  return std::nullopt;
}

void AdHandler::ShowRewardedAdsBoth(RewardUserDelegate callback) {
  // Only 0 and 1 show an ad; with another value neither branch runs.
  if (a == 0) {
    ShowRewardedVideo(std::move(callback));
    a = 1;
  } else if (a == 1) {
    ShowRewardedInterstitialAd(std::move(callback));
    a = 0;
  }
}

void AdHandler::ShowRewardVideo() {
  // The reward may come after this component is gone (a scene change during the ad).
  Ref<AdHandler> self(this);
  ShowRewardedAdsBoth([self] {
    if (AdHandler* h = self.get()) h->GiveReward();
  });
}

void AdHandler::GiveReward() { world().log().info("RewardGiven"); }

}  // namespace nn
