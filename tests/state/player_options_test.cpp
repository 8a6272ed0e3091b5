// The options' values as the store holds them: what a read makes of damaged or foreign values,
// how a step moves, how the screen shows a value, and what "Restore defaults" removes.
#include "state/player_options.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/input.h"
#include "engine/core/prefs.h"

namespace nn {
namespace {

// Every check names the key in its message and uses EXPECT, so one run lists all the bad options
// instead of stopping at the first.
TEST(PlayerOptions, KeysAreDistinctAndDefaultsLieInTheirRanges) {
  std::set<std::string> keys;
  for (const OptionDef& o : playerOptions()) {
    EXPECT_TRUE(keys.insert(o.key).second) << o.key;
    // rfind with start position 0 can only match at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(o.key.rfind("opt.", 0), 0u) << o.key;
    EXPECT_LE(o.min, o.defaultValue) << o.key;
    EXPECT_LE(o.defaultValue, o.max) << o.key;
    // The default has to lie a whole number of steps above min, or stepping up from min would jump
    // over it.
    EXPECT_EQ((o.defaultValue - o.min) % o.step, 0) << o.key;
    if (o.format == OptionFormat::Choice) {
      // Both ends count, hence the + 1: a choice running from 0 to 4 needs five texts.
      EXPECT_EQ(o.choices.size(), static_cast<size_t>(o.max - o.min + 1)) << o.key;
    }
  }
  // Read by another part of the game under exactly these names.
  for (const char* shared : {"opt.reducedFlashing", "opt.reducedMotion"}) {
    // ASSERT ends the test here, before the next line would dereference a null pointer.
    ASSERT_NE(findPlayerOption(shared), nullptr) << shared;
    EXPECT_EQ(findPlayerOption(shared)->defaultValue, 0);
  }
  // Slower than the 0.15 degrees per pixel of the engine's default.
  EXPECT_LT(findPlayerOption(OptionKeys::MouseSensitivity)->defaultValue, 15);
}

TEST(PlayerOptions, ReadsFallBackOrClampInsteadOfFailing) {
  PreferenceStore prefs("");
  const OptionDef& volume = *findPlayerOption(OptionKeys::MasterVolume);
  struct Case {
    const char* what;
    void (*store)(PreferenceStore&);
    int expected;
  };
  // The rows share one store and run in order, each replacing what the row before left under the
  // key. A text falls back to the default of 100, while numbers are clamped: 900 becomes 100 and
  // -5 becomes 0, not the default.
  const Case cases[] = {
      {"absent", [](PreferenceStore& p) { p.deleteKey(OptionKeys::MasterVolume); }, 100},
      {"stored", [](PreferenceStore& p) { p.setInt(OptionKeys::MasterVolume, 40); }, 40},
      {"a text", [](PreferenceStore& p) { p.setString(OptionKeys::MasterVolume, "loud"); }, 100},
      {"too high", [](PreferenceStore& p) { p.setInt(OptionKeys::MasterVolume, 900); }, 100},
      {"negative", [](PreferenceStore& p) { p.setInt(OptionKeys::MasterVolume, -5); }, 0},
  };
  for (const Case& c : cases) {
    c.store(prefs);
    EXPECT_EQ(readOption(prefs, volume), c.expected) << c.what;
  }
  EXPECT_EQ(readOption(prefs, "opt.noSuchOption"), 0);
  writeOption(prefs, volume, 250);
  // Looks at the raw store, because readOption would clamp a stored 250 itself and hide a write
  // that had not.
  EXPECT_EQ(prefs.getInt(OptionKeys::MasterVolume), 100);
}

TEST(PlayerOptions, StepsStopAtTheEndsButSwitchesAndChoicesGoRound) {
  const OptionDef& volume = *findPlayerOption(OptionKeys::MasterVolume);
  const OptionDef& toggle = *findPlayerOption(OptionKeys::Captions);
  const OptionDef& choice = *findPlayerOption(OptionKeys::Resolution);
  EXPECT_EQ(steppedOption(volume, 100, true), 100);
  EXPECT_EQ(steppedOption(volume, 0, false), 0);
  // Volume moves in steps of 10, and the last argument picks the direction: true is up, false is
  // down.
  EXPECT_EQ(steppedOption(volume, 50, false), 40);
  // With only two values, going round means that a step in either direction flips the switch.
  EXPECT_EQ(steppedOption(toggle, 1, true), 0);
  EXPECT_EQ(steppedOption(toggle, 0, false), 1);
  EXPECT_EQ(steppedOption(choice, 4, true), 0);
  EXPECT_EQ(steppedOption(choice, 0, false), 4);
}

TEST(PlayerOptions, ValuesShowAsThePlayerReadsThem) {
  struct Case {
    const char* key;
    int value;
    const char* text;
  };
  const Case cases[] = {
      {OptionKeys::MouseSensitivity, 8, "0.08\u00b0"},
      {OptionKeys::MouseSensitivity, 30, "0.30\u00b0"},
      {OptionKeys::PadSensitivity, 150, "150\u00b0/s"},
      {OptionKeys::FieldOfView, 65, "65\u00b0"},
      {OptionKeys::EffectsVolume, 70, "70%"},
      {OptionKeys::InvertLook, 1, "On"},
      {OptionKeys::InvertLook, 0, "Off"},
      {OptionKeys::Resolution, 0, "Automatic"},
      {OptionKeys::Resolution, 2, "50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(optionText(*findPlayerOption(c.key), c.value), c.text) << c.key;
  EXPECT_FLOAT_EQ(resolutionScaleOf(0), 0);
  // Resolution values are positions in the choice list, not percentages: position 2 is shown as
  // 50% and gives 0.5, and 0, shown as Automatic, gives a scale of 0.
  EXPECT_FLOAT_EQ(resolutionScaleOf(2), 0.5f);
  EXPECT_FLOAT_EQ(resolutionScaleOf(4), 1);
}

TEST(PlayerOptions, RestoreDefaultsRemovesOptionsAndKeysOnly) {
  PreferenceStore prefs("");
  for (const OptionDef& o : playerOptions()) prefs.setInt(o.key, o.max);
  for (const auto& [action, key] : Input::defaultKeyBindings()) prefs.setString(keyBindingKey(action), "K");
  prefs.setInt(OptionKeys::Calibrated, 1);
  prefs.setInt("unlockedLevels", 5);
  restoreDefaultOptions(prefs);
  // Comparing the whole store shows that the keys are deleted rather than set back to their
  // defaults. The calibration mark stays although it also starts with "opt.", so the removal
  // cannot go by prefix alone.
  EXPECT_EQ(prefs.all(), (nlohmann::json{{"opt.calibrated", 1}, {"unlockedLevels", 5}}));
}

}  // namespace
}  // namespace nn
