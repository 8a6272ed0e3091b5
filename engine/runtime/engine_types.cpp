/*
 * Registers the media, UI, physics and character types on the first call; std::call_once makes
 * concurrent callers wait and later calls do nothing.
 */
#include "engine/runtime/engine_types.h"

#include <mutex>

#include "engine/core/reflection.h"
#include "engine/media/media_types.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/ui_types.h"

namespace nn {

void registerEngineTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    TypeRegistry& r = typeRegistry();
    registerMediaTypes(r);
    registerUiTypes(r);
    registerPhysicsTypes();
    registerCharacterTypes(r);
  });
}

}  // namespace nn
