#pragma once
// What the ads manager's files share. Internal to ads/.
#include <string>

namespace nn {

class World;

namespace adsinternal {

/// Tells the app-open manager, when there is one, that the game's own full-screen ad comes next
/// (the return from it is no reason for an app-open ad).
void markAdShowing();
/// Asks the app-open manager, when there is one, to load its ad.
void loadAppOpenAd();
/// Writes `line` to the engine's debug log directly (not through the module's switch).
void debugLine(World& world, const std::string& line);

}  // namespace adsinternal
}  // namespace nn
