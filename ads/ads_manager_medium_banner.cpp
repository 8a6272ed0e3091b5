// The medium rectangle: one view, loaded once after start-up and kept hidden, shown while a panel
// or a loading screen covers the game, at bottom-left unless a caller names another anchor. Its
// load request, show call and results are reported to the analytics service.
#include <fmt/format.h>

#include <exception>
#include <utility>

#include "ads/ad_consent.h"
#include "ads/ads_manager.h"
#include "ads/log_helper.h"
#include "ads/logging.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "state/game_constants.h"

namespace nn {

using S = AdsLoadingStatus;

namespace {
constexpr const char* kShownKey = "showMediumBanner";
}  // namespace

bool AdsManager::IsMediumBannerReady() { return isMediumBannerLoaded; }

void AdsManager::LoadMediumBanner() {
  if (isMediumBannerLoaded || S::mediumBannerStatus == S::Loading) return;
  // Offline the request could not go out: it is asked again later, as a failed one is.
  if (!online()) {
    retryLater(kMediumBannerSlot);
    return;
  }
  adnet::PrimaryNetwork* network = primary();
  if (!network) return;
  LogHelper::LogSender(Events::MediumBanner_Load_LowEcpm);
  // A view that never got its ad goes before its replacement, so its events stop with it.
  if (MediumBannerLowEcpm) std::exchange(MediumBannerLowEcpm, nullptr)->destroy();
  MediumBannerLowEcpm =
      network->createBanner({TOVIX_ID.MRECLowID, adnet::BannerSize::MediumRectangle, adnet::BannerAnchor::BottomLeft});
  attachMediumBannerEvents(MediumBannerLowEcpm);
  S::mediumBannerStatus = S::Loading;
  MediumBannerLowEcpm->load(AdConsent::request(world().prefs()));
  // Never on screen before a show call asks for it.
  MediumBannerLowEcpm->hide();
}

void AdsManager::attachMediumBannerEvents(const BannerPtr& view) {
  const std::weak_ptr<adnet::BannerView> weak = view;
  const adnet::BannerView* raw = view.get();
  Poster post = poster();
  adnet::BannerEvents e;
  e.loaded = [weak, raw, post] {
    const BannerPtr v = weak.lock();
    Logging::Log("Banner view loaded an ad with response : " + (v ? v->responseInfo().toString() : ""));
    post([raw](AdsManager& m) { m.onMediumBannerLoaded(raw, true); });
  };
  e.failedToLoad = [raw, post](const adnet::AdError& error) {
    Logging::Log("Banner view failed to load an ad with error : " + error.toString());
    post([raw](AdsManager& m) { m.onMediumBannerLoaded(raw, false); });
  };
  e.paid = [](const adnet::AdValue& value) {
    Logging::Log(fmt::format("Banner view paid {} {}.", value.valueMicros, value.currencyCode));
  };
  e.impression = [] { Logging::Log("Banner view recorded an impression."); };
  e.clicked = [] { Logging::Log("Banner view was clicked."); };
  e.opened = [post] {
    Logging::Log("Banner view full screen content opened.");
    post([](AdsManager&) { LogHelper::LogSender(Events::MediumBanner_Displayed_LowEcpm); });
  };
  e.closed = [post] {
    Logging::Log("Banner view full screen content closed.");
    post([](AdsManager&) { Logging::Log(std::string(kPluginPrefix) + "Tovix:mediumBanner:Closed"); });
  };
  view->setEvents(std::move(e));
}

void AdsManager::onMediumBannerLoaded(const adnet::BannerView* view, bool loaded) {
  // The answer of a view replaced meanwhile says nothing about the current one.
  if (MediumBannerLowEcpm.get() != view) return;
  if (!loaded) {
    S::mediumBannerStatus = S::NotLoaded;
    LogHelper::LogSender(Events::MediumBanner_NoInventory_LowEcpm);
    isMediumBannerLoaded = false;
    retryLater(kMediumBannerSlot);
    return;
  }
  S::mediumBannerStatus = S::Loaded;
  LogHelper::LogSender(Events::MediumBanner_Loaded_LowEcpm);
  isMediumBannerLoaded = true;
  loadSucceeded(kMediumBannerSlot);
  if (mediumBannerShown_) showArrivedAd(*MediumBannerLowEcpm, mediumBannerAnchor_, kShownKey);
}

void AdsManager::ShowMediumBanner() { ShowMediumBanner(saveADPos::BottomLeft); }

void AdsManager::ShowMediumBanner(saveADPos position) {
  try {
    if (!isTovixInitialized || !GameConstants::enableAds) return;
    LogHelper::LogSender(Events::MediumBanner_Show_LowEcpm);
    if (!MediumBannerLowEcpm) return;
    MediumBannerLowEcpm->hide();
    mediumBannerShown_ = true;
    mediumBannerAnchor_ = position;
    // An empty view shows nothing: it goes on screen, and reads shown, once its ad is in.
    if (isMediumBannerLoaded) {
      MediumBannerLowEcpm->show();
      MediumBannerLowEcpm->setAnchor(static_cast<adnet::BannerAnchor>(position));
    }
    world().prefs().setString("AdPosition", saveADPosName(position));
    if (isMediumBannerLoaded) world().prefs().setInt(kShownKey, 5);
  } catch (const std::exception& e) {
    Logging::Log(std::string("Medium Banner Error: ") + e.what());
  }
}

void AdsManager::HideMediumBannerEvent() {
  if (!MediumBannerLowEcpm) return;
  Logging::Log("Tovix:mediumBanner:Hide_M_Ecpm");
  mediumBannerShown_ = false;
  MediumBannerLowEcpm->hide();
  world().prefs().setInt(kShownKey, 1);
}

}  // namespace nn
