#pragma once
// Views the host application lays over the game, outside the scenes, as a platform lays its own
// native views over a game's surface: labelled rectangles drawn above every canvas and below an
// overlay card, described as plain data so that the window draws them and the headless game can
// read them. Whoever fills the layer decides where the views sit.
//
//   world.system<HostViewLayer>().set({{.rect = {0, 670, 320, 50}, .lines = {"Title", "detail"}}});
//
// The window draws hostViewDrawList(layer.views(), ...) after the interface's own draw list.
#include <string>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"

namespace nn {

struct HostView {
  /// Where it sits, in screen pixels (origin bottom-left).
  Rect rect{};
  /// Its text, one entry a line, centred; the first line in bold. The font shrinks until every
  /// line fits the rectangle.
  std::vector<std::string> lines{};
  Color fill{0.96f, 0.93f, 0.78f, 1};
  Color border{0.55f, 0.45f, 0.15f, 1};
  Color text{0.12f, 0.1f, 0.05f, 1};
  /// Screen pixels per reference pixel where it sits (the border's width and the largest font
  /// follow it).
  float scale = 1;
  friend bool operator==(const HostView&, const HostView&) = default;
};

class HostViewLayer : public WorldSystem {
 public:
  /// Puts up exactly `views`, in drawing order, in place of the ones before.
  void set(std::vector<HostView> views) { views_ = std::move(views); }
  const std::vector<HostView>& views() const { return views_; }

 private:
  std::vector<HostView> views_;
};

/// What draws `views` on top of the interface, measured with the given faces.
std::vector<UiDrawItem> hostViewDrawList(const std::vector<HostView>& views, const TextMetrics& regular,
                                         const TextMetrics& bold);

}  // namespace nn
