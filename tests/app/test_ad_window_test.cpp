// The test ads in a real window under a virtual X display. The parent runs this program again
// under xvfb-run for the Child case, which puts ads on screen, presses their close control with
// real window events and writes screenshots; the parent reads the pictures back. Needs xvfb-run
// (installed by ./nn setup); skipped only when it is missing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ad_face_support.h"
#include "engine/desktop/desktop_runtime.h"
#include "engine/desktop/pixels.h"

namespace nn::adface {
namespace {

namespace fs = std::filesystem;

const char* kShotsVariable = "NN_TEST_AD_SHOTS";

int runShell(const std::string& command) {
  const int st = std::system(command.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A window on a fixture world with the simulated networks and the test-ad screen, as the game has.
class WindowedAds : public AdFaceTest {
 protected:
  WindowedAds() { installTestAdScreen(world, *ads); }
  void SetUp() override {
    if (!std::getenv(kShotsVariable)) GTEST_SKIP() << "run by TestAdWindow.ACardCoversTheGameAndItsButtonClosesIt";
    std::string error;
    desktop = DesktopRuntime::open({.title = "test ads", .width = 1280, .height = 720, .vsync = false}, error);
    ASSERT_TRUE(desktop) << error;
    desktop->attach(world);
  }
  void TearDown() override {
    if (desktop) desktop->detach();
  }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void shot(const std::string& name) {
    std::string error;
    ASSERT_TRUE(desktop->screenshot(fs::path(std::getenv(kShotsVariable)) / name, error)) << error;
  }
  std::unique_ptr<DesktopRuntime> desktop;
};

TEST_F(WindowedAds, Child) {
  auto inter = showPrimary(adnet::FullScreenKind::Interstitial, "unit-inter-1");
  shot("interstitial.png");
  frames(5);
  // A click on the close control, where the window shows it.
  const OverlayCardLayout l = layoutOverlayCard(desktop->width(), desktop->height());
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button = {SDL_MOUSEBUTTONDOWN,
                  0,
                  0,
                  0,
                  SDL_BUTTON_LEFT,
                  SDL_PRESSED,
                  1,
                  0,
                  static_cast<Sint32>(l.button.center().x),
                  static_cast<Sint32>(desktop->height() - l.button.center().y)};
  push(click);
  frames(2.0 / 60);
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(world.system<OverlayCardHost>().card(), nullptr);

  auto rewarded = showPrimary(adnet::FullScreenKind::Rewarded, "unit-rewarded-1");
  frames(8);
  shot("rewarded.png");
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.type = SDL_KEYDOWN;
  enter.key.state = SDL_PRESSED;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  push(enter);
  frames(2.0 / 60);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(world.applicationPaused());
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

// How many pixels of a rectangle are near `rgb`.
int near(const gfx::PixelImage& img, const Rect& r, int red, int green, int blue) {
  int n = 0;
  for (int y = static_cast<int>(img.height - r.yMax()); y < static_cast<int>(img.height - r.yMin()); ++y)
    for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
      const std::uint8_t* p = img.at(x, y);
      if (std::abs(p[0] - red) < 24 && std::abs(p[1] - green) < 24 && std::abs(p[2] - blue) < 24) ++n;
    }
  return n;
}

TEST(TestAdWindow, ACardCoversTheGameAndItsButtonClosesIt) {
  if (runShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (./nn setup installs it)";
  const fs::path dir = test::freshDataDir("adwindow");
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ") + kShotsVariable + "=" +
                              dir.string() + " xvfb-run -a -s '-screen 0 1280x720x24' " + self.string() +
                              " --gtest_filter=WindowedAds.Child > " + (dir / "child.txt").string() + " 2>&1";
  ASSERT_EQ(runShell(command), 0) << "see " << (dir / "child.txt");
  // Kept for a look: NN_KEEP_TEST_AD_SHOTS=DIR copies the pictures there.
  if (const char* keep = std::getenv("NN_KEEP_TEST_AD_SHOTS"))
    for (const char* name : {"interstitial.png", "rewarded.png"})
      fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);

  const OverlayCardLayout l = layoutOverlayCard(1280, 720);
  for (const char* name : {"interstitial.png", "rewarded.png"}) {
    SCOPED_TRACE(name);
    gfx::PixelImage img;
    std::string error;
    ASSERT_TRUE(gfx::loadPng(dir / name, img, error)) << error;
    ASSERT_EQ(img.width, 1280);
    // Dark all round the card, the card itself, its yellow heading, white lines.
    EXPECT_GT(near(img, {0, 0, 60, 720}, 10, 13, 20), 60 * 700);
    EXPECT_GT(near(img, l.card, 38, 48, 71), 100000);
    EXPECT_GT(near(img, l.heading, 255, 209, 64), 300);
    EXPECT_GT(near(img, l.lines, 235, 237, 245), 500);
  }
  gfx::PixelImage inter, reward;
  std::string error;
  ASSERT_TRUE(gfx::loadPng(dir / "interstitial.png", inter, error) &&
              gfx::loadPng(dir / "rewarded.png", reward, error));
  // The close control greyed during the countdown, lit once the reward is earned, which shows green.
  EXPECT_GT(near(inter, l.button, 71, 74, 84), 5000);
  EXPECT_GT(near(reward, l.button, 56, 133, 242), 5000);
  EXPECT_EQ(near(inter, l.notice, 115, 255, 128), 0);
  EXPECT_GT(near(reward, l.notice, 115, 255, 128), 200);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nn::adface
