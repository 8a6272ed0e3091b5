#pragma once
// Building interface objects in tests without a scene file.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace nn::test {

/// A new object under `parent` (none: a root) with a RectTransform placed as given.
inline RectTransform* uiElement(World& world, const std::string& name, GameObject* parent, Vec2 anchorMin,
                                Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  auto* t = world.createObject(name, parent)->addComponent<RectTransform>();
  t->anchorMin = anchorMin;
  t->anchorMax = anchorMax;
  t->pivot = pivot;
  t->anchoredPosition = pos;
  t->sizeDelta = size;
  return t;
}

}  // namespace nn::test
