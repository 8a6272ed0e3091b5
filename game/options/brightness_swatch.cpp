/*
 * Recolours the image every frame from the unchanged base colour, so brightness changes do not add
 * up; alpha is left alone.
 */
#include "game/options/brightness_swatch.h"

#include "engine/core/application.h"
#include "engine/core/world.h"

namespace nn {

void BrightnessSwatch::onFrame() {
  const float b = world().app().display().brightness;
  image->color = {brightnessCurve(baseColor.r, b), brightnessCurve(baseColor.g, b), brightnessCurve(baseColor.b, b),
                  baseColor.a};
}

}  // namespace nn
