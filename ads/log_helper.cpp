/*
 * Formats the module's event and level lines for Logging, and passes events, but not level lines,
 * on to the analytics service.
 */
#include "ads/log_helper.h"

#include "ads/logging.h"
#include "platform/analytics/analytics_service.h"

namespace nn {

void LogHelper::LogGAEvent(const std::string& log) {
  Logging::Log(kPluginPrefix + log);
  analyticsService().logEvent(log);
}

void LogHelper::LogSender(Events Log) {
  if (const char* name = eventName(Log)) LogGAEvent(name);
}

void LogHelper::MissionOrLevelStartedEventLog(const std::string& GameMode, int LevelNumber) {
  Logging::Log(kPluginPrefix + ("LevelStarted_" + GameMode + "_Level_" + std::to_string(LevelNumber)));
}

void LogHelper::MissionOrLevelFailEventLog(const std::string& GameMode, int LevelNumber) {
  // The wording differs from the other two level lines: mode "Snow" and level 3 give "R4M >>
  // LevelFail_Snow_Level_Number_3".
  Logging::Log(kPluginPrefix + ("LevelFail_" + GameMode + "_Level_Number_" + std::to_string(LevelNumber)));
}

void LogHelper::MissionOrLevelCompletedEventLog(const std::string& GameMode, int LevelNumber) {
  Logging::Log(kPluginPrefix + ("LevelComplete_" + GameMode + "_Level_" + std::to_string(LevelNumber)));
}

}  // namespace nn
