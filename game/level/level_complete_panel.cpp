#include "game/level/level_complete_panel.h"

#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace nn {

namespace {
RectTransform& placementOf(GameObject& o) {
  auto* rt = o.getComponent<RectTransform>();
  if (!rt) throw NullReference("'" + o.path() + "' has no RectTransform to move");
  return *rt;
}
}  // namespace

void LevelCompletePanel::onEnable() {
  if (closed_ || nextButton->activeSelf()) return;
  closed_ = true;
  // The window shrinks about its centre, so its top half comes down by half the gap; what sits
  // below the button goes up by the other half.
  placementOf(*window).sizeDelta.y -= gap;
  for (const ObjectRef& o : belowNext) placementOf(*o).anchoredPosition.y += gap / 2;
  message->text = endingText;
}

}  // namespace nn
