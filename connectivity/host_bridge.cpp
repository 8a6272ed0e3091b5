/*
 * Holds the process-wide bridge and chooses the command that opens a desktop's network settings. A
 * request goes through hostBridge() to the installed object: the recording one counts and logs it,
 * while the desktop one asks desktopSettingsCommand for a command, using the real environment and
 * PATH, and starts it detached. The slot has no lock, so installing and using a bridge must stay
 * on one thread.
 */
#include "connectivity/host_bridge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "engine/core/host_process.h"
#include "engine/core/log.h"

namespace nn {

namespace {

// Filled on first use and refilled by setHostBridge when given null, so hostBridge() has an object
// to dereference.
std::unique_ptr<HostBridge>& bridgeSlot() {
  static std::unique_ptr<HostBridge> bridge = std::make_unique<RecordingHostBridge>();
  return bridge;
}

std::string describe(const SettingsCommand& c) {
  std::string text = c.program;
  for (const std::string& a : c.args) text += " " + a;
  return text;
}

// XDG_CURRENT_DESKTOP is a colon-separated list, most specific first ("ubuntu:GNOME").
bool desktopIs(const std::string& desktops, const std::string& name) {
  // Whole entries are compared, case included: "ubuntu:GNOME" matches GNOME, but "GNOME-Classic"
  // alone does not.
  std::stringstream in(desktops);
  std::string entry;
  while (std::getline(in, entry, ':'))
    if (entry == name) return true;
  return false;
}

std::optional<std::string> processEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::optional<std::string>(v) : std::nullopt;
}

bool inPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // A name with a slash is a path, not something to search for along PATH, so it counts as not
  // installed.
  if (!path || program.empty() || program.find('/') != std::string::npos) return false;
  std::stringstream in(path);
  std::string dir;
  while (std::getline(in, dir, ':')) {
    if (dir.empty()) continue;
    const std::string file = dir + "/" + program;
    struct stat st {};
    // Directories usually carry the execute bit as well and would pass access() alone, hence the
    // regular-file test.
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return true;
  }
  return false;
}

class DesktopHostBridge : public HostBridge {
 public:
  void openWifiSettings(Log& log) override {
    std::optional<SettingsCommand> command = desktopSettingsCommand(processEnv, inPath);
    if (!command) {
      log.info(std::string("no known way to open this desktop's network settings; a phone would open ") +
               kWifiSettingsAction);
      return;
    }
    std::vector<std::string> argv{command->program};
    argv.insert(argv.end(), command->args.begin(), command->args.end());
    if (startDetached(argv) != 0) {
      log.warning("could not start the network settings (" + describe(*command) + ")");
      return;
    }
    log.info("opened the network settings: " + describe(*command));
  }
};

}  // namespace

HostBridge& hostBridge() { return *bridgeSlot(); }

void setHostBridge(std::unique_ptr<HostBridge> bridge) {
  // The previous bridge is destroyed here, so a reference taken earlier from hostBridge() must not
  // be used after this call.
  bridgeSlot() = bridge ? std::move(bridge) : std::make_unique<RecordingHostBridge>();
}

void RecordingHostBridge::openWifiSettings(Log& log) {
  ++requests_;
  log.info(std::string("would open the system's Wi-Fi settings (") + kWifiSettingsAction +
           "); this host has no settings screen to open");
}

std::optional<SettingsCommand> desktopSettingsCommand(const HostEnvLookup& env, const ProgramLookup& installed) {
#if defined(__APPLE__)
  (void)env;
  (void)installed;
  return SettingsCommand{"open", {"x-apple.systempreferences:com.apple.preference.network"}};
#else
  // Without a display there is no desktop to show the settings on.
  auto set = [&](const char* name) {
    // A variable set to an empty string counts as unset.
    auto v = env(name);
    return v && !v->empty();
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return std::nullopt;
  const std::string desktops = env("XDG_CURRENT_DESKTOP").value_or("");
  std::vector<SettingsCommand> candidates;
  if (desktopIs(desktops, "GNOME") || desktopIs(desktops, "Budgie"))
    candidates.push_back({"gnome-control-center", {"wifi"}});
  if (desktopIs(desktops, "KDE")) {
    candidates.push_back({"systemsettings", {"kcm_networkmanagement"}});
    candidates.push_back({"kcmshell6", {"kcm_networkmanagement"}});
    candidates.push_back({"kcmshell5", {"kcm_networkmanagement"}});
  }
  if (desktopIs(desktops, "X-Cinnamon")) candidates.push_back({"cinnamon-settings", {"network"}});
  // NetworkManager's own editor serves every other desktop that runs it.
  candidates.push_back({"nm-connection-editor", {}});
  // The order of the candidates is the preference. On KDE with only kcmshell5 and
  // nm-connection-editor installed, kcmshell5 is returned.
  for (SettingsCommand& c : candidates)
    if (installed(c.program)) return std::move(c);
  return std::nullopt;
#endif
}

std::unique_ptr<HostBridge> makeDesktopHostBridge() { return std::make_unique<DesktopHostBridge>(); }

}  // namespace nn
