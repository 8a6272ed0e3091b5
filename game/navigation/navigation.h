#pragma once
// Walkable floor of the gameplay scene for automated walks: a grid of square cells at the player's
// floor level, a cell walkable when the player's capsule fits there on solid floor and it lies
// outside every active demon spot (standing in one is how a level is lost). Closed doors are solid
// colliders, so they block the way until they open. Cells are tested on first use and cached, so a
// grid describes the scene as it was when asked; make a new one after the scene changed.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace nn {

class World;
class BoxCollider;

struct NavSettings {
  /// Edge of one cell in units.
  float cell = 0.25f;
  /// Capsule of the walker in units (the CharacterController's), plus a safety margin to walls.
  float radius = 0.35f, height = 1.8f, margin = 0.0f;
  /// Height of the floor the walk keeps to; floors more than `floorTolerance` off it are not walkable.
  float floorY = 0;
  float floorTolerance = 0.35f;
  /// Layers whose colliders stand in the way.
  std::uint32_t mask = ~0u;
  /// How far beyond the bounding box of start and goal a search may wander, in units.
  float searchPadding = 8.0f;
  /// Floor points (cell centres) to keep off besides what stands in the way; unset keeps off none.
  std::function<bool(Vec3)> avoid;
};

class NavGrid {
 public:
  /// A grid over `world`'s current scene; the world must outlive it.
  NavGrid(World& world, NavSettings settings);

  /// True when the walker fits at the cell containing `p` (x and z used), off every demon spot.
  bool walkable(Vec3 p);
  /// True when every cell along the straight floor segment from `a` to `b` is walkable.
  bool clearLine(Vec3 a, Vec3 b);
  /// Shortest 8-connected path from `from` to the nearest cell (by path length) accepted by `goal`
  /// whose centre lies within `reach` units (horizontal) of `target`; floor points from the start to
  /// that cell, straightened where the way is clear. Empty when no such cell can be reached.
  std::vector<Vec3> findPath(Vec3 from, Vec3 target, float reach, const std::function<bool(Vec3)>& goal);
  /// Centre (at floor height) of the cell containing `p`.
  Vec3 cellCentre(Vec3 p) const;
  /// The settings the grid was made with.
  const NavSettings& settings() const { return s_; }

 private:
  struct Cell {
    int x, z;
    bool operator==(const Cell&) const = default;
  };
  Cell cellOf(Vec3 p) const;
  Vec3 centreOf(Cell c) const;
  bool walkableCell(Cell c);
  bool testCell(Cell c) const;
  bool inDemonSpot(Vec3 p) const;
  static std::int64_t key(Cell c) { return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::uint32_t>(c.z); }

  World& world_;
  NavSettings s_;
  std::vector<const BoxCollider*> demonSpots_;
  std::unordered_map<std::int64_t, bool> cache_;
};

}  // namespace nn
