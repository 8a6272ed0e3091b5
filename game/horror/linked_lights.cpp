/*
 * Copies the leader's enabled flag to every listed object's Light each late frame; an object
 * without one throws, skipping the rest.
 */
#include "game/horror/linked_lights.h"

#include <fmt/format.h>

#include <stdexcept>

namespace nn {

void LinkedLights::onLateFrame() {
  const bool on = leader->enabled();
  for (const ObjectRef& ref : lights) {
    GameObject& o = *ref;
    Light* light = o.getComponent<Light>();
    if (!light) throw std::runtime_error(fmt::format("LinkedLights: '{}' has no Light", o.path()));
    light->setEnabled(on);
  }
}

}  // namespace nn
