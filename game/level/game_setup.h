#pragma once
// Joining the game to a world: its component types, its services and the level to start.
#include <filesystem>
#include <optional>

namespace nn {
class World;
/// Registers every component type of the game, the shared state and the ads module (idempotent).
void registerGameTypes();
/// Prepares `world` for play: the analytics log in `dataDir` (empty: in memory), the world the
/// static facades reach, and `level` stored as the active level when given. Call before the first scene.
void startGame(World& world, std::optional<int> level, const std::filesystem::path& dataDir);
}  // namespace nn
