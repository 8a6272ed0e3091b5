// Where the window opens: fitted to the screen it is on, or where the player left it.
#include "engine/desktop/window_placement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/prefs.h"
#include "support/fixture_world.h"

namespace nn::desktop {
namespace {

struct FitCase {
  const char* name;
  WindowBox usable;
  WindowBox expected;
};

class FittedWindow : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittedWindow, IsTheLargest16By9WithinNinetyPercentCentred) {
  const FitCase& c = GetParam();
  const WindowBox got = fittedWindow(c.usable);
  EXPECT_EQ(got, c.expected);
  if (c.usable.width >= kMinWindowWidth / kWindowScreenShare) {
    EXPECT_LE(got.width, c.usable.width);
    EXPECT_LE(got.height, c.usable.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FittedWindow,
                         ::testing::Values(
                             // 800 x 600 with a 40-pixel panel: the width decides (720 x 405).
                             FitCase{"Small4By3", {0, 0, 800, 560}, {40, 77, 720, 405}},
                             FitCase{"FullHd", {0, 0, 1920, 1040}, {128, 52, 1664, 936}},
                             FitCase{"Uhd", {0, 0, 3840, 2160}, {192, 108, 3456, 1944}},
                             // Tall and narrow (a portrait screen): the width decides again.
                             FitCase{"Portrait", {0, 0, 1080, 1920}, {54, 686, 972, 547}},
                             // A second screen to the right: the box lies on it.
                             FitCase{"OffsetScreen", {1920, 0, 1280, 720}, {1984, 36, 1152, 648}},
                             // Smaller than the interface's minimum: the minimum, even if it spills over.
                             FitCase{"Tiny", {0, 0, 400, 300}, {-40, 15, kMinWindowWidth, kMinWindowHeight}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  std::optional<WindowBox> remembered;
  WindowBox expected;
};

// A main screen and a smaller one to its right.
const std::vector<WindowBox> kScreens{{0, 0, 1920, 1040}, {1920, 0, 1280, 720}};

class PlaceWindow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceWindow, KeepsTheRememberedBoxOnAScreen) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(placeWindow(c.remembered, kScreens), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PlaceWindow,
    ::testing::Values(PlaceCase{"Nothing", std::nullopt, {128, 52, 1664, 936}},
                      PlaceCase{"AsLeft", WindowBox{100, 80, 1024, 576}, {100, 80, 1024, 576}},
                      PlaceCase{"OnTheSecondScreen", WindowBox{2000, 50, 800, 450}, {2000, 50, 800, 450}},
                      // Mostly on the second screen but too big for it: cut to it and moved onto it.
                      PlaceCase{"TooBigForItsScreen", WindowBox{1800, -20, 1600, 900}, {1920, 0, 1280, 720}},
                      PlaceCase{"HangingOffTheEdge", WindowBox{-300, 900, 1024, 576}, {0, 464, 1024, 576}},
                      // The screen it was on is gone.
                      PlaceCase{"OnNoScreen", WindowBox{5000, 3000, 800, 450}, {128, 52, 1664, 936}},
                      PlaceCase{"NoSize", WindowBox{10, 10, 0, 450}, {128, 52, 1664, 936}},
                      PlaceCase{
                          "BelowTheMinimum", WindowBox{10, 10, 100, 60}, {10, 10, kMinWindowWidth, kMinWindowHeight}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaceWindowScreens, NoScreenPlacesNothing) { EXPECT_FALSE(placeWindow(WindowBox{0, 0, 800, 450}, {})); }

TEST(RememberedWindow, RoundTripsThroughTheStoreAndNeedsAllFourIntegers) {
  const std::filesystem::path dir = test::freshDataDir("window-placement");
  {
    PreferenceStore prefs(dir / "prefs.json");
    EXPECT_FALSE(rememberedWindow(prefs));
    rememberWindow(prefs, {-20, 40, 1024, 576});
    EXPECT_TRUE(prefs.save());
  }
  PreferenceStore prefs(dir / "prefs.json");
  EXPECT_EQ(prefs.getInt("windowX"), -20);
  EXPECT_EQ(prefs.getInt("windowHeight"), 576);
  EXPECT_EQ(rememberedWindow(prefs), (WindowBox{-20, 40, 1024, 576}));
  prefs.setString("windowWidth", "wide");
  EXPECT_FALSE(rememberedWindow(prefs));
  prefs.setInt("windowWidth", 1024);
  prefs.deleteKey("windowY");
  EXPECT_FALSE(rememberedWindow(prefs));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nn::desktop
