#pragma once
// Reflection entries of the menus and the scene flow.

namespace nn {
/// Registers Loading, MainMenu, LevelSelection and PrivacyPolicy with every field and operation
/// (once; later calls do nothing).
void registerMenuTypes();
}  // namespace nn
