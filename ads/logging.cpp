/*
 * Sends a message to the game world's log or, without a world, to stderr, after a switch whose
 * true value means silence.
 */
#include "ads/logging.h"

#include <cstdio>

#include "ads/ads_manager_state.h"
#include "engine/core/world.h"
#include "state/game_world.h"

namespace nn {

void Logging::Log(std::string_view message) {
  if (AdsManagerState::Logs.load(std::memory_order_relaxed)) return;
  // The view need not end in a null byte, so the stderr branch passes its length to fprintf.
  if (World* world = gameWorld())
    world->log().info(std::string(message));
  else
    std::fprintf(stderr, "[info] %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace nn

namespace nn {

void Logging::LogError(std::string_view message) {
  if (AdsManagerState::Logs.load(std::memory_order_relaxed)) return;
  if (World* world = gameWorld())
    world->log().error(std::string(message));
  else
    std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace nn
