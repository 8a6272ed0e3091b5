/*
 * Builds the reflection entries through which interface components are known by name: each add
 * gives a type its name and base, each field ties a name to a data member, and each op ties one to
 * a method. Selectable is entered ahead of the controls that name it as their base, and those
 * controls list just what they add to it.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/edge_pointer.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/virtual_button.h"

namespace nn {

void registerUiTypes(TypeRegistry& r) {
  r.add<Canvas, Component>("Canvas")
      .field("sortOrder", &Canvas::sortOrder)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  r.add<RectTransform, Component>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
  r.add<Image, Component>("Image")
      .field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("raycastTarget", &Image::raycastTarget);
  r.add<Text, Component>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("verticalOverflow", &Text::verticalOverflow)
      .field("backdrop", &Text::backdrop)
      .field("backdropPadding", &Text::backdropPadding)
      .op("setText", &Text::setText);
  r.add<Selectable, Component>("Selectable")
      .field("interactable", &Selectable::interactable)
      .field("normalColor", &Selectable::normalColor)
      .field("hoveredColor", &Selectable::hoveredColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor);
  r.add<Button, Selectable>("Button")
      .field("onClick", &Button::onClick)
      .field("role", &Button::role)
      .field("defaultFocus", &Button::defaultFocus);
  // The value field is bound straight to value_, so writing it does not run setValue; the setValue
  // operation is the entry that goes through the method.
  r.add<Slider, Selectable>("Slider")
      .field("value", &Slider::value_)
      .field("fill", &Slider::fill)
      .field("handle", &Slider::handle)
      .op("setValue", &Slider::setValue);
  // Only the name to press is entered. The name being held is kept apart in the control, so
  // changing this field during a press takes effect at the next press.
  r.add<VirtualButton, Selectable>("VirtualButton").field("button", &VirtualButton::button);
  r.add<EdgePointer, Component>("EdgePointer")
      .field("indicator", &EdgePointer::indicator)
      .field("edgeSlack", &EdgePointer::edgeSlack)
      .field("restAngle", &EdgePointer::restAngle)
      .field("turnSpeed", &EdgePointer::turnSpeed);
}

}  // namespace nn
