#pragma once
// The engine assembled: a World with the engine's systems installed and its component types
// registered. The game, the tools and most tests run on an EngineWorld; a bare World (engine/core)
// has objects, services and the frame loop only.
#include "engine/core/world.h"

namespace nn {

/// Registers the engine's component types, installs physics, audio, the interface and the overlay
/// card host (in that order: their hooks run so within each phase) and reads scenes from JSON files
/// under the world's assets folder. Once per world, right after it is made.
void installEngine(World& world);

class EngineWorld : public World {
 public:
  explicit EngineWorld(WorldDef def = {});
};

}  // namespace nn
