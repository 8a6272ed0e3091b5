/*
 * Multiplies the colour of a light by a periodic or random factor on every frame. onStart finds
 * the Light and stores its colour, and onFrame scales that stored colour by the result of
 * EvalWave. EvalWave keeps no state of its own: it derives the cycle position from the game clock,
 * so a change to the wave settings shows on the next frame.
 */
#include "game/horror/flickering_light.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {

const EnumInfo& EnumTraits<FlickeringLight::WaveForm>::info() {
  using W = FlickeringLight::WaveForm;
  static const EnumInfo info{"WaveForm",
                             {{"sin", static_cast<int>(W::sin)},
                              {"tri", static_cast<int>(W::tri)},
                              {"sqr", static_cast<int>(W::sqr)},
                              {"saw", static_cast<int>(W::saw)},
                              {"inv", static_cast<int>(W::inv)},
                              {"noise", static_cast<int>(W::noise)}}};
  return info;
}

void FlickeringLight::onStart() {
  light = object().getComponent<Light>();
  if (!light) {
    // Without it every frame would fail; one error and a switched-off component say it once.
    setEnabled(false);
    throw std::runtime_error(fmt::format("FlickeringLight on '{}' needs a Light on the same object", object().path()));
  }
  originalColor = light->color;
}

void FlickeringLight::onFrame() {
  const float f = EvalWave();
  // Scales the stored colour, not the light's current one; otherwise a factor of 0.5 would
  // compound to 0.25, 0.125 and on towards black.
  light->color = {originalColor.r * f, originalColor.g * f, originalColor.b * f, originalColor.a * f};
}

float FlickeringLight::EvalWave() {
  // Double for the clock: late in a long session a float time would make the cycle position jumpy.
  const double t = world().clock().time();
  double x = (t + static_cast<double>(phase)) * static_cast<double>(frequency);
  // Keeps the fraction of the cycle, in 0 to 1; floor also does this for negative times, so -0.25
  // becomes 0.75.
  x -= std::floor(x);
  double y;
  switch (waveform) {
    case WaveForm::sin:
      y = std::sin(2.0 * 3.14159265358979323846 * x);
      break;
    // Rises from -1 at x = 0 to 1 at x = 0.5, then falls back: x = 0.75 gives 0.
    case WaveForm::tri:
      y = x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x;
      break;
    case WaveForm::sqr:
      y = x < 0.5 ? 1.0 : -1.0;
      break;
    case WaveForm::saw:
      y = x;
      break;
    case WaveForm::inv:
      y = 1.0 - x;
      break;
    case WaveForm::noise:
      y = 1.0 - 2.0 * static_cast<double>(world().random().value());
      break;
    default:
      y = 1.0;
      break;
  }
  return static_cast<float>(y * static_cast<double>(amplitude) + static_cast<double>(baseStart));
}

}  // namespace nn
