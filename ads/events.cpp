/*
 * Translates the members of Events into the names under which the ads module's analytics events
 * are known. Apart from the two start-up events, a name is put together from a fixed prefix, a
 * short code for the ad format, the step in the ad's life and the price tier. The function is a
 * plain lookup without state, so it can be called from any thread and in any order. Some members
 * have no name and give null, which a caller has to expect.
 */
#include "ads/events.h"

namespace nn {

// Returns a string literal, which lives as long as the program and must not be freed. Test the
// result before making a std::string of it, since constructing one from a null pointer is
// undefined. For example, RewardedVideo_Closed_Low_Ecpm gives "Tovix_rAd_Closed_L_Ecpm", while
// RewardedAdReward_L_ECPM gives null.
const char* eventName(Events member) {
  // The cases go by member, not by number, so reordering the enumeration cannot shift a name onto
  // another event. There is no default label, which lets a compiler with switch warnings on point
  // out a new member that has no case yet.
  switch (member) {
    // The two start-up events belong to no ad format, so their names carry neither a format code
    // nor a tier, and no underscore.
    case Events::Initializing: return "TovixInitializing";
    case Events::Initialized: return "TovixInitialized";
    // Interstitials use the code iAd and have seven steps of three tiers each, with H, M and L
    // standing for the High, Medium and Low in the member's name. The spelling of the members
    // varies from line to line, so take the event's name from the literal and do not derive it
    // from the member.
    case Events::LoadInterstitial_High_Ecpm: return "Tovix_iAd_LoadRequest_H_Ecpm";
    case Events::LoadInterstitial_Medium_Ecpm: return "Tovix_iAd_LoadRequest_M_Ecpm";
    case Events::LoadIntersitiatial_Low_Ecpm: return "Tovix_iAd_LoadRequest_L_Ecpm";
    case Events::ShowInterstitial_High_Ecpm: return "Tovix_iAd_ShowCall_H_Ecpm";
    case Events::ShowInterstitial_Medium_Ecpm: return "Tovix_iAd_ShowCall_M_Ecpm";
    case Events::ShowIntersititial_Low_Ecpm: return "Tovix_iAd_ShowCall_L_Ecpm";
    case Events::Interstitial_WillDisplay_High_Ecpm: return "Tovix_iAd_WillDisplay_H_Ecpm";
    case Events::Interstitial_WillDisplay_Medium_Ecpm: return "Tovix_iAd_WillDisplay_M_Ecpm";
    case Events::Interstitial_WillDisplay_Low_Ecpm: return "Tovix_iAd_WillDisplay_L_Ecpm";
    case Events::Interstitial_Displayed_High_Ecpm: return "Tovix_iAd_Displayed_H_Ecpm";
    case Events::Interstilial_Displayed_Medium_Ecpm: return "Tovix_iAd_Displayed_M_Ecpm";
    case Events::Interstital_Displayed_Low_Ecpm: return "Tovix_iAd_Displayed_L_Ecpm";
    // The full-screen formats iAd, rAd and riAd spell this step NoInventery, while the banner
    // formats AB and MB spell it NoInventory. A filter on the collected events has to match each
    // spelling exactly; one search for "NoInventory" finds the banners alone.
    case Events::Interstitial_NoInventory_High_Ecpm: return "Tovix_iAd_NoInventery_H_Ecpm";
    case Events::Interstilial_NoInventory_Medium_Ecpm: return "Tovix_iAd_NoInventery_M_Ecpm";
    case Events::Interstitial_NoInventory_Low_Ecpm: return "Tovix_iAd_NoInventery_L_Ecpm";
    case Events::Interstitial_Closed_High_Ecpm: return "Tovix_iAd_Closed_H_Ecpm";
    case Events::Interstitial_Closed_Medium_Ecpm: return "Tovix_iAd_Closed_M_Ecpm";
    case Events::Interstitial_Closed_Low_Ecpm: return "Tovix_iAd_Closed_L_Ecpm";
    case Events::Interstitial_Loaded_High_Ecpm: return "Tovix_iAd_Loaded_H_Ecpm";
    case Events::Interstitial_Loaded_Medium_Ecpm: return "Tovix_iAd_Loaded_M_Ecpm";
    case Events::Interstitial_Loaded_Low_Ecpm: return "Tovix_iAd_Loaded_L_Ecpm";
    // Small banners use the code AB and have five steps: there is no WillDisplay and no Closed
    // event for a banner. The names do not tell the first small banner from the second.
    case Events::SmallBanner_Load_HighEcpm: return "Tovix_AB_LoadRequest_H_Ecpm";
    case Events::SmallBanner_Load_MediumEcpm: return "Tovix_AB_LoadRequest_M_Ecpm";
    case Events::SmallBanner_Load_LowEcpm: return "Tovix_AB_LoadRequest_L_Ecpm";
    case Events::SmallBanner_Show_HighEcpm: return "Tovix_AB_ShowCall_H_Ecpm";
    case Events::SmallBanner_Show_MediumEcpm: return "Tovix_AB_ShowCall_M_Ecpm";
    case Events::SmallBanner_Show_LowEcpm: return "Tovix_AB_ShowCall_L_Ecpm";
    case Events::SmallBanner_Loaded_HighEcpm: return "Tovix_AB_Loaded_H_Ecpm";
    case Events::SmallBannner_Loaded_MediumEcpm: return "Tovix_AB_Loaded_M_Ecpm";
    case Events::SmallBanner_Loaded_LowEcpm: return "Tovix_AB_Loaded_L_Ecpm";
    case Events::SmallBanner_Displayed_HighEcpm: return "Tovix_AB_Displayed_H_Ecpm";
    case Events::SmallBanner_Displayed_MediumEcpm: return "Tovix_AB_Displayed_M_Ecpm";
    case Events::SmallBanner_Displayed_LowEcpm: return "Tovix_AB_Displayed_L_Ecpm";
    case Events::SmallBanner_NoInventory_HighEcpm: return "Tovix_AB_NoInventory_H_Ecpm";
    case Events::SmallBanner_NoInventory_MediumEcpm: return "Tovix_AB_NoInventory_M_Ecpm";
    case Events::SmallBanner_NoInventory_LowEcpm: return "Tovix_AB_NoInventory_L_Ecpm";
    // Medium banners repeat the five steps of the small ones under the code MB, so the two sets
    // differ in nothing but that code.
    case Events::MediumBanner_Load_HighEcpm: return "Tovix_MB_LoadRequest_H_Ecpm";
    case Events::MediumBanner_Load_MediumEcpm: return "Tovix_MB_LoadRequest_M_Ecpm";
    case Events::MediumBanner_Load_LowEcpm: return "Tovix_MB_LoadRequest_L_Ecpm";
    case Events::MediumBanner_Show_HighEcpm: return "Tovix_MB_ShowCall_H_Ecpm";
    case Events::MediumBanner_Show_MediumEcpm: return "Tovix_MB_ShowCall_M_Ecpm";
    case Events::MediumBanner_Show_LowEcpm: return "Tovix_MB_ShowCall_L_Ecpm";
    case Events::MediumBanner_Loaded_HighEcpm: return "Tovix_MB_Loaded_H_Ecpm";
    case Events::MediumBanner_Loaded_MediumEcpm: return "Tovix_MB_Loaded_M_Ecpm";
    case Events::MediumBanner_Loaded_LowEcpm: return "Tovix_MB_Loaded_L_Ecpm";
    case Events::MediumBanner_Displayed_HighEcpm: return "Tovix_MB_Displayed_H_Ecpm";
    case Events::MediumBanner_Displayed_MediumEcpm: return "Tovix_MB_Displayed_M_Ecpm";
    case Events::MediumBanner_Displayed_LowEcpm: return "Tovix_MB_Displayed_L_Ecpm";
    case Events::MediumBanner_NoInventory_HighEcpm: return "Tovix_MB_NoInventory_H_Ecpm";
    case Events::MediumBanner_NoInventory_MediumEcpm: return "Tovix_MB_NoInventory_M_Ecpm";
    case Events::MediumBanner_NoInventory_LowEcpm: return "Tovix_MB_NoInventory_L_Ecpm";
    // Rewarded videos go through the same seven steps as interstitials, under the code rAd, and
    // have a reward step besides.
    case Events::LoadRewardedVideo_High_Ecpm: return "Tovix_rAd_LoadRequest_H_Ecpm";
    case Events::LoadRewardedVideo_Medium_Ecpm: return "Tovix_rAd_LoadRequest_M_Ecpm";
    case Events::LoadRewardedVideo_Low_Ecpm: return "Tovix_rAd_LoadRequest_L_Ecpm";
    case Events::ShowRewardedVideo_High_Ecpm: return "Tovix_rAd_ShowCall_H_Ecpm";
    case Events::ShowRewardedVideo_Medium_Ecpm: return "Tovix_rAd_ShowCall_M_Ecpm";
    case Events::ShowRewardedVideo_Low_Ecpm: return "Tovix_rAd_ShowCall_L_Ecpm";
    case Events::RewardedVideo_WillDisplay_High_Ecpm: return "Tovix_rAd_WillDisplay_H_Ecpm";
    case Events::RewardedVideo_WillDisplay_Medium_Ecpm: return "Tovix_rAd_WillDisplay_M_Ecpm";
    case Events::RewardedVideo_WillDisplay_Low_Ecpm: return "Tovix_rAd_WillDisplay_L_Ecpm";
    case Events::RewardedVideo_Displayed_High_Ecpm: return "Tovix_rAd_Displayed_H_Ecpm";
    case Events::RewardedVideo_Displayed_Medium_Ecpm: return "Tovix_rAd_Displayed_M_Ecpm";
    case Events::RewardedVideo_Displayed_Low_Ecpm: return "Tovix_rAd_Displayed_L_Ecpm";
    case Events::RewardedVideo_NoInventory_High_Ecpm: return "Tovix_rAd_NoInventery_H_Ecpm";
    case Events::RewardedVideo_NoInventory_Medium_Ecpm: return "Tovix_rAd_NoInventery_M_Ecpm";
    case Events::RewardedVideo_NoInventory_Low_Ecpm: return "Tovix_rAd_NoInventery_L_Ecpm";
    case Events::RewardedVideo_Closed_High_Ecpm: return "Tovix_rAd_Closed_H_Ecpm";
    case Events::RewardedVideo_Closed_Medium_Ecpm: return "Tovix_rAd_Closed_M_Ecpm";
    case Events::RewardedVideo_Closed_Low_Ecpm: return "Tovix_rAd_Closed_L_Ecpm";
    case Events::RewardedVideo_Loaded_High_Ecpm: return "Tovix_rAd_Loaded_H_Ecpm";
    case Events::RewardedVideo_Loaded_Medium_Ecpm: return "Tovix_rAd_Loaded_M_Ecpm";
    case Events::RewardedVideo_Loaded_Low_Ecpm: return "Tovix_rAd_Loaded_L_Ecpm";
    // Earning a reward has no event name in any tier. The cases are still written out, so the
    // switch covers these members; their null is the same answer that a value outside the
    // enumeration gets, and a caller cannot tell the two apart.
    case Events::RewardedAdReward_H_ECPM: return nullptr;
    case Events::RewardedAdReward_M_ECPM: return nullptr;
    case Events::RewardedAdReward_L_ECPM: return nullptr;
    // Rewarded interstitials use the code riAd, one letter away from rAd, so a search for "rAd"
    // does not find them. They have no Loaded and no WillDisplay event.
    case Events::LoadRewardedInterstitialAd_H_ECPM: return "Tovix_riAd_LoadRequest_H_Ecpm";
    case Events::LoadRewardedInterstitialAd_M_ECPM: return "Tovix_riAd_LoadRequest_M_Ecpm";
    case Events::LoadRewardedInterstitialAd_L_ECPM: return "Tovix_riAd_LoadRequest_L_Ecpm";
    case Events::ShowRewardedInterstitialAd_H_ECPM: return "Tovix_riAd_ShowCall_H_Ecpm";
    case Events::ShowRewardedInterstitialAd_M_ECPM: return "Tovix_riAd_ShowCall_M_Ecpm";
    case Events::ShowRewardedInterstitialAd_L_ECPM: return "Tovix_riAd_ShowCall_L_Ecpm";
    case Events::RewardedInterstitialNoInventory_H_ECPM: return "Tovix_riAd_NoInventery_H_Ecpm";
    case Events::RewardedInterstitialNoInventory_M_ECPM: return "Tovix_riAd_NoInventery_M_Ecpm";
    case Events::RewardedInterstitialNoInventory_L_ECPM: return "Tovix_riAd_NoInventery_L_Ecpm";
    // From here the members are grouped by tier instead of by step: displayed, closed and reward
    // for H, then for M, then for L. Take care when adding a step, as it needs a case in each of
    // the three groups.
    case Events::RewardedInterstitialAdDisplayed_H_ECPM: return "Tovix_riAd_Displayed_H_Ecpm";
    case Events::RewardedInterstitialAdClosed_H_ECPM: return "Tovix_riAd_Closed_H_Ecpm";
    case Events::RewardedInterstitialAdReward_H_ECPM: return nullptr;
    case Events::RewardedInterstitialAdDisplayed_M_ECPM: return "Tovix_riAd_Displayed_M_Ecpm";
    case Events::RewardedInterstitialAdClosed_M_ECPM: return "Tovix_riAd_Closed_M_Ecpm";
    case Events::RewardedInterstitialAdReward_M_ECPM: return nullptr;
    case Events::RewardedInterstitialAdDisplayed_L_ECPM: return "Tovix_riAd_Displayed_L_Ecpm";
    case Events::RewardedInterstitialAdClosed_L_ECPM: return "Tovix_riAd_Closed_L_Ecpm";
    case Events::RewardedInterstitialAdReward_L_ECPM: return nullptr;
  }
  return nullptr;  // a value outside the enumeration
}

}  // namespace nn
