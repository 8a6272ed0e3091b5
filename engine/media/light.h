#pragma once
// Light sources as data: the renderer reads them, game code switches them on and
// off through the component's enabled flag and changes their colour.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace nn {

enum class LightType { Point, Spot, Directional };

/// A shape the light is cut to. Panes: a window of four panes, the frame and its cross dark.
enum class LightPattern { None, Panes };

template <>
struct EnumTraits<LightType> {
  static const EnumInfo& info();
};
template <>
struct EnumTraits<LightPattern> {
  static const EnumInfo& info();
};

class Light : public Component {
 public:
  /// Named lightType because "type" names the component type in scene files.
  LightType lightType = LightType::Point;
  /// Linear colour, channels 0..1.
  Color color;
  /// Multiplier on the colour (1 = as given).
  float intensity = 1;
  /// Reach of point and spot lights in units.
  float range = 10;
  /// Full cone angle of spot lights in degrees.
  float spotAngle = 30;
  /// A spot light that casts shadows: the renderer gives one such light (the brightest) a shadow map.
  bool castShadows = false;
  /// A directional light with a pattern shines only in a beam of `patternSize` (width, height in
  /// units) through the object's position, along its forward, for `range` units: light through a
  /// window thrown into a room.
  LightPattern pattern = LightPattern::None;
  Vec2 patternSize{1, 1};
};

}  // namespace nn
