/*
 * Flattens the shown canvases into a list of nodes in drawing order, and derives both rendering
 * and pointer handling from it. Drawing reads the list forwards; hit testing reads it backwards,
 * so the topmost object comes first. Clicks and pointer samples are queued under a mutex and take
 * effect in processInput, which updates hover and press state and calls the controls' handlers. A
 * control that cannot be used now still covers what lies behind it.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <functional>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/selectable.h"

namespace nn {

namespace {

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An enabled Image decides by its raycastTarget flag, even on a control's own object. Only without
// such an image does an enabled control catch the pointer over its bare rectangle.
bool catchesPointer(const GameObject& o) {
  const Image* img = o.getComponent<Image>();
  bool image = img && img->enabled();
  if (image && img->raycastTarget) return true;
  const Selectable* s = o.getComponent<Selectable>();
  return s && s->enabled() && !image;
}

// The nearest enabled control on `o` or above it, without leaving the canvas layer.
Selectable* ownerOf(GameObject& o, const GameObject* canvasObject) {
  for (GameObject* at = &o; at; at = at->parent()) {
    if (Selectable* s = at->getComponent<Selectable>(); s && s->enabled()) return s;
    // Checked after the lookup, so a control on the canvas object itself still counts.
    if (at == canvasObject) break;
  }
  return nullptr;
}

// A canvas counts only when it and every canvas above it are enabled.
bool canvasShown(const Canvas& c) {
  if (!c.enabled()) return false;
  for (const GameObject* o = c.object().parent(); o; o = o->parent())
    if (const Canvas* up = o->getComponent<Canvas>(); up && !up->enabled()) return false;
  return true;
}

// The object and its shown children down to the next canvas, in drawing order.
void addLayer(std::vector<UiSystem::Node>& nodes, GameObject& o, GameObject* root, const UiFrame& frame, int order) {
  // A parent goes in before its children and so lies beneath them.
  nodes.push_back({&o, root, frame, order});
  for (size_t i = 0; i < o.childCount(); ++i) {
    GameObject& ch = *o.child(i);
    // A child with its own Canvas is left out here because collect() handles it as a separate
    // layer; adding it here too would list it twice.
    if (!ch.activeInHierarchy() || ch.pendingDestroy() || ch.getComponent<Canvas>()) continue;
    const RectTransform* t = ch.getComponent<RectTransform>();
    // A child without a RectTransform passes its parent's frame on unchanged.
    addLayer(nodes, ch, root, t ? t->layout(frame) : frame, order);
  }
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}

std::vector<UiSystem::Node> UiSystem::collect() const {
  std::vector<Canvas*> layers;
  for (Component* c : world_.findComponents(World::typeOf<Canvas>()))
    if (auto* canvas = static_cast<Canvas*>(c); canvasShown(*canvas)) layers.push_back(canvas);
  // Stable, so canvases of equal sortOrder keep the order in which they were found.
  std::stable_sort(layers.begin(), layers.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<Node> nodes;
  // The interface looks much the same from one frame to the next: start at the last size.
  nodes.reserve(lastNodeCount_);
  for (Canvas* canvas : layers) {
    GameObject* root = &canvas->object();
    addLayer(nodes, *root, root, frameOf(*root), canvas->sortOrder);
  }
  lastNodeCount_ = nodes.size();
  return nodes;
}

std::vector<Selectable*> UiSystem::controlsAt(Vec2 p, bool& covered) const {
  return controlsAt(catchers(collect()), p, covered);
}

std::vector<UiSystem::Catcher> UiSystem::catchers(const std::vector<Node>& nodes) {
  std::vector<Catcher> out;
  out.reserve(nodes.size());
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!catchesPointer(*it->object)) continue;
    Selectable* owner = ownerOf(*it->object, it->canvasObject);
    // A null owner marks a plain cover: either a graphic that belongs to no control, or one whose
    // control is disabled for input.
    out.push_back({it->frame.rect, owner && owner->canInteract() ? owner : nullptr});
  }
  return out;
}

std::vector<Selectable*> UiSystem::controlsAt(const std::vector<Catcher>& catchers, Vec2 p, bool& covered) {
  std::vector<Selectable*> out;
  covered = false;
  // Runs from front to back and stops at the first cover, so controls behind a panel are not
  // reported while overlapping ones in front of it all are.
  for (const Catcher& c : catchers) {
    if (!c.rect.contains(p)) continue;
    if (!c.owner) {
      covered = true;
      break;
    }
    // Several graphics can lead to one control, such as a button's image and an image below it in
    // the hierarchy, so the owner is added once.
    if (std::find(out.begin(), out.end(), c.owner) == out.end()) out.push_back(c.owner);
  }
  return out;
}

std::vector<Button*> UiSystem::hitTest(Vec2 screenPx) const {
  bool covered = false;
  std::vector<Button*> out;
  for (Selectable* s : controlsAt(screenPx, covered))
    if (auto* b = dynamic_cast<Button*>(s)) out.push_back(b);
  return out;
}

// True over usable controls as well as over plain covers that take the pointer without acting on
// it.
bool UiSystem::pointerOverUi(Vec2 screenPx) const {
  bool covered = false;
  return !controlsAt(screenPx, covered).empty() || covered;
}

std::vector<Button*> UiSystem::panelButtons() const {
  std::vector<Node> nodes = collect();
  const std::vector<Catcher> stacked = catchers(nodes);
  std::vector<Button*> out;
  // Without a cover no button lies on one.
  if (std::none_of(stacked.begin(), stacked.end(), [](const Catcher& c) { return !c.owner; })) return out;
  // Walks the nodes rather than the catchers to get drawing order, and tests each button at its
  // centre point only.
  for (const Node& n : nodes) {
    auto* b = n.object->getComponent<Button>();
    if (b && b->canInteract() && onCover(stacked, n.frame.rect.center(), b)) out.push_back(b);
  }
  return out;
}

bool UiSystem::onCover(const std::vector<Catcher>& catchers, Vec2 p, const Selectable* control) {
  // The cover found after the control is what lies behind it; one in front stops the scan first.
  // Asked for every button of every frame's panel check, so nothing is collected on the way.
  bool reached = false;
  for (const Catcher& c : catchers) {
    if (!c.rect.contains(p)) continue;
    // With the button in front of the panel, `reached` is already true here; with the panel in
    // front it is still false. A button with no cover behind it runs out of the loop and gives
    // false as well.
    if (!c.owner) return reached;
    reached = reached || c.owner == control;
  }
  return false;
}

std::vector<UiDrawItem> UiSystem::drawList() const {
  std::vector<UiDrawItem> items;
  for (const Node& n : collect()) {
    // The image item goes in before the text item of the same object, so the text is drawn over
    // it.
    if (const Image* img = n.object->getComponent<Image>(); img && img->enabled()) {
      UiDrawItem item;
      item.kind = UiDrawItem::Kind::Image;
      item.object = n.object;
      item.rect = n.frame.rect;
      item.color = img->color;
      if (const Selectable* s = n.object->getComponent<Selectable>(); s && s->enabled())
        item.color = multiply(item.color, s->tint());
      item.sprite = img->sprite;
      item.rotation = n.object->localEulerAngles().z;
      item.scale = n.frame.scale.y;
      item.sortOrder = n.sortOrder;
      items.push_back(std::move(item));
    }
    if (const Text* text = n.object->getComponent<Text>(); text && text->enabled()) {
      UiDrawItem item;
      item.kind = UiDrawItem::Kind::Text;
      item.object = n.object;
      item.rect = n.frame.rect;
      item.color = text->color;
      // Font size follows the vertical scale: size 20 at scale 1.5 is 30 pixels. The lines are
      // then broken in the same screen pixels as the rectangle.
      item.fontPx = static_cast<float>(text->fontSize) * n.frame.scale.y;
      const TextMetrics& metrics = text->bold ? *bold_ : *regular_;
      item.lines = shownLines(breakLines(text->runs(), item.rect.width, item.fontPx, metrics), item.rect.height,
                              item.fontPx, metrics, text->verticalOverflow);
      item.alignment = text->alignment;
      item.bold = text->bold;
      item.scale = n.frame.scale.y;
      item.backdrop = text->backdrop;
      item.backdropPadding = {text->backdropPadding.x * n.frame.scale.x, text->backdropPadding.y * n.frame.scale.y};
      item.sortOrder = n.sortOrder;
      items.push_back(std::move(item));
    }
  }
  return items;
}

// A null face falls back to the estimate. The pointers are kept, so the metrics passed in must
// outlive their use here.
void UiSystem::setTextMetrics(const TextMetrics* regular, const TextMetrics* bold) {
  regular_ = regular ? regular : &estimatedTextMetrics(false);
  bold_ = bold ? bold : &estimatedTextMetrics(true);
}

// Checks the button now, so the caller learns at once why a click is refused, but only queues it;
// the handler runs in processInput.
bool UiSystem::click(GameObject& buttonObject, std::string& error) {
  Button* b = buttonObject.getComponent<Button>();
  const std::string path = buttonObject.path();
  if (!b) {
    error = "'" + path + "' has no Button";
    return false;
  }
  if (!buttonObject.activeInHierarchy() || buttonObject.pendingDestroy()) {
    error = "button '" + path + "' is not active in the hierarchy";
    return false;
  }
  if (!b->enabled()) {
    error = "button '" + path + "' is not interactable (its Button is disabled)";
    return false;
  }
  if (!b->interactable) {
    error = "button '" + path + "' is not interactable";
    return false;
  }
  std::lock_guard lock(mutex_);
  // The path is stored with the event so that the warning can still name a button that has gone by
  // then.
  queue_.push_back({true, {}, false, Ref<Button>(b), path});
  return true;
}

void UiSystem::queuePointer(Vec2 screenPx, bool down) {
  std::lock_guard lock(mutex_);
  queue_.push_back({false, screenPx, down, nullptr, {}});
}

void UiSystem::processInput() {
  std::vector<Event> events;
  {
    // The lock covers only the swap, so handlers run without it and can queue events themselves.
    std::lock_guard lock(mutex_);
    events.swap(queue_);
  }
  // Handlers may queue more; that waits for the next frame.
  for (const Event& e : events) {
    if (e.isClick)
      deliverClick(e);
    else
      applyPointer(e.at, e.down);
  }
}

void UiSystem::deliverClick(const Event& e) {
  Button* b = e.button.get();
  if (!b) {
    world_.log().warning("click on '" + e.path + "' dropped: the button is gone");
    return;
  }
  // Checked again because an earlier event or other code may have disabled the button since the
  // click was queued.
  if (!b->canInteract()) {
    world_.log().warning("click on '" + e.path + "' dropped: the button can no longer be clicked");
    return;
  }
  world_.guarded(*b, "click", [&] { b->click(); });
}

// Updates hover first, then compares the new button state with the last one: down after up is a
// press, down after down a drag, and up after down a release. Up after up only moves the hover.
void UiSystem::applyPointer(Vec2 p, bool down) {
  bool covered = false;
  std::vector<Selectable*> under = controlsAt(p, covered);
  Selectable* top = under.empty() ? nullptr : under.front();
  if (Selectable* old = hovered_.get(); old != top) {
    if (old) old->hovered_ = false;
    hovered_ = top;
  }
  // Set even when the control has not changed, because onDisable clears the flag and a control
  // enabled again under a resting pointer needs it back.
  if (top) top->hovered_ = true;

  bool wasDown = down_;
  pointer_ = p;
  down_ = down;
  if (down && !wasDown) {
    // A press on a cover or on empty space stores null, so dragging onto a control afterwards does
    // not operate it.
    pressed_ = top;
    if (top) {
      top->pressed_ = true;
      world_.guarded(*top, "pointer down", [&] { top->pointerDown(p); });
    }
  } else if (down && wasDown) {
    // The drag goes to the control that took the press, even when the pointer has left it; this
    // lets a slider follow a pointer outside its rectangle.
    if (Selectable* s = pressed_.get(); s && s->canInteract())
      world_.guarded(*s, "pointer drag", [&] { s->pointerDrag(p); });
  } else if (!down && wasDown) {
    Selectable* s = pressed_.get();
    // Let go before the handler runs, so the press is already over when pointerUp is called.
    pressed_ = nullptr;
    if (s) {
      s->pressed_ = false;
      // Sliding off before the release, or losing the ability to interact meanwhile, makes this
      // false; the control still hears that the press ended.
      bool over = s == top && s->canInteract();
      world_.guarded(*s, "pointer up", [&] { s->pointerUp(p, over); });
    }
  }
}

}  // namespace nn
