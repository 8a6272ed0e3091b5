#pragma once
// The face of the simulated network's banner views: each view that is on screen with an ad in it
// drawn as a clearly labelled test banner of its real proportions (320 x 50 points for a standard
// banner, 300 x 250 for the medium rectangle; a point is one pixel of the interface's 1280 x 720
// reference, scaled to the screen as the interface is) at its anchor, above the game's interface.
//
// It follows the simulation at the end of every frame into the world's HostViewLayer; headless the
// layer is kept up to date as well and only never drawn.
#include <vector>

#include "engine/core/world_system.h"
#include "engine/ui/host_views.h"
#include "platform/ads/simulated_ads.h"

namespace nn {

class World;

/// Where a banner of `size` at `anchor` sits on a screen of `width` x `height` pixels.
Rect bannerRect(adnet::BannerSize size, adnet::BannerAnchor anchor, int width, int height);
/// Screen pixels per point on a screen of `width` x `height` pixels.
float bannerScale(int width, int height);
/// The views that draw `banners` (those loaded and visible) on a screen of `width` x `height`.
std::vector<HostView> bannerViews(const std::vector<adnet::BannerRecord>& banners, int width, int height);

class BannerScreen : public WorldSystem {
 public:
  /// `world` gets a HostViewLayer if it has none; `ads` must outlive its frames.
  BannerScreen(World& world, adnet::SimulatedAds& ads);

  void onFrameEnd() override;

 private:
  World& world_;
  adnet::SimulatedAds& ads_;
};

/// Installs a BannerScreen into `world` and returns it.
BannerScreen& installBannerScreen(World& world, adnet::SimulatedAds& ads);

}  // namespace nn
