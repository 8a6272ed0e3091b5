/*
 * Turns the simulated network's banner records into labelled rectangles in screen pixels and hands
 * them to the HostViewLayer at the end of each frame. bannerViews filters the records, bannerRect
 * places each remaining one and bannerScale sets the size of a point. The list is built afresh
 * from the current records and screen size, so a hidden banner or a resized screen needs no
 * separate update.
 */
#include "app/banner_screen.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/test_ad_screen.h"
#include "engine/core/application.h"
#include "engine/core/world.h"

namespace nn {

namespace {

constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

Vec2 pointsOf(adnet::BannerSize size) { return size == adnet::BannerSize::Standard ? Vec2{320, 50} : Vec2{300, 250}; }

}  // namespace

float bannerScale(int width, int height) {
  // A zero or negative size has no usable logarithm, so the scale falls back to 1.
  if (width <= 0 || height <= 0) return 1;
  // Half way between the width and the height ratio, as the interface's canvases scale.
  const float logW = std::log2(static_cast<float>(width) / kReferenceWidth);
  const float logH = std::log2(static_cast<float>(height) / kReferenceHeight);
  // The mean of the logarithms gives the geometric mean of the ratios: 1920 x 1080 gives 1.5, and
  // 2560 x 720, with ratios 2 and 1, gives about 1.41.
  return std::exp2((logW + logH) / 2);
}

Rect bannerRect(adnet::BannerSize size, adnet::BannerAnchor anchor, int width, int height) {
  const float s = bannerScale(width, height);
  const Vec2 points = pointsOf(size);
  const float w = points.x * s, h = points.y * s;
  const float sw = static_cast<float>(width), sh = static_cast<float>(height);
  const float left = 0, centre = (sw - w) / 2, right = sw - w;
  // The y axis starts at the bottom, so top is the larger value. A standard banner at 1920 x 1080
  // is 480 x 75, with centre at 720 and top at 1005.
  const float bottom = 0, middle = (sh - h) / 2, top = sh - h;
  using A = adnet::BannerAnchor;
  switch (anchor) {
    case A::Top:
      return {centre, top, w, h};
    case A::Bottom:
      return {centre, bottom, w, h};
    case A::TopLeft:
      return {left, top, w, h};
    case A::TopRight:
      return {right, top, w, h};
    case A::BottomLeft:
      return {left, bottom, w, h};
    case A::BottomRight:
      return {right, bottom, w, h};
    case A::Center:
      return {centre, middle, w, h};
  }
  // An anchor outside the cases above is placed as Top.
  return {centre, top, w, h};
}

std::vector<HostView> bannerViews(const std::vector<adnet::BannerRecord>& banners, int width, int height) {
  std::vector<HostView> views;
  const float s = bannerScale(width, height);
  for (const adnet::BannerRecord& b : banners) {
    // An empty view shows nothing on a phone either.
    if (!b.loaded || !b.visible) continue;
    HostView v;
    v.rect = bannerRect(b.size, b.anchor, width, height);
    v.scale = s;
    const std::string network = std::string("Network: ") + adnet::networkName(adnet::Network::Primary);
    if (b.size == adnet::BannerSize::Standard)
      v.lines = {std::string("TEST AD - ") + adFormatTitle(b.format), network + " - Unit: " + b.unit};
    else
      v.lines = {"TEST AD", adFormatTitle(b.format), network, "Unit: " + b.unit, "Simulated: no real ad network"};
    views.push_back(std::move(v));
  }
  return views;
}

BannerScreen::BannerScreen(World& world, adnet::SimulatedAds& ads) : world_(world), ads_(ads) {
  // An existing layer is kept and a missing one added, since onFrameEnd fetches the layer without
  // testing for it.
  if (!world.findSystem<HostViewLayer>()) world.install(std::make_unique<HostViewLayer>());
}

void BannerScreen::onFrameEnd() {
  world_.system<HostViewLayer>().set(
      bannerViews(ads_.banners(), world_.app().screenWidth(), world_.app().screenHeight()));
}

BannerScreen& installBannerScreen(World& world, adnet::SimulatedAds& ads) {
  return world.install(std::make_unique<BannerScreen>(world, ads));
}

}  // namespace nn
