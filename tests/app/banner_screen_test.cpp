// The banners as the window draws them: their proportions and anchors on screens of any size, and,
// on the game's real scenes at the window sizes people use, never over a control the player needs
// or the objective list.
#include "app/banner_screen.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "game/ads/banner_support.h"

namespace nn::adscene {
namespace {

using adnet::BannerAnchor;
using adnet::BannerSize;

// Two plain tests hand bannerRect and bannerViews a screen size and compare the rectangles and
// text that come back with worked values. The scene test then drives the real game from the main
// menu through a level to both of its endings, calling expectClearAt at each stop. That helper
// checks the views held by HostViewLayer against the controls with overlap, whose strict
// comparisons let rectangles share an edge: a control starting at x 320 is clear of a banner
// ending there.
bool overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST(BannerLayout, EachBannerKeepsItsProportionsAtItsAnchorScaledAsTheInterfaceIs) {
  struct Case {
    BannerSize size;
    BannerAnchor anchor;
    int width, height;
    Rect rect;
  };
  // The width ratio is 800 / 1280 = 0.625 and the height ratio 600 / 720 = 0.8333; the scale is
  // their geometric mean, sqrt(0.625 * 0.8333) = 0.72169, not the plain average 0.729.
  const float s = 0.72168783f;  // 800 x 600 against 1280 x 720, half way between the ratios
  // Here y counts up from the bottom edge, so a top banner 50 high on a 720 screen starts at 670.
  // At 2560 x 1440 the scale is 2: the rectangle grows to 600 x 500 and its corner is at 2560 -
  // 600 = 1960 and 1440 - 500 = 940.
  const std::vector<Case> cases = {
      {BannerSize::Standard, BannerAnchor::Top, 1280, 720, {480, 670, 320, 50}},
      {BannerSize::Standard, BannerAnchor::Bottom, 1280, 720, {480, 0, 320, 50}},
      {BannerSize::Standard, BannerAnchor::TopLeft, 1280, 720, {0, 670, 320, 50}},
      {BannerSize::Standard, BannerAnchor::TopRight, 1280, 720, {960, 670, 320, 50}},
      {BannerSize::Standard, BannerAnchor::BottomLeft, 1280, 720, {0, 0, 320, 50}},
      {BannerSize::Standard, BannerAnchor::BottomRight, 1280, 720, {960, 0, 320, 50}},
      {BannerSize::Standard, BannerAnchor::Center, 1280, 720, {480, 335, 320, 50}},
      {BannerSize::MediumRectangle, BannerAnchor::BottomLeft, 1280, 720, {0, 0, 300, 250}},
      {BannerSize::MediumRectangle, BannerAnchor::TopRight, 2560, 1440, {1960, 940, 600, 500}},
      {BannerSize::Standard, BannerAnchor::Bottom, 800, 600, {400 - 160 * s, 0, 320 * s, 50 * s}},
      {BannerSize::MediumRectangle, BannerAnchor::Center, 800, 600, {400 - 150 * s, 300 - 125 * s, 300 * s, 250 * s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adnet::bannerSizeName(c.size)) + " " + adnet::anchorName(c.anchor) + " " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    const Rect r = bannerRect(c.size, c.anchor, c.width, c.height);
    EXPECT_NEAR(r.x, c.rect.x, 0.01);
    EXPECT_NEAR(r.y, c.rect.y, 0.01);
    EXPECT_NEAR(r.width, c.rect.width, 0.01);
    EXPECT_NEAR(r.height, c.rect.height, 0.01);
  }
}

TEST(BannerLayout, OnlyBannersOnScreenWithAnAdAreDrawnAndEachSaysWhatItIs) {
  // The second and third records each have one of the two flags off, so each condition is shown to
  // be enough on its own to leave a banner out.
  const std::vector<adnet::BannerRecord> banners = {
      {adnet::Format::Banner1, "unit-1", BannerSize::Standard, BannerAnchor::BottomLeft, true, true},
      {adnet::Format::Banner2, "unit-2", BannerSize::Standard, BannerAnchor::Bottom, false, true},
      {adnet::Format::Mrec, "unit-m", BannerSize::MediumRectangle, BannerAnchor::TopRight, true, false},
      {adnet::Format::Mrec, "unit-m2", BannerSize::MediumRectangle, BannerAnchor::Center, true, true},
  };
  const std::vector<HostView> views = bannerViews(banners, 1280, 720);
  // Fatal, because the checks below index both views.
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].lines, (std::vector<std::string>{"TEST AD - Banner 1", "Network: primary - Unit: unit-1"}));
  EXPECT_EQ(views[0].rect, (Rect{0, 0, 320, 50}));
  EXPECT_EQ(views[1].lines.at(0), "TEST AD");
  EXPECT_EQ(views[1].lines.at(1), "Medium rectangle");
  EXPECT_EQ(views[1].lines.at(3), "Unit: unit-m2");
  // Centred: (1280 - 300) / 2 = 490 and (720 - 250) / 2 = 235.
  EXPECT_EQ(views[1].rect, (Rect{490, 235, 300, 250}));
}

class BannerScreenOnScenes : public BannerTest {
 protected:
  /// At each screen size: every drawn banner is clear of every control the player can press and of
  /// the objective list.
  void expectClearAt(const std::string& where) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
      SCOPED_TRACE(where + " at " + std::to_string(w) + "x" + std::to_string(h));
      world->app().setScreenSize(w, h);
      // The game steps once at the new size before the views and control rectangles are read, so
      // both sides are compared for the same screen.
      ok("step");
      const std::vector<HostView>& drawn = world->system<HostViewLayer>().views();
      // With no banner drawn the loops below would compare nothing and pass.
      EXPECT_FALSE(drawn.empty());
      std::vector<std::pair<std::string, Rect>> controls;
      // The controls a finger reaches: those on top at their middle (not under a loading screen).
      for (Component* c : world->findComponents(World::typeOf<Button>())) {
        const Rect r = rectOf(c->object());
        const std::vector<Button*> under = world->ui().hitTest(r.center());
        if (!under.empty() && under.front() == c) controls.push_back({c->object().path(), r});
      }
      // The list is not found through the Button search, so it is looked up by path, and it counts
      // only in scenes that have it and while it is active.
      if (GameObject* list = world->find("Canvas/HUD/ObjectiveBox"); list && list->activeInHierarchy())
        controls.push_back({list->path(), rectOf(*list)});
      for (const HostView& v : drawn)
        for (const auto& [path, rect] : controls)
          EXPECT_FALSE(overlap(v.rect, rect)) << v.lines.at(0) << " covers " << path;
    }
    // The caller's next taps and waits go on at the size the walk started with.
    world->app().setScreenSize(1280, 720);
  }
};

TEST_F(BannerScreenOnScenes, DrawnBannersNeverCoverAControlOrTheObjectiveList) {
  startAds();
  installBannerScreen(*world, ads());
  ok("setpref unlockedLevels 11");
  ok("setpref opt.calibrated 1");  // the first-start screen would hide the menu's buttons
  toMainMenuBanners();
  expectClearAt("main menu");
  ok("click Canvas/PlayButton");
  wait(3.1);
  expectClearAt("level selection");
  ok("click Canvas/Levels/Level2");
  // A single step leaves the loading screen up for the check; the longer wait after it lets the
  // level come in.
  ok("step");
  expectClearAt("loading screen");
  wait(3.1);
  if (!onScreen().empty()) leaveAd(false);
  ok("step");
  expectClearAt("objective panel");
  tap("Canvas/ObjectivePanel/Window/CloseButton");
  expectClearAt("play");
  tap("Canvas/HUD/PauseButton");
  wait(0.55);
  if (!onScreen().empty()) leaveAd(false);
  expectClearAt("pause panel");
  tap("Canvas/PausePanel/Window/ResumeButton");
  // Both endings are called in the same run, one after the other, without starting the level again
  // between them.
  for (const char* end : {"LevelComplete", "GameOver"}) {
    ok(std::string("call GamePlayManager.") + end);
    wait(0.55);
    if (!onScreen().empty()) leaveAd(false);
    expectClearAt(end);
  }
}

}  // namespace
}  // namespace nn::adscene
