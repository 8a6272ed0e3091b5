#include "game/level/game_setup.h"

#include <memory>

#include "ads/ads_types.h"
#include "connectivity/connectivity_types.h"
#include "engine/runtime/engine_types.h"
#include "engine/core/world.h"
#include "game/interaction/baby.h"
#include "game/level/game_play_manager.h"
#include "game/horror/horror_types.h"
#include "game/menus/menu_types.h"
#include "game/interaction/pickable_item.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"

namespace nn {

void registerGameTypes() {
  registerEngineTypes();
  registerAdsTypes();
  registerLevelFlowTypes();
  registerInteractionTypes();
  registerReactionTypes();
  registerHorrorTypes();
  registerMenuTypes();
  registerConnectivityTypes();
}

void startGame(World& world, std::optional<int> level, const std::filesystem::path& dataDir) {
  registerGameTypes();
  setGameWorld(&world);
  installAnalyticsService(makeLocalAnalytics(dataDir, &world.log()));
  if (!GameConstants::storeSettingError().empty()) world.log().warning(GameConstants::storeSettingError());
  if (level) GameConstants::activeLevel = *level;
}

}  // namespace nn
