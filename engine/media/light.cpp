/*
 * Pairs the light enums' values with their names for reflection, in one table per enum that is
 * built on the first call and shared by reference afterwards.
 */
#include "engine/media/light.h"

namespace nn {

const EnumInfo& EnumTraits<LightType>::info() {
  static const EnumInfo info{"LightType",
                             {{"Point", static_cast<int>(LightType::Point)},
                              {"Spot", static_cast<int>(LightType::Spot)},
                              {"Directional", static_cast<int>(LightType::Directional)}}};
  return info;
}

const EnumInfo& EnumTraits<LightPattern>::info() {
  static const EnumInfo info{
      "LightPattern",
      {{"None", static_cast<int>(LightPattern::None)}, {"Panes", static_cast<int>(LightPattern::Panes)}}};
  // The static outlives the call, so the reference stays valid.
  return info;
}

}  // namespace nn
