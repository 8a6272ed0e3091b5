// The small and medium banners of the ads manager. Their loading and showing come with the banner
// work; until then no banner is requested or shown and none reports ready.
#include "ads/ads_manager.h"

namespace nn {

bool AdsManager::IsSmallFirstBannerReady() { return false; }
void AdsManager::Load_SmallBanner1() {}
void AdsManager::Show_SmallBanner1() {}
void AdsManager::Hide_SmallBanner1Event() {}
bool AdsManager::IsSecondBannerReady() { return false; }
void AdsManager::Load_SmallBanner2() {}
void AdsManager::Show_SmallBanner2() {}
void AdsManager::Hide_SmallBanner2Event() {}
bool AdsManager::IsMediumBannerReady() { return false; }
void AdsManager::LoadMediumBanner() {}
void AdsManager::ShowMediumBanner(saveADPos) {}
void AdsManager::ShowMediumBanner() {}
void AdsManager::HideMediumBannerEvent() {}

}  // namespace nn
