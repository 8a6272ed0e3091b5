#pragma once
// The figures made of several parts (engine/media/look.h): where each part of a seated figure in its
// pose, or of a standing figure of a silhouette, goes. Parts come out in the world frame, unculled;
// the shape collector decides what is in view.
#include <vector>

#include "engine/desktop/scene_shapes.h"

namespace nn {
enum class Silhouette;
}

namespace nn::gfx {

/// A shape of `mesh` at `centre` turned by `rot`, `size` along its own axes (a capsule: diameter,
/// height, diameter).
Shape makeShape(MeshKind mesh, Vec3 centre, Quat rot, Vec3 size, const SurfaceLook& look);
/// A part's surface: its colour, its glow, its texture and how often that repeats.
SurfaceLook partLook(Color color, Color emission = {0, 0, 0, 1}, const char* texture = "white", float tiling = 1);
/// `l` with its colour darkened (k < 1) or lightened (k > 1).
SurfaceLook shaded(const SurfaceLook& l, float k);

enum class SeatedPose { Awake, Resting, Wailing, Laughing };

struct SeatedFigure {
  /// The body's frame: the middle of its box and the object's rotation.
  Vec3 centre;
  Quat rot;
  /// The box the body sits in, in units along the object's axes.
  Vec3 size;
  /// The head's centre and turn (where the look-at pass pointed it).
  Vec3 head;
  Quat headRot;
  /// Eye centres; none puts them on the face.
  std::vector<Vec3> eyes;
  /// Where the accessory sits while shown.
  const Vec3* accessory = nullptr;
  SeatedPose pose = SeatedPose::Awake;
  /// The same figure gone wrong.
  bool wrong = false;
  double time = 0;
};

void buildSeated(const SeatedFigure& figure, std::vector<Shape>& out);

struct StandingFigure {
  Vec3 head;
  /// Turns +Z towards the viewer.
  Quat facing;
  float headRadius = 0.15f;
  /// From the head's centre down to the feet.
  float height = 1.55f;
  Silhouette silhouette{};
  /// Body and face of an upright figure; the other silhouettes have their own.
  SurfaceLook body, face;
  double time = 0;
};

void buildStanding(const StandingFigure& figure, std::vector<Shape>& out);

}  // namespace nn::gfx
