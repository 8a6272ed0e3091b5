/*
 * Finds walking routes for an upright capsule over a square grid on the x-z plane at one floor
 * height. Each cell is tested against physics and the demon boxes when first asked about, and the
 * answer is then kept in cache_, so later changes in the world do not alter it. findPath runs an
 * A* search over these cells, follows the parent links back and straightens the result with
 * clearLine. The constructor gathers the demon boxes and syncs physics beforehand, since testCell
 * uses both.
 */
#include "game/navigation/navigation.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "game/horror/horror_demon.h"

namespace nn {

NavGrid::NavGrid(World& world, NavSettings settings) : world_(world), s_(settings) {
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (!(s_.cell > 0)) throw std::invalid_argument("navigation cell size must be positive");
  for (Component* c : world_.findComponents(World::typeOf<HorrorDemon>())) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* box = c->object().getComponent<BoxCollider>()) demonSpots_.push_back(box);
  }
  world_.physics().sync();
}

NavGrid::Cell NavGrid::cellOf(Vec3 p) const {
  // floor, not a plain cast, keeps cells equal in size across zero: with cell 0.5, x = -0.2 gives
  // -1, where a cast would give 0.
  return {static_cast<int>(std::floor(p.x / s_.cell)), static_cast<int>(std::floor(p.z / s_.cell))};
}

Vec3 NavGrid::centreOf(Cell c) const { return {(c.x + 0.5f) * s_.cell, s_.floorY, (c.z + 0.5f) * s_.cell}; }

Vec3 NavGrid::cellCentre(Vec3 p) const { return centreOf(cellOf(p)); }

bool NavGrid::walkable(Vec3 p) { return walkableCell(cellOf(p)); }

bool NavGrid::walkableCell(Cell c) {
  auto [it, fresh] = cache_.try_emplace(key(c), false);
  if (fresh) it->second = testCell(c);
  return it->second;
}

bool NavGrid::inDemonSpot(Vec3 p) const {
  for (const BoxCollider* box : demonSpots_) {
    const GameObject& o = box->object();
    Vec3 local = o.inverseTransformPoint(p) - box->center;
    Vec3 scale = o.lossyScale();
    // The capsule touching the volume is enough for the trigger to see it.
    float rx = s_.radius / std::max(std::fabs(scale.x), 1e-4f);
    // The box is compared in its own local units, so the world radius is divided by the scale:
    // radius 0.4 at scale 2 becomes 0.2. The lower bound avoids dividing by zero on a flattened
    // object.
    float rz = s_.radius / std::max(std::fabs(scale.z), 1e-4f);
    float ry = s_.height / std::max(std::fabs(scale.y), 1e-4f);
    if (std::fabs(local.x) <= box->size.x * 0.5f + rx && std::fabs(local.z) <= box->size.z * 0.5f + rz &&
        std::fabs(local.y) <= box->size.y * 0.5f + ry)
      return true;
  }
  return false;
}

bool NavGrid::testCell(Cell c) const {
  PhysicsSystem& ps = world_.physics();
  Vec3 feet = centreOf(c);
  if (s_.avoid && s_.avoid(feet)) return false;
  // The ray starts 0.5 above floorY and ends floorTolerance below it. A higher surface, such as a
  // crate top, can be hit too; the height check then rejects it, and the normal check rejects
  // slopes steeper than about 45 degrees.
  auto floor = ps.raycast(feet + Vec3{0, 0.5f, 0}, {0, -1, 0}, 0.5f + s_.floorTolerance, s_.mask);
  if (!floor || floor->normal.y < 0.7f || std::fabs(floor->point.y - s_.floorY) > s_.floorTolerance) return false;
  float r = s_.radius + s_.margin;
  // The extra 0.05 lifts the capsule clear of the floor, which would otherwise count as an
  // overlap.
  Vec3 centre{feet.x, floor->point.y + s_.height * 0.5f + 0.05f, feet.z};
  if (!ps.raw().overlapCapsule(r, std::max(s_.height, 2 * r), centre, s_.mask).empty()) return false;
  return !inDemonSpot({feet.x, floor->point.y + 0.1f, feet.z});
}

bool NavGrid::clearLine(Vec3 a, Vec3 b) {
  float dx = b.x - a.x, dz = b.z - a.z;
  float len = std::sqrt(dx * dx + dz * dz);
  // Samples lie at most a quarter cell apart: length 2 with cell 0.5 gives 16 steps. At least one
  // step avoids dividing by zero when both points coincide.
  int steps = std::max(1, static_cast<int>(std::ceil(len / (s_.cell * 0.25f))));
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    // Cells already allow for the capsule's width, so the line's middle is enough.
    if (!walkable({a.x + dx * t, s_.floorY, a.z + dz * t})) return false;
  }
  return true;
}

// Returns cell centres at floorY, beginning with the start cell's centre rather than `from`, or an
// empty path when nothing is found. goal is asked only about cells within reach of the target.
std::vector<Vec3> NavGrid::findPath(Vec3 from, Vec3 target, float reach, const std::function<bool(Vec3)>& goal) {
  // The player may stand closer to a wall than the margin allows: start from the nearest free cell.
  Cell start = cellOf(from);
  if (!walkableCell(start)) {
    std::optional<Cell> best;
    float bestD = 1e9f;
    for (int dz = -3; dz <= 3; ++dz)
      for (int dx = -3; dx <= 3; ++dx) {
        Cell c{start.x + dx, start.z + dz};
        float d = std::hypot(static_cast<float>(dx), static_cast<float>(dz));
        if (d < bestD && walkableCell(c)) bestD = d, best = c;
      }
    if (!best) return {};
    start = *best;
  }
  // The padded rectangle bounds the search, so an unreachable target ends with an empty queue.
  float minX = std::min(from.x, target.x) - s_.searchPadding, maxX = std::max(from.x, target.x) + s_.searchPadding;
  float minZ = std::min(from.z, target.z) - s_.searchPadding, maxZ = std::max(from.z, target.z) + s_.searchPadding;
  auto inRegion = [&](Cell c) {
    Vec3 p = centreOf(c);
    return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
  };
  auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
  // Admissible: no goal cell is nearer than `reach` short of the target.
  auto h = [&](Cell c) { return std::max(0.0f, flat(centreOf(c), target) - reach); };
  auto isGoal = [&](Cell c) { return flat(centreOf(c), target) <= reach && goal(centreOf(c)); };

  struct Node {
    float f;
    std::int64_t k;
    Cell c;
    bool operator>(const Node& o) const { return f > o.f; }
  };
  std::priority_queue<Node, std::vector<Node>, std::greater<>> open;
  std::unordered_map<std::int64_t, float> g;
  std::unordered_map<std::int64_t, Cell> parent;
  g[key(start)] = 0;
  open.push({h(start), key(start), start});
  std::optional<Cell> found;
  while (!open.empty()) {
    Node n = open.top();
    open.pop();
    float gn = g[n.k];
    // A cheaper route pushes a cell again and leaves its old entry queued: after g drops from 3 to
    // 2.4, the entry with f = 3 + h is skipped here.
    if (n.f > gn + h(n.c) + 1e-4f) continue;  // a stale entry
    if (isGoal(n.c)) {
      found = n.c;
      break;
    }
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        Cell m{n.c.x + dx, n.c.z + dz};
        if (!inRegion(m) || !walkableCell(m)) continue;
        // No cutting corners: a diagonal step needs both side cells free.
        if (dx && dz && (!walkableCell({n.c.x + dx, n.c.z}) || !walkableCell({n.c.x, n.c.z + dz}))) continue;
        float gm = gn + s_.cell * ((dx && dz) ? 1.41421356f : 1.0f);
        auto [it, fresh] = g.try_emplace(key(m), gm);
        if (!fresh && it->second <= gm) continue;
        it->second = gm;
        parent[key(m)] = n.c;
        open.push({gm + h(m), key(m), m});
      }
  }
  if (!found) return {};
  std::vector<Vec3> cells;
  // The start has g = 0, which no step can improve, so it never gets a parent and the walk back
  // must stop there.
  for (Cell c = *found;; c = parent.at(key(c))) {
    cells.push_back(centreOf(c));
    if (c == start) break;
  }
  std::reverse(cells.begin(), cells.end());
  // Straighten: from each kept point, jump to the farthest one in a clear straight line.
  std::vector<Vec3> path{cells.front()};
  // Neighbouring cells need no line test, so j stops at i + 1 at the latest and each round
  // advances.
  for (std::size_t i = 0; i + 1 < cells.size();) {
    std::size_t j = cells.size() - 1;
    while (j > i + 1 && !clearLine(cells[i], cells[j])) --j;
    path.push_back(cells[j]);
    i = j;
  }
  return path;
}

}  // namespace nn
