#pragma once
// Reflection entries of the menus and the scene flow.
namespace nn {
/// Registers Loading, MainMenu, LevelSelection and PrivacyPolicy with every field and operation
/// (idempotent; call before loading the menu scenes).
void registerMenuTypes();
}  // namespace nn
