#pragma once
// The game's console commands: aim, teleport, move, walk, state, setstate and events.
namespace nn {
class Console;
/// Adds the game's commands to `console` (call once, after the world exists).
void addGameCommands(Console& console);
}  // namespace nn
