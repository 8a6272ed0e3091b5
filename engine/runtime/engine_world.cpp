/*
 * Makes a bare World usable by registering the component types, installing the systems and setting
 * a JSON scene source. EngineWorld does this in its constructor body, when the World base, whose
 * definition supplies the assets folder, is complete.
 */
#include "engine/runtime/engine_world.h"

#include <memory>
#include <utility>

#include "engine/media/audio.h"
#include "engine/physics/physics_system.h"
#include "engine/runtime/engine_types.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/overlay_card.h"
#include "engine/ui/ui_system.h"

namespace nn {

void installEngine(World& world) {
  registerEngineTypes();
  world.install(std::make_unique<PhysicsSystem>(world));
  world.install(std::make_unique<AudioSystem>(world));
  world.install(std::make_unique<UiSystem>(world));
  world.install(std::make_unique<OverlayCardHost>());
  world.setSceneSource(makeJsonSceneSource(world.def().assetsDir));
}

EngineWorld::EngineWorld(WorldDef def) : World(std::move(def)) { installEngine(*this); }

}  // namespace nn
