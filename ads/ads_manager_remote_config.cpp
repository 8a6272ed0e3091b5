// The ads manager's start of the analytics and remote-configuration service: dependency check,
// defaults, one fetch per run, activation and the copy of the eight switches.
//
// The service ends its tasks on threads of its own. Whatever runs there touches only the service
// and the log; everything that writes the manager or the game state goes to the main thread.
#include <chrono>

#include "ads/ad_consent.h"
#include "ads/ads_manager.h"
#include "ads/ads_manager_internal.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "platform/analytics/config_answer.h"
#include "state/game_constants.h"
#include "state/remote_switches.h"

namespace nn {

using adsinternal::debugLine;
using adsinternal::dependencyCheckName;
using adsinternal::kCindralDependencyError;

namespace adsinternal {

std::string dependencyCheckName(const Task<DependencyStatus>& check) {
  // The check never faults; a check the service dropped is named by how it ended.
  return check.isCompleted() ? dependencyStatusName(check.result()) : taskStatusName(check.status());
}

}  // namespace adsinternal

void AdsManager::InitializeCindral() {
  AnalyticsService& service = analyticsService();
  // Read here: the preference store and the log's owner belong to the main thread.
  const std::string personalized = AdConsent::userProperty(world().prefs());
  Log* log = &world().log();
  Poster post = poster();
  service.checkAndFixDependencies().continueWith([&service, post, personalized, log](const Task<DependencyStatus>& t) {
    if (!t.isCompleted() || t.result() != DependencyStatus::available) {
      log->error(kCindralDependencyError + dependencyCheckName(t));
      return;
    }
    post([app = service.defaultApp()](AdsManager& m) { m.app = app; });
    service.setUserProperty("allow_personalized_ads", personalized);
    service.setAnalyticsCollectionEnabled(true);
    registerDefaults(service, post);
  });
}

void AdsManager::InitializeRemoteConfig() { registerDefaults(analyticsService(), poster()); }

void AdsManager::registerDefaults(AnalyticsService& service, Poster post) {
  if (!post.queue) return;
  service.remoteConfig()
      .setDefaults(remoteSwitchDefaults())
      .continueWithOnMainThread(*post.queue, [self = post.self](const Task<void>& t) {
        AdsManager* m = self.get();
        if (!m) return;
        if (!t.isCompleted()) {
          GameConstants::enableAds = true;
          return;
        }
        debugLine(m->world(), "RemoteConfig configured and ready!");
        m->isCindralInitialized = true;
        m->FetchDataAsync();
      });
}

Task<void> AdsManager::FetchDataAsync() {
  debugLine(world(), "Fetching data...");
  // Zero: every run asks the server, never a cached answer.
  return analyticsService()
      .remoteConfig()
      .fetch(std::chrono::milliseconds(0))
      .continueWithOnMainThread(*queue_, [self = Ref<AdsManager>(this)](const Task<void>& t) {
        if (AdsManager* m = self.get()) m->FetchComplete(t);
      });
}

void AdsManager::FetchComplete(const Task<void>& fetch) {
  if (fetch.isCancelled()) {
    debugLine(world(), "Fetch canceled.");
    GameConstants::enableAds = true;
  } else if (fetch.isFaulted()) {
    debugLine(world(), "Fetch encountered an error.");
    GameConstants::enableAds = true;
  } else {
    debugLine(world(), "Fetch completed successfully!");
  }
  RemoteConfig& config = analyticsService().remoteConfig();
  const ConfigInfo info = config.info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::success:
      // Whether activation changed anything does not matter: the values are copied either way.
      config.activate().continueWithOnMainThread(
          *queue_, [self = Ref<AdsManager>(this), time = info.lastFetchTime](const Task<bool>&) {
            AdsManager* m = self.get();
            if (!m) return;
            debugLine(m->world(), "Remote data loaded and ready (last fetch time " + dateTimeText(time) + ").");
            m->DisplayData();
          });
      break;
    case LastFetchStatus::failure:
      switch (info.lastFetchFailureReason) {
        case FetchFailureReason::throttled:
          debugLine(world(), "Fetch throttled until " + dateTimeText(info.throttledUntil));
          break;
        case FetchFailureReason::error:
          debugLine(world(), "Fetch failed for unknown reason");
          break;
        case FetchFailureReason::invalid:
          break;
      }
      break;
    case LastFetchStatus::pending:
      debugLine(world(), "Latest Fetch call still pending.");
      break;
  }
}

void AdsManager::DisplayData() { copyRemoteSwitches(analyticsService().remoteConfig()); }

}  // namespace nn
