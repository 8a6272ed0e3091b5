#pragma once
// The interface service: pointer input and clicks for the controls, hit-testing, and the draw list
// a renderer walks. Everything runs on the main thread except queuePointer, which drivers may call
// from any thread.
//
// Drawing order: canvases by sortOrder (equal orders in hierarchy order), each canvas's objects
// depth first in hierarchy order; later draws on top. The pointer hits in the opposite order.
// What catches the pointer: an enabled Image with raycastTarget, and a control (Button, Slider)
// over its own rectangle unless an Image on its object has raycastTarget off. A hit on an object
// that belongs to an interactable control (the control's object or one below it) counts for that
// control; any other hit covers everything behind it (a panel's background hides the buttons
// under the panel, and so does a greyed-out button).
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace nn {

class World;
class GameObject;
class Button;
class Selectable;

/// One thing to draw, in screen pixels.
struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  GameObject* object = nullptr;
  Rect rect;
  /// Image: its colour times the state tint of a control on the same object. Text: the base colour.
  Color color;
  /// Image only: the sprite name, empty for a plain rectangle.
  std::string sprite;
  /// Image only: counter-clockwise turn in degrees about the rectangle's centre (the object's local
  /// rotation about Z); the rectangle itself and hit-testing ignore it.
  float rotation = 0;
  /// Screen pixels per reference pixel (vertical) where the item sits.
  float scale = 1;
  /// Text only: the lines shown, already broken and trimmed to fit (engine/ui/text_layout.h), the
  /// font height in screen pixels, alignment and weight.
  std::vector<TextLine> lines;
  float fontPx = 0;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool bold = false;
  /// Text only: the plate behind the laid-out lines (transparent for none) and its margin around
  /// them in screen pixels.
  Color backdrop{0, 0, 0, 0};
  Vec2 backdropPadding;
  /// sortOrder of the canvas layer the item belongs to.
  int sortOrder = 0;

  friend bool operator==(const UiDrawItem&, const UiDrawItem&) = default;
};

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world);

  void onFrameInput() override { processInput(); }

  /// Applies queued pointer events and delivers queued clicks, in the order they came; the world
  /// calls it in the input phase of every frame.
  void processInput();
  /// Queues a click on the Button of `buttonObject`, delivered in the next frame's input phase.
  /// Fails with `error` set when the object has no Button, is not active in the hierarchy, or the
  /// button is disabled or not interactable.
  bool click(GameObject& buttonObject, std::string& error);
  /// Queues the pointer at `screenPx` (pixels, origin bottom-left), held down or not. Going down
  /// presses the topmost control there; coming up over the same control clicks it. Any thread.
  void queuePointer(Vec2 screenPx, bool down);

  /// Interactable buttons under `screenPx`, topmost first, up to the first thing that covers them.
  std::vector<Button*> hitTest(Vec2 screenPx) const;
  /// True when anything that catches the pointer lies under `screenPx` (so the game can leave it alone).
  bool pointerOverUi(Vec2 screenPx) const;
  /// Interactable buttons that sit on a panel, in drawing order: the pointer reaches each at its
  /// centre, and something else that catches the pointer lies behind it there. Buttons floating over
  /// the scene with nothing behind them (a HUD's) are left out.
  std::vector<Button*> panelButtons() const;
  /// Everything visible, in drawing order, for the current screen size.
  std::vector<UiDrawItem> drawList() const;
  /// The fonts texts are measured with (regular, bold); null puts the estimates back. They must
  /// outlive their use here.
  void setTextMetrics(const TextMetrics* regular, const TextMetrics* bold);

  /// Where the pointer was at the last applied event, and whether it was down.
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerIsDown() const { return down_; }

  // The collected nodes, shown objects of the shown canvases in drawing order.
  struct Node {
    GameObject* object;
    GameObject* canvasObject;
    UiFrame frame;
    int sortOrder;
  };

 private:
  struct Event {
    bool isClick;
    Vec2 at;
    bool down;
    Ref<Button> button;
    std::string path;
  };
  // A node that catches the pointer, topmost first: the control it belongs to, or a cover (null owner).
  struct Catcher {
    Rect rect;
    Selectable* owner;
  };
  std::vector<Node> collect() const;
  static std::vector<Catcher> catchers(const std::vector<Node>& nodes);
  /// Interactable controls under the point, topmost first; `covered` tells whether something else caught it.
  std::vector<Selectable*> controlsAt(Vec2 p, bool& covered) const;
  static std::vector<Selectable*> controlsAt(const std::vector<Catcher>& catchers, Vec2 p, bool& covered);
  /// Whether `control` is under the point with a cover behind it there.
  static bool onCover(const std::vector<Catcher>& catchers, Vec2 p, const Selectable* control);
  void applyPointer(Vec2 p, bool down);
  void deliverClick(const Event& e);

  World& world_;
  mutable size_t lastNodeCount_ = 0;
  std::mutex mutex_;
  std::vector<Event> queue_;
  Ref<Selectable> hovered_, pressed_;
  Vec2 pointer_;
  bool down_ = false;
  const TextMetrics* regular_ = &estimatedTextMetrics(false);
  const TextMetrics* bold_ = &estimatedTextMetrics(true);
};

}  // namespace nn
