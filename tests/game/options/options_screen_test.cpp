// The options screen as the player meets it in the real menu and gameplay scenes: reached from the
// main menu and the pause panel, each line stored under its key and in force at once, key bindings
// kept across a restart, "Restore defaults", and the first-start screen shown once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/ui/graphics.h"
#include "game/gameplay_test_support.h"
#include "state/player_options.h"

namespace nn::gameplaytest {
namespace {

constexpr const char* kOptions = "Canvas/Options/Panel";
constexpr const char* kPages = "Canvas/Options/Panel/Window/Pages/";

class OptionsScreenTest : public GamePlayTest {
 protected:
  /// Opens the screen from the main menu, past the first-start screen.
  void openFromMenu() {
    ok("setpref opt.calibrated 1");
    ok("load MainMenu");
    ok("step");
    tap("Canvas/OptionsButton");
    ASSERT_TRUE(shown(kOptions));
  }
  /// Level 1 paused from the HUD's button, past the objective panel.
  void pauseLevel() {
    startLevel(1);
    tap("Canvas/ObjectivePanel/Window/CloseButton");
    tap("Canvas/HUD/PauseButton");
    ASSERT_TRUE(shown("Canvas/PausePanel"));
  }
  void showPage(const std::string& page) { tap(std::string(kOptions) + "/Window/" + page + "Tab"); }
  std::string text(const std::string& path) { return ok("get " + path)["text"]; }
};

TEST_F(OptionsScreenTest, OpensFromTheMenuAndFromThePausePanelAndBackReturns) {
  openFromMenu();
  EXPECT_TRUE(shown(std::string(kPages) + "Controls"));
  EXPECT_FALSE(shown(std::string(kPages) + "Sound"));
  tap(std::string(kOptions) + "/Window/BackButton");
  EXPECT_FALSE(shown(kOptions));
  // The menu's own buttons are all still there.
  for (const char* button : {"PlayButton", "RateButton", "MoreGamesButton", "PrivacyButton", "ExitButton"})
    EXPECT_TRUE(shown(std::string("Canvas/") + button)) << button;

  pauseLevel();
  tap("Canvas/PausePanel/Window/OptionsButton");
  EXPECT_TRUE(shown(kOptions));
  EXPECT_EQ(world->clock().timeScale(), 0);  // still paused behind it
  showPage("Sound");
  tap(std::string(kPages) + "Sound/MasterVolume/Minus");
  EXPECT_EQ(prefs()[OptionKeys::MasterVolume], 90);
  tap(std::string(kOptions) + "/Window/BackButton");
  EXPECT_FALSE(shown(kOptions));
  EXPECT_TRUE(shown("Canvas/PausePanel"));
  for (const char* button : {"ResumeButton", "RestartButton", "HomeButton"})
    EXPECT_TRUE(shown(std::string("Canvas/PausePanel/Window/") + button)) << button;
}

struct OptionCase {
  const char* page;
  const char* row;
  const char* key;
  bool plus;   // which button is tapped once
  int stored;  // the stored value after it
  const char* shows;
  std::function<bool(World&)> inForce;
};

TEST_F(OptionsScreenTest, EachLineIsStoredUnderItsKeyAndInForceAtOnce) {
  const OptionCase cases[] = {
      {"Controls", "MouseSensitivity", "opt.mouseSensitivity", true, 9, "0.09\u00b0",
       [](World& w) { return std::abs(w.input().lookSettings().mouseDegreesPerPixel - 0.09f) < 1e-6f; }},
      {"Controls", "InvertLook", "opt.invertLook", true, 1, "On",
       [](World& w) { return w.input().lookSettings().invertVertical; }},
      {"Controls", "PadSensitivity", "opt.padSensitivity", false, 135, "135\u00b0/s",
       [](World& w) { return w.input().lookSettings().stickDegreesPerSecond == 135; }},
      {"Sound", "MasterVolume", "opt.masterVolume", false, 90, "90%",
       [](World& w) { return std::abs(w.audio().masterVolume() - 0.9f) < 1e-6f; }},
      {"Sound", "MusicVolume", "opt.musicVolume", false, 90, "90%",
       [](World& w) { return std::abs(w.audio().groupVolume("music") - 0.9f) < 1e-6f; }},
      {"Sound", "EffectsVolume", "opt.effectsVolume", false, 90, "90%",
       [](World& w) { return std::abs(w.audio().groupVolume("effects") - 0.9f) < 1e-6f; }},
      {"Display", "Fullscreen", "opt.fullscreen", true, 1, "On", [](World& w) { return w.app().display().fullscreen; }},
      {"Display", "Resolution", "opt.resolution", false, 1, "25%",
       [](World& w) { return w.app().display().renderScale == 0.25f; }},
      {"Display", "FieldOfView", "opt.fieldOfView", true, 70, "70\u00b0",
       [](World& w) { return Camera::main(w) && Camera::main(w)->fieldOfView == 70; }},
      {"Display", "Brightness", "opt.brightness", true, 110, "110%",
       [](World& w) { return std::abs(w.app().display().brightness - 1.1f) < 1e-6f; }},
      {"Accessibility", "ReducedFlashing", "opt.reducedFlashing", true, 1, "On", nullptr},
      {"Accessibility", "ReducedMotion", "opt.reducedMotion", true, 1, "On", nullptr},
      {"Accessibility", "Captions", "opt.captions", false, 1, "On", nullptr},
  };
  // From the pause panel, where the field of view has a camera to act on.
  pauseLevel();
  tap("Canvas/PausePanel/Window/OptionsButton");
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string row = std::string(kPages) + c.page + "/" + c.row;
    showPage(c.page);
    EXPECT_FALSE(prefs().contains(c.key));
    tap(row + (c.plus ? "/Plus" : "/Minus"));
    EXPECT_EQ(prefs()[c.key], c.stored);
    EXPECT_EQ(text(row + "/Value"), c.shows);
    if (c.inForce) {
      EXPECT_TRUE(c.inForce(*world));
    }
  }
  // The ones read by other parts of the game are plain 0/1 under their shared names.
  EXPECT_EQ(world->prefs().getInt("opt.reducedFlashing"), 1);
  EXPECT_EQ(world->prefs().getInt("opt.reducedMotion"), 1);
}

TEST_F(OptionsScreenTest, RestoreDefaultsPutsEverythingBackAtOnce) {
  openFromMenu();
  showPage("Sound");
  tap(std::string(kPages) + "Sound/MusicVolume/Minus");
  showPage("Controls");
  tap(std::string(kPages) + "Controls/InvertLook/Plus");
  tap(std::string(kPages) + "Controls/Action/Key");
  world->input().captureKey("K");
  ok("step");
  ASSERT_EQ(world->input().keyBinding(KeyAction::Action), "K");

  tap(std::string(kOptions) + "/Window/RestoreDefaults");
  for (const OptionDef& o : playerOptions()) EXPECT_FALSE(prefs().contains(o.key)) << o.key;
  EXPECT_FALSE(prefs().contains("opt.key.action"));
  EXPECT_TRUE(prefs().contains("opt.calibrated"));
  EXPECT_EQ(world->input().keyBinding(KeyAction::Action), "E");
  EXPECT_FALSE(world->input().lookSettings().invertVertical);
  EXPECT_NEAR(world->input().lookSettings().mouseDegreesPerPixel, 0.08f, 1e-6f);
  EXPECT_EQ(world->audio().groupVolume("music"), 1);
  ok("step");
  EXPECT_EQ(text(std::string(kPages) + "Controls/InvertLook/Value"), "Off");
  EXPECT_EQ(text(std::string(kPages) + "Controls/Action/Key/Label"), "E");
}

TEST_F(OptionsScreenTest, ARebindingShowsIsStoredAndOutlivesARestart) {
  openFromMenu();
  const std::string row = std::string(kPages) + "Controls/WalkForward";
  EXPECT_EQ(text(row + "/Key/Label"), "W");
  tap(row + "/Key");
  EXPECT_TRUE(world->input().capturingKey());
  EXPECT_EQ(text(row + "/Key/Label"), "Press a key...");
  // The key the keyboard driver saw: E, which the action had, so the action takes W.
  world->input().captureKey("E");
  ok("step");
  EXPECT_EQ(text(row + "/Key/Label"), "E");
  EXPECT_EQ(text(std::string(kPages) + "Controls/Action/Key/Label"), "W");
  EXPECT_EQ(prefs()["opt.key.walkForward"], "E");
  EXPECT_EQ(prefs()["opt.key.action"], "W");

  // Waiting, then leaving the screen gives the capture up; nothing changes.
  tap(std::string(kPages) + "Controls/Pause/Key");
  ASSERT_TRUE(world->input().capturingKey());
  tap(std::string(kOptions) + "/Window/BackButton");
  EXPECT_FALSE(world->input().capturingKey());
  EXPECT_EQ(world->input().keyBinding(KeyAction::Pause), "P");

  // A new run on the same store starts with the player's keys.
  console.reset();
  world.reset();
  WorldDef def;
  def.dataDir = dir;
  def.logToStderr = false;
  world = std::make_unique<EngineWorld>(def);
  startGame(*world, std::nullopt, dir);
  EXPECT_EQ(world->input().keyBinding(KeyAction::WalkForward), "E");
  EXPECT_EQ(world->input().keyBinding(KeyAction::Action), "W");
  EXPECT_EQ(world->input().keyBinding(KeyAction::Back), "Escape");
}

TEST_F(OptionsScreenTest, TheFirstStartScreenShowsOnceAndOnlyInTheMenu) {
  const std::string calibration = "Canvas/Options/Calibration";
  ok("load MainMenu");
  ok("step");
  ASSERT_TRUE(shown(calibration));
  EXPECT_EQ(text(calibration + "/Instruction"), "adjust until the symbol is barely visible");
  // Brightness lifts the symbol as the renderer lifts the scene; captions can be chosen here.
  const auto symbol = [&] { return world->find(calibration + "/Symbol")->getComponent<Image>()->color.r; };
  const float before = symbol();
  tap(calibration + "/Brightness/Plus");
  ok("step");
  EXPECT_GT(symbol(), before);
  EXPECT_NEAR(symbol(), brightnessCurve(0.02f, 1.1f), 1e-4f);
  tap(calibration + "/Captions/Plus");
  EXPECT_EQ(prefs()["opt.captions"], 1);
  EXPECT_EQ(prefs()["opt.brightness"], 110);
  tap(calibration + "/ContinueButton");
  EXPECT_FALSE(shown(calibration));
  EXPECT_EQ(prefs()["opt.calibrated"], 1);

  ok("load MainMenu");
  ok("step");
  EXPECT_FALSE(shown(calibration));
  startLevel(1);
  ok("delpref opt.calibrated");
  startLevel(1);
  EXPECT_FALSE(shown(calibration));
}

}  // namespace
}  // namespace nn::gameplaytest
