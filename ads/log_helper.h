#pragma once
// The ads module's analytics sender and its level lines.
#include <string>

#include "ads/events.h"
#include "engine/core/component.h"

namespace nn {

/// Put in front of the module's debug lines that echo an event, never in front of event names.
inline constexpr const char* kPluginPrefix = "R4M >> ";

/// A component type for scenes that carry it; every operation is static and safe from any thread.
class LogHelper : public Component {
 public:
  /// Logging::Log(kPluginPrefix + log), then sends the event named `log` whatever the log switch.
  static void LogGAEvent(const std::string& log);
  /// LogGAEvent with the member's event name; members without one send and write nothing.
  static void LogSender(Events Log);
  /// Logging::Log("R4M >> LevelStarted_" + GameMode + "_Level_" + LevelNumber); sends no event.
  static void MissionOrLevelStartedEventLog(const std::string& GameMode, int LevelNumber);
  /// Logging::Log("R4M >> LevelFail_" + GameMode + "_Level_Number_" + LevelNumber); sends no event.
  static void MissionOrLevelFailEventLog(const std::string& GameMode, int LevelNumber);
  /// Logging::Log("R4M >> LevelComplete_" + GameMode + "_Level_" + LevelNumber); sends no event.
  static void MissionOrLevelCompletedEventLog(const std::string& GameMode, int LevelNumber);
};

}  // namespace nn
