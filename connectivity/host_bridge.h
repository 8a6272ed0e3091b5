#pragma once
// The host operating system's side of the connectivity check: what the retry of the no-internet
// popup asks of it. The game keeps one bridge for the process; headless runs and tests use the
// recording one, the windowed desktop game installs the desktop one, the Android build its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nn {

class Log;

/// The Android settings action the retry starts.
inline constexpr const char* kWifiSettingsAction = "android.settings.WIFI_SETTINGS";

class HostBridge {
 public:
  virtual ~HostBridge() = default;
  /// Brings up the system's Wi-Fi settings over the game; results are not checked. Called on the
  /// main thread; whatever runs on the host's interface thread touches no game state. `log` is the
  /// calling world's and lives at least as long as the call.
  virtual void openWifiSettings(Log& log) = 0;
};

/// The process's bridge (a RecordingHostBridge until one is installed). Main thread.
HostBridge& hostBridge();
/// Installs `bridge` for the process; null puts a fresh RecordingHostBridge back. Main thread.
void setHostBridge(std::unique_ptr<HostBridge> bridge);

/// Opens nothing: counts the requests and logs what it would have done.
class RecordingHostBridge : public HostBridge {
 public:
  void openWifiSettings(Log& log) override;
  /// Requests so far.
  int wifiSettingsRequests() const { return requests_; }

 private:
  int requests_ = 0;
};

/// A program that shows the desktop's network settings: its name (looked up in PATH) and arguments.
struct SettingsCommand {
  std::string program;
  std::vector<std::string> args;
};

/// Reads an environment variable; nullopt when unset.
using HostEnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
/// Whether `program` is installed (the desktop bridge looks for an executable file in PATH).
using ProgramLookup = std::function<bool(const std::string& program)>;

/// The desktop's known way to its network settings: the settings program of the desktop named by
/// XDG_CURRENT_DESKTOP when it is installed, else NetworkManager's connection editor; on macOS the
/// system settings' network pane. Nullopt when none is known or installed.
std::optional<SettingsCommand> desktopSettingsCommand(const HostEnvLookup& env, const ProgramLookup& installed);

/// Starts the desktop's network settings (desktopSettingsCommand on the process environment)
/// without a shell; without a known way it logs what it would have done.
std::unique_ptr<HostBridge> makeDesktopHostBridge();

}  // namespace nn
