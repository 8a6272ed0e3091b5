/*
 * Joins the game to a world before its first scene. The component types are registered first, then
 * the world is handed to the static facades, analytics gets its log, and the level and the
 * player's options are applied.
 */
#include "game/level/game_setup.h"

#include <memory>

#include "ads/ads_types.h"
#include "connectivity/connectivity_types.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_types.h"
#include "game/ambient/register.h"
#include "game/guidance/register.h"
#include "game/horror/register.h"
#include "game/interaction/register.h"
#include "game/level/register.h"
#include "game/menus/register.h"
#include "game/options/apply_options.h"
#include "game/options/register.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"

namespace nn {

void registerGameTypes() {
  registerEngineTypes();
  registerAdsTypes();
  registerLevelTypes();
  registerInteractionTypes();
  registerGuidanceTypes();
  registerHorrorTypes();
  registerAmbientTypes();
  registerMenuTypes();
  registerOptionTypes();
  registerConnectivityTypes();
}

// Without a `level` the stored active level stays as it is. A given number is stored unchecked
// here; LevelManager::loadLevel sets up nothing when it lies outside 1..11.
void startGame(World& world, std::optional<int> level, const std::filesystem::path& dataDir) {
  registerGameTypes();
  setGameWorld(&world);
  installAnalyticsService(makeLocalAnalytics(dataDir, &world.log()));
  // A settings store error becomes a warning in the world's log, and startup goes on.
  if (!GameConstants::storeSettingError().empty()) world.log().warning(GameConstants::storeSettingError());
  if (level) GameConstants::activeLevel = *level;
  applyPlayerOptions(world);
}

}  // namespace nn
