// The host bridge: which program shows a desktop's network settings, the process's bridge and the
// bridges that only say what they would have done.
#include "connectivity/host_bridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace nn {
namespace {

#if !defined(__APPLE__)
// Checks how a desktop's network settings are chosen and opened. The choice is tested through two
// lookups the test supplies, one for environment variables and one for installed programs, so the
// table needs no real desktop. The other tests call a bridge and read the log handed to it. The
// environment and the process-wide bridge outlast a test, so each is put back or reset before the
// test ends.
TEST(DesktopSettingsCommand, PicksTheDesktopsOwnSettingsElseTheConnectionEditor) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::set<std::string> installed;
    std::optional<std::string> expect;  // program and arguments, space-separated
  };
  const std::map<std::string, std::string> x11{{"DISPLAY", ":0"}};
  // Takes the map by value, so adding the desktop's name leaves x11 unchanged for the other rows.
  auto with = [](std::map<std::string, std::string> env, const char* desktop) {
    env["XDG_CURRENT_DESKTOP"] = desktop;
    return env;
  };
  const std::set<std::string> everything{"gnome-control-center", "systemsettings", "kcmshell5", "cinnamon-settings",
                                         "nm-connection-editor"};
  // Rows with the same desktop differ in what is installed: KDE gives systemsettings when
  // everything is there and kcmshell5 when that is the only program. The last row has no
  // connection editor to fall back on, so matching a part of NOTGNOME would show up as a command
  // where none is expected.
  const Case cases[] = {
      {"no display", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, everything, std::nullopt},
      {"GNOME", with(x11, "GNOME"), everything, "gnome-control-center wifi"},
      {"a GNOME variant, Wayland only",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
       everything,
       "gnome-control-center wifi"},
      {"GNOME without its settings", with(x11, "GNOME"), {"nm-connection-editor"}, "nm-connection-editor"},
      {"KDE", with(x11, "KDE"), everything, "systemsettings kcm_networkmanagement"},
      {"older KDE", with(x11, "KDE"), {"kcmshell5"}, "kcmshell5 kcm_networkmanagement"},
      {"Cinnamon", with(x11, "X-Cinnamon"), everything, "cinnamon-settings network"},
      {"another desktop", with(x11, "XFCE"), everything, "nm-connection-editor"},
      {"no desktop named", x11, everything, "nm-connection-editor"},
      {"nothing installed", with(x11, "GNOME"), {}, std::nullopt},
      // A name must match a whole entry of the list, not a part of one.
      {"a name inside another", with(x11, "NOTGNOME"), {"gnome-control-center"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto env = [&](const std::string& key) -> std::optional<std::string> {
      auto it = c.env.find(key);
      return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    auto installed = [&](const std::string& program) { return c.installed.count(program) > 0; };
    std::optional<SettingsCommand> got = desktopSettingsCommand(env, installed);
    // Stays empty when no command was chosen, so the comparison below tells "no command" from a
    // wrong one.
    std::optional<std::string> text;
    if (got) {
      text = got->program;
      for (const std::string& a : got->args) *text += " " + a;
    }
    EXPECT_EQ(text, c.expect);
  }
}

// Without a display the desktop bridge starts nothing and says what a phone would have done.
TEST(DesktopHostBridge, WithoutAKnownWayOnlyLogsWhatItWouldHaveDone) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  for (Saved& s : saved) {
    // Copied before unsetenv, because the pointer from getenv may not survive the change. A
    // variable that was not set keeps an empty optional and is not set again afterwards.
    if (const char* v = std::getenv(s.name)) s.value = v;
    unsetenv(s.name);
  }
  Log log;
  log.setEcho(false);
  makeDesktopHostBridge()->openWifiSettings(log);
  for (Saved& s : saved)
    if (s.value) setenv(s.name, s.value->c_str(), 1);
  // Fatal, since the next lines index the first entry. The variables are restored before it, so
  // stopping here leaves the environment as it was.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::info);
  EXPECT_NE(log.lines()[0].text.find(kWifiSettingsAction), std::string::npos) << log.lines()[0].text;
}
#endif

TEST(HostBridge, TheProcessBridgeRecordsUntilAnotherIsInstalled) {
  setHostBridge(nullptr);
  auto* recording = dynamic_cast<RecordingHostBridge*>(&hostBridge());
  ASSERT_NE(recording, nullptr) << "headless runs open nothing";
  Log log;
  log.setEcho(false);
  hostBridge().openWifiSettings(log);
  EXPECT_EQ(recording->wifiSettingsRequests(), 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log.lines()[0].text.find(kWifiSettingsAction), std::string::npos);

  // Counts through a pointer to the test's own int, because the bridge is given away when
  // installed; the int must outlive its use as the process's bridge.
  struct Counting : HostBridge {
    int* calls;
    explicit Counting(int* c) : calls(c) {}
    void openWifiSettings(Log&) override { ++*calls; }
  };
  int calls = 0;
  setHostBridge(std::make_unique<Counting>(&calls));
  hostBridge().openWifiSettings(log);
  EXPECT_EQ(calls, 1);
  setHostBridge(nullptr);
  hostBridge().openWifiSettings(log);
  EXPECT_EQ(calls, 1) << "null puts a recording bridge back";
}

}  // namespace
}  // namespace nn
