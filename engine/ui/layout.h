#pragma once
// Where interface objects sit on the screen. A Canvas is the root of an interface and fills the
// screen; RectTransforms below it place rectangles relative to their parent's rectangle, in
// reference pixels that the root canvas's scaler turns into screen pixels. Rectangles are
// axis-aligned: the objects' rotations play no part (an Image only draws turned by its object's
// local rotation about Z), their local scales (x, y) scale around the
// pivot and carry down to the children. An object below a canvas without a RectTransform fills
// its parent's rectangle.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace nn {

class GameObject;
class TypeRegistry;

/// Root of an interface. A canvas below another canvas lays out like any other element (through
/// its RectTransform) but forms its own drawing layer with its own sortOrder; only the root
/// canvas's scaler counts.
class Canvas : public Component {
 public:
  /// Higher draws on top (and is hit first); equal orders draw in hierarchy order.
  int sortOrder = 0;
  /// The screen size the layout was made for, in pixels.
  Vec2 referenceResolution{1280, 720};
  /// 0 scales with the width ratio, 1 with the height ratio, between blends them logarithmically.
  float matchWidthOrHeight = 0.5f;

  /// Screen pixels per reference pixel on a screen of `width` x `height` pixels (1 for a degenerate
  /// reference resolution).
  float scaleFactor(int width, int height) const;
};

/// A resolved element: its screen rectangle and the screen pixels per reference pixel on each axis
/// (canvas scale times the local scales down to it).
struct UiFrame {
  Rect rect;
  Vec2 scale{1, 1};
};

class RectTransform : public Component {
 public:
  /// Corners of the anchor box as fractions of the parent's rectangle (0,0 bottom-left).
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  /// The point of this rectangle that anchoredPosition places, as fractions of its size.
  Vec2 pivot{0.5f, 0.5f};
  /// Offset of the pivot from its place in the anchor box, in reference pixels.
  Vec2 anchoredPosition;
  /// Size beyond the anchor box, in reference pixels (the whole size when both anchors coincide).
  Vec2 sizeDelta{100, 100};

  /// This element placed inside `parent` (the parent's resolved frame).
  UiFrame layout(const UiFrame& parent) const;
  /// The rectangle in screen pixels for the current screen size.
  Rect screenRect() const;
  /// The pivot in screen pixels.
  Vec2 screenPosition() const;
  /// Moves the element so that its pivot lands on `screenPx` (changes anchoredPosition only).
  void setScreenPosition(Vec2 screenPx);
};

/// The frame of any object for the current screen size: a root canvas fills the screen; objects not
/// below a canvas resolve against the screen at scale 1.
UiFrame frameOf(const GameObject& object);
/// The rectangle of `object` in screen pixels (origin bottom-left).
Rect rectOf(const GameObject& object);
/// The outermost canvas on `object` or above it, or null.
Canvas* rootCanvasOf(const GameObject& object);

}  // namespace nn
