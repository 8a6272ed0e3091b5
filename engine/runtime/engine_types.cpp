#include "engine/runtime/engine_types.h"

#include "engine/media/media_types.h"
#include "engine/core/reflection.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/ui_types.h"

namespace nn {

void registerEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& r = typeRegistry();
  registerMediaTypes(r);
  registerUiTypes(r);
  registerPhysicsTypes();
  registerCharacterTypes(r);
}

}  // namespace nn
