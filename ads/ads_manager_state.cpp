/*
 * Finds the live AdHandler, first through the stored handle and then by a search of the game
 * world, and can put the shared state back to its start.
 */
#include "ads/ads_manager_state.h"

#include "ads/ad_handler.h"
#include "engine/core/world.h"
#include "state/game_world.h"

namespace nn {

AdHandler* AdsManagerState::instance() {
  if (AdHandler* live = _instance.get()) return live;
  World* world = gameWorld();
  const TypeInfo* type = typeRegistry().find(typeid(AdHandler));
  // Without a world or a registered AdHandler type there is nothing to search.
  if (!world || !type) return nullptr;
  auto* found = static_cast<AdHandler*>(world->findComponent(*type));
  if (!found) return nullptr;
  _instance = found;
  world->keepAcrossLoads(&found->object());
  return found;
}

void AdsManagerState::resetForTests() {
  Logs = false;
  _instance.reset();
  appOpenInstance.reset();
}

}  // namespace nn
