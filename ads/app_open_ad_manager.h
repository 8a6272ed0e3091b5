#pragma once
// The app-open ad: one ad of the primary network, loaded when the network is ready and again after
// each show; shown when the startup screen asks for it (through the facade) and whenever the player
// comes back to the game from another application, unless the game itself sent it away for one of
// its own full-screen ads (AdShowing). While it is on screen the visible banners are hidden and
// their preference keys hold 3; they come back (keys 5) when it closes or fails to show.
//
// Threads: the network answers on a thread of its own. The handlers write their log line there and
// hand everything else (fields, preferences, banners) to the main thread's queue.
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_handler.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "platform/ads/primary_network.h"

namespace nn {

class MainThreadQueue;

class AppOpenAdManager : public Component {
 public:
  /// The primary network's app-open unit id (scene data).
  std::string _adUnitId;
  /// The ads manager, which hides and brings back the banners.
  Ref<AdHandler> handler;
  /// Set by the game's own interstitial and rewarded shows just before they show; read and
  /// cleared when the application comes back.
  bool AdShowing = false;

  /// Seconds a loaded ad stays fresh.
  static constexpr double kFreshSeconds = 4 * 3600;

  /// The app-open manager of the run (the last one created), or null.
  static AppOpenAdManager* Instance();

  /// A loaded ad the network can show, younger than four hours (the ads clock).
  bool IsAdAvailable() const;
  /// Drops any loaded ad and asks the network for a new one.
  void LoadAppOpenAd();
  /// Hides the shown banners and shows the loaded ad; without a showable ad only an error line.
  void ShowAppOpenAd();

  /// The ads clock's moment after which the loaded ad is stale; 0 before the first load.
  double expireTime() const { return _expireTime; }
  /// The loaded ad, or null.
  const std::shared_ptr<adnet::FullScreenAd>& ad() const { return appOpenAd; }

 protected:
  void onCreate() override;
  void onPause(bool paused) override;
  void onDestroy() override;

 private:
  using AdPtr = std::shared_ptr<adnet::FullScreenAd>;

  void onLoaded(std::uint64_t load, AdPtr ad, std::optional<adnet::AdError> error);
  void RegisterEventHandlers(adnet::FullScreenAd& ad);
  void onClosed();
  void onFailedToShow();
  /// The banners that the show hid (keys at 3) back on screen, keys at 5.
  void restoreBanners();
  void retryLater();
  Routine retryLoad(float delay);
  void dropAd();
  /// Runs `work` on the main thread while this component lives; callable from any thread.
  std::function<void(std::function<void(AppOpenAdManager&)>)> poster();

  static constexpr float kFirstRetry = 5, kLastRetry = 60;

  AdPtr appOpenAd;
  double _expireTime = 0;
  std::uint64_t load_ = 0;  // the latest load; older answers are dropped
  float retryDelay_ = kFirstRetry;
  bool retryPending_ = false;
  MainThreadQueue* queue_ = nullptr;
};

}  // namespace nn
