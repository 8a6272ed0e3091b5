/*
 * Registers the base Component type in the type registry, once however often it is called.
 */
#include "engine/core/engine_types.h"

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace nn {

void registerEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& r = typeRegistry();
  r.add<Component, Component>("Component");
}

}  // namespace nn
