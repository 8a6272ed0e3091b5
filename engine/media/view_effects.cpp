/*
 * Binds text names to the view overlay settings and the near-pass offset, all data fields without
 * operations.
 */
#include "engine/media/view_effects.h"

#include "engine/core/type_builder.h"

namespace nn {

void registerViewEffectsTypes(TypeRegistry& r) {
  r.add<ViewEffects, Component>("ViewEffects")
      .field("edges", &ViewEffects::edges)
      .field("edgeColor", &ViewEffects::edgeColor)
      .field("wash", &ViewEffects::wash)
      .field("washColor", &ViewEffects::washColor)
      .field("shake", &ViewEffects::shake)
      .field("outlines", &ViewEffects::outlines);
  // NearLayer needs its own entry because it derives from Component, not ViewEffects.
  r.add<NearLayer, Component>("NearLayer").field("viewOffset", &NearLayer::viewOffset);
}

}  // namespace nn
