#pragma once
// The furniture figures (engine/media/look.h): where each part of a piece goes inside its box. Parts
// come out in the world frame and never reach outside the box; the shape collector decides what is
// in view.
#include <vector>

#include "engine/desktop/scene_shapes.h"

namespace nn {
enum class Figure;
}

namespace nn::gfx {

struct FurnitureBox {
  /// The middle of the box, the object's rotation (front +Z) and the extents along its axes.
  Vec3 centre;
  Quat rot;
  Vec3 size;
};

bool isFurniture(Figure figure);

/// Appends the parts of `figure` in `box`, `own` the object's surface; nothing for a figure that is
/// not furniture.
void buildFurniture(Figure figure, const FurnitureBox& box, const SurfaceLook& own, std::vector<Shape>& out);

}  // namespace nn::gfx
