#pragma once
// Registers the ads module's component types in the reflection table.
namespace nn {
/// Idempotent; registers the engine's types first. Call once at start-up, before the first scene
/// loads (the app's setup hook).
void registerAdsTypes();
}  // namespace nn
