#pragma once
// What is laid over the view of the camera on the same object, as data the game writes and the
// renderer reads (headless it is data only): darkened, tinted edges, a wash of colour over the
// whole view, a shake of the view and whether outline highlights are drawn at all.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

class TypeRegistry;

class ViewEffects : public Component {
 public:
  /// How far the edges close in towards the middle, 0 (not at all) to 1 (only the middle stays clear).
  float edges = 0;
  /// The colour the edges turn to (black darkens them).
  Color edgeColor{0.3f, 0.0f, 0.0f, 1};
  /// Share of `washColor` laid over the whole view, 0 to 1.
  float wash = 0;
  Color washColor{1, 1, 1, 1};
  /// Amplitude of the view's shake in degrees; the shake itself is the renderer's.
  float shake = 0;
  /// Outline highlights are drawn only while this is set.
  bool outlines = true;
};

/// Marks an object whose shapes, and those of its children, are drawn in the near pass: after the
/// rest of the scene, on a depth of their own, so what the camera carries never sinks into walls.
class NearLayer : public Component {
 public:
  /// Where they are drawn, moved by this in the frame of the camera that sees them (x right, y up,
  /// z forward): what a hand holds can show low and to the side while it is held where the game
  /// holds it.
  Vec3 viewOffset{0, 0, 0};
};

/// Registers ViewEffects and NearLayer (called with the other media types).
void registerViewEffectsTypes(TypeRegistry& registry);

}  // namespace nn
