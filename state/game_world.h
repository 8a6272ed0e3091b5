#pragma once
// The world the game runs in, for code that has no component to ask (static
// facades, the ads module's log gate).
namespace nn {

class World;

/// Makes `world` the game's world; null clears it. Main thread: the app calls it once the world
/// exists and clears it before the world goes.
void setGameWorld(World* world);
/// The game's world, or null. Safe from any thread; the world itself is main-thread only except
/// for its log.
World* gameWorld();

}  // namespace nn
