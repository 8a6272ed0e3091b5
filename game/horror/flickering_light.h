#pragma once
// A flickering light: every frame the colour of the light on the same object becomes its starting
// colour times a periodic wave (or noise) of the game clock.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/media/light.h"

namespace nn {

class FlickeringLight : public Component {
 public:
  /// Wave shapes; a value outside these members gives a constant factor of 1 before scaling.
  enum class WaveForm { sin = 0, tri = 1, sqr = 2, saw = 3, inv = 4, noise = 5 };

  /// The wave shape.
  WaveForm waveform = WaveForm::sin;
  /// Offset added to the scaled wave.
  float baseStart = 0;
  /// Factor applied to the wave.
  float amplitude = 1;
  /// Seconds added to the clock before scaling by the frequency.
  float phase = 0;
  /// Cycles per second.
  float frequency = 0.5f;

  /// The wave at the current scaled game time: y(waveform) * amplitude + baseStart. Draws a random
  /// number for `noise`. May be called any time (it needs the world's clock only).
  float EvalWave();

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  Color originalColor;  // the light's colour when the component started
  Ref<Light> light;     // the Light on this object

 protected:
  /// Takes the Light of this object and remembers its colour; without one it switches itself off with an error.
  void onStart() override;
  /// Writes originalColor * EvalWave() to the light, all four channels, unclamped.
  void onFrame() override;
};

template <>
struct EnumTraits<FlickeringLight::WaveForm> {
  static const EnumInfo& info();
};

}  // namespace nn
