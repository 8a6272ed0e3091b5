/*
 * Switches outline highlights on or off across an object tree and registers their colour and width
 * by name.
 */
#include "engine/media/outline.h"

#include "engine/core/object.h"
#include "engine/core/type_builder.h"

namespace nn {

void Outline::setOn(GameObject& root, bool on) {
  // Testing every component, not just the first match, catches several outlines on one object.
  for (size_t i = 0; i < root.componentCount(); ++i)
    if (auto* outline = dynamic_cast<Outline*>(root.component(i))) outline->setEnabled(on);
  for (size_t i = 0; i < root.childCount(); ++i) setOn(*root.child(i), on);
}

void registerOutlineTypes(TypeRegistry& r) {
  r.add<Outline, Component>("Outline").field("color", &Outline::color).field("width", &Outline::width);
}

}  // namespace nn
