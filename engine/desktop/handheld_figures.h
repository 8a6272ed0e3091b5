#pragma once
// The small figures a hand carries (engine/media/look.h): where each part goes inside the object's
// box. Parts come out in the world frame; the shape collector decides what is in view.
#include <vector>

#include "engine/desktop/furniture_figures.h"

namespace nn::gfx {

bool isHandheld(Figure figure);

/// Appends the parts of a handheld or furniture figure in `box`, `own` the object's surface; false,
/// appending nothing, for any other figure or a box that does not suit it.
bool buildInBox(Figure figure, const FurnitureBox& box, const SurfaceLook& own, std::vector<Shape>& out);

}  // namespace nn::gfx
