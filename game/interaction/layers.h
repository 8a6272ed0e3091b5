#pragma once
// Collision layers of the game's scenes. The aim ray of the player's hand skips trigger volumes,
// the player's own body and whatever the hand holds.
#include <cstdint>

#include "engine/physics/physics_system.h"

namespace nn::layers {

/// The house, its furniture and loose items.
inline constexpr int Default = 0;
/// Trigger volumes (demon spots, door triggers).
inline constexpr int IgnoreRaycast = 2;
/// The player's own body.
inline constexpr int Player = 8;
/// What the player's hand holds.
inline constexpr int Held = 9;

/// Layers the aim ray of the player's hand hits: every layer but IgnoreRaycast, Player and Held.
inline constexpr std::uint32_t kAimMask = ~(layerBit(IgnoreRaycast) | layerBit(Player) | layerBit(Held));

}  // namespace nn::layers
