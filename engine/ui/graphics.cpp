/*
 * Pairs each text alignment's name with its number for the reflection code.
 */
#include "engine/ui/graphics.h"

namespace nn {

const EnumInfo& EnumTraits<TextAlignment>::info() {
  // Numbers repeat the enumerators' implicit values, counted from UpperLeft = 0 (MiddleCenter is
  // 4), so reordering the enum means renumbering here.
  static const EnumInfo info{"TextAlignment",
                             {{"UpperLeft", 0},
                              {"UpperCenter", 1},
                              {"UpperRight", 2},
                              {"MiddleLeft", 3},
                              {"MiddleCenter", 4},
                              {"MiddleRight", 5},
                              {"LowerLeft", 6},
                              {"LowerCenter", 7},
                              {"LowerRight", 8}}};
  return info;
}

}  // namespace nn
