#pragma once
// What the ads manager's files share. Internal to ads/.
#include <string>

#include "platform/analytics/analytics_service.h"

namespace nn {

class World;

namespace adsinternal {

/// Tells the app-open manager, when there is one, that the game's own full-screen ad comes next
/// (the return from it is no reason for an app-open ad).
void markAdShowing();
/// Takes that back when the ad failed to show: nothing left the game, so the next return is one
/// from another application.
void clearAdShowing();
/// Asks the app-open manager, when there is one, to load its ad.
void loadAppOpenAd();
/// Writes `line` to the engine's debug log directly (not through the module's switch).
void debugLine(World& world, const std::string& line);

/// The error line's start when the analytics service's dependencies are not available.
inline constexpr const char* kCindralDependencyError = "Could not resolve all Cindral dependencies: ";
/// The dependency check's status as the service names it.
std::string dependencyCheckName(const Task<DependencyStatus>& check);

}  // namespace adsinternal
}  // namespace nn
