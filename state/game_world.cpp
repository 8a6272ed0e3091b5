#include "state/game_world.h"

#include <atomic>

namespace nn {

namespace {
// Ad network callbacks on other threads read it to reach the (thread-safe) log.
std::atomic<World*> current{nullptr};
}  // namespace

void setGameWorld(World* world) { current.store(world, std::memory_order_release); }

World* gameWorld() { return current.load(std::memory_order_acquire); }

}  // namespace nn
