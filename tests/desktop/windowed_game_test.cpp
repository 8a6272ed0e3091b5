// The windowed game under a virtual X display: a scripted level 3 run, read back from its
// screenshot. Needs xvfb-run (installed by ./nn setup); skipped only when it is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/desktop/pixels.h"
#include "support/fixture_world.h"

namespace nn {
namespace {

namespace fs = std::filesystem;

struct ShellRun {
  int status = -1;
  std::string out;
};

ShellRun runShell(const std::string& command) {
  ShellRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool haveXvfb() {
  return runShell("command -v xvfb-run >/dev/null 2>&1 && echo yes").out.find("yes") != std::string::npos;
}

// The child is built with the sanitizers too; the GL and D-Bus libraries keep allocations to the
// end of the process, which the leak checker would report as the game's.
const char* kChildEnv = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ";

class WindowedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (./nn setup installs it)";
    dir = test::freshDataDir("desktop");
    // The player left the window filling the 1280 x 720 screen, so the pictures have that size.
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json")
        << R"({"version":1,"entries":{"windowX":0,"windowY":0,"windowWidth":1280,"windowHeight":720}})";
  }
  // An empty script plays without one (the window runs until --frames or a quit).
  ShellRun play(const std::string& args, const std::string& script) {
    const fs::path scriptFile = dir / "script.txt";
    std::ofstream(scriptFile) << script;
    std::ostringstream cmd;
    cmd << kChildEnv << "xvfb-run -a -s '-screen 0 1280x720x24' " << NN_GAME_BINARY << " --data-dir " << (dir / "data")
        << (script.empty() ? std::string() : " --script " + scriptFile.string()) << " " << args << " 2>"
        << (dir / "stderr.txt");
    return runShell(cmd.str());
  }
  std::string stderrText() {
    std::ifstream in(dir / "stderr.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
};

struct Band {
  int top, bottom, brightest;
};

// Rows of neutral-coloured text pixels in a region, grouped into lines of text.
std::vector<Band> textBands(const gfx::PixelImage& img, int x0, int y0, int x1, int y1) {
  std::vector<Band> bands;
  bool open = false;
  for (int y = y0; y < y1; ++y) {
    int count = 0, brightest = 0;
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = img.at(x, y);
      const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
      if (lo > 30 && hi - lo < 24) ++count, brightest = std::max(brightest, hi);
    }
    if (count >= 3) {
      if (!open) bands.push_back({y, y, 0});
      open = true;
      bands.back().bottom = y;
      bands.back().brightest = std::max(bands.back().brightest, brightest);
    } else {
      open = false;
    }
  }
  // Specks of the room behind are not lines of text.
  std::erase_if(bands, [](const Band& b) { return b.bottom - b.top < 6; });
  return bands;
}

TEST_F(WindowedGame, LevelThreePickUpShowsTheNewObjectiveInTheHud) {
  const fs::path shot = dir / "frame.png";
  // The level sets itself up over its first moments; the pick-up comes after.
  ShellRun r = play("--level 3",
                    "wait 1\n"
                    "click Canvas/ObjectivePanel/Window/CloseButton\n"
                    "teleport @GamePlayManager.baby\n"
                    "press Fire1\n"
                    "wait 1\n"
                    "get @GamePlayManager.objText\n"
                    "screenshot " +
                        shot.string() +
                        "\n"
                        "quit\n");
  ASSERT_EQ(r.status, 0) << r.out << stderrText();
  EXPECT_NE(r.out.find("<color=grey>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"width\":1280"), std::string::npos) << r.out;

  gfx::PixelImage img;
  std::string error;
  ASSERT_TRUE(gfx::loadPng(shot, img, error)) << error;
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);

  // Neither black nor one colour: a lit room behind an interface.
  std::set<std::uint32_t> colours;
  double sum = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    colours.insert(img.rgba[i] | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16);
    sum += img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2];
  }
  EXPECT_GT(colours.size(), 500u);
  EXPECT_GT(sum / (static_cast<double>(img.width) * img.height * 3), 4.0);

  // The HUD's objective list sits in the top-left corner: the old, greyed line above the new one,
  // which is drawn brighter.
  auto bands = textBands(img, 24, 24, 584, 244);
  std::string seen;
  for (const Band& b : bands)
    seen +=
        " [" + std::to_string(b.top) + ".." + std::to_string(b.bottom) + " max " + std::to_string(b.brightest) + "]";
  ASSERT_GE(bands.size(), 2u) << seen;
  EXPECT_LT(bands[0].bottom, bands[1].top);
  EXPECT_GT(bands[1].brightest, bands[0].brightest + 25) << seen;
}

TEST_F(WindowedGame, ALongObjectiveListShowsItsNewestLineInsideItsBox) {
  const fs::path shot = dir / "frame.png";
  // In level 7 the nursery door slams when the player reaches it; every press on it then adds
  // "Door is Locked! Find The Key!" to the list.
  std::string script =
      "wait 1\n"
      "click Canvas/ObjectivePanel/Window/CloseButton\n"
      "walk @LevelManager.lvl6BedRoomDoor 1.2\n"
      "aim @LevelManager.lvl6BedRoomDoor\n";
  for (int i = 0; i < 40; ++i) script += "press Fire1\n";
  script += "get @GamePlayManager.objText\nscreenshot " + shot.string() + "\nquit\n";
  ShellRun r = play("--level 7", script);
  ASSERT_EQ(r.status, 0) << r.out << stderrText();
  std::string::size_type locked = 0;
  int presses = 0;
  while ((locked = r.out.find("Door is Locked!", locked + 1)) != std::string::npos) ++presses;
  EXPECT_EQ(presses, 40) << r.out;

  gfx::PixelImage img;
  std::string error;
  ASSERT_TRUE(gfx::loadPng(shot, img, error)) << error;
  // The box spans 24..584 across and 24..324 down. Greyed lines fill it, and the last of them,
  // drawn brighter, is the newest: it shows inside the box rather than somewhere below the screen.
  auto bands = textBands(img, 24, 24, 584, 324);
  std::string seen;
  for (const Band& b : bands)
    seen +=
        " [" + std::to_string(b.top) + ".." + std::to_string(b.bottom) + " max " + std::to_string(b.brightest) + "]";
  ASSERT_GE(bands.size(), 8u) << seen;
  const Band& newest = bands.back();
  EXPECT_LT(newest.bottom, 324) << seen;
  for (size_t i = 0; i + 1 < bands.size(); ++i) EXPECT_GT(newest.brightest, bands[i].brightest + 25) << seen;
}

// The brightness setting goes through its own pass before the picture is stretched onto the
// window; at 100% that pass is skipped. The same view at 200% must come out lifted, not black.
TEST_F(WindowedGame, RaisedBrightnessLiftsTheSceneItDraws) {
  auto meanOfView = [this](int brightness) {
    std::ofstream(dir / "data" / "prefs.json")
        << R"({"version":1,"entries":{"windowX":0,"windowY":0,"windowWidth":1280,"windowHeight":720,)"
        << R"("opt.brightness":)" << brightness << "}}";
    const fs::path shot = dir / ("frame" + std::to_string(brightness) + ".png");
    ShellRun r = play("--level 3", "wait 1\nclick Canvas/ObjectivePanel/Window/CloseButton\nwait 0.5\nscreenshot " +
                                       shot.string() + "\nquit\n");
    EXPECT_EQ(r.status, 0) << r.out << stderrText();
    gfx::PixelImage img;
    std::string error;
    EXPECT_TRUE(gfx::loadPng(shot, img, error)) << error;
    // The middle of the view, clear of the objective line, the pause button and the banners.
    double sum = 0;
    int n = 0;
    for (int y = 150; y < std::min(img.height, 560); ++y)
      for (int x = 100; x < std::min(img.width, 1180); ++x, ++n) {
        const std::uint8_t* p = img.at(x, y);
        sum += p[0] + p[1] + p[2];
      }
    return n ? sum / (3.0 * n) : 0.0;
  };
  const double normal = meanOfView(100), raised = meanOfView(200);
  EXPECT_GT(normal, 2.0);
  // Every dark tone rises: a channel c of 0..1 becomes its square root.
  EXPECT_GT(raised, normal * 1.5) << "at 100%: " << normal << ", at 200%: " << raised;
  EXPECT_LT(raised, 200.0);
}

TEST_F(WindowedGame, FrameStatsReportPercentiles) {
  ShellRun r = play("--level 3 --frames 30 --frame-stats", "");
  ASSERT_EQ(r.status, 0) << r.out << stderrText();
  EXPECT_NE(r.out.find("\"frames\":30"), std::string::npos) << r.out;
  for (const char* key : {"median_ms", "p90_ms", "p99_ms"}) EXPECT_NE(r.out.find(key), std::string::npos) << r.out;
}

TEST(WindowedGameWithoutDisplay, FailsCleanly) {
  const fs::path dir = test::freshDataDir("desktop-nodisplay");
  std::ostringstream cmd;
  cmd << "env -u DISPLAY -u WAYLAND_DISPLAY " << kChildEnv << "SDL_VIDEODRIVER=x11 " << NN_GAME_BINARY << " --data-dir "
      << (dir / "data") << " 2>&1 </dev/null";
  ShellRun r = runShell(cmd.str());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cannot start the windowed game"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace nn
