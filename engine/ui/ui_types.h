#pragma once
// Registers the interface component types in the reflection table.
namespace nn {
class TypeRegistry;
/// Canvas, RectTransform, Image, Text, Selectable (abstract), Button, Slider, VirtualButton and
/// EdgePointer with all their fields.
void registerUiTypes(TypeRegistry& registry);
}  // namespace nn
