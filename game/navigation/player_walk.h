#pragma once
// Walking and aiming the player the way a player does: a path planned on the walkable floor, then,
// frame by frame, the move axis forward and the facing turned toward the next point of it. Shared by
// the console's `walk` command and the autoplay bot, so both walk exactly alike.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace nn {

class World;
class GameObject;
class CharacterController;
struct NavSettings;

/// The player's body, its walker and its camera.
struct PlayerRig {
  GameObject* player = nullptr;
  CharacterController* controller = nullptr;  ///< may be null (then turning writes the rotations)
  GameObject* camera = nullptr;

  /// The rig of the object tagged "Player"; throws std::runtime_error naming what is missing.
  static PlayerRig find(World& world);
  /// Height of the camera above the player's feet, in units.
  float eyeHeight() const;
  /// Floor settings for a NavGrid the player's capsule walks on, at its current floor height.
  NavSettings navSettings() const;
};

/// Yaw (degrees, positive right from +Z) and pitch (degrees, positive up).
struct LookAngles {
  float yaw = 0, pitch = 0;
};

/// The point aiming goes for: the centre of the object's collider (else of its first child's), else its position.
Vec3 aimPoint(GameObject& target);
/// The facing that puts `point` under the screen centre of the rig's camera.
LookAngles lookToward(const PlayerRig& rig, Vec3 point);
/// Turns the player (yaw) and its camera (pitch) at once so the screen centre looks at `point`.
void aimAt(PlayerRig& rig, Vec3 point);
/// Sets the facing, through the walker when there is one.
void setLook(PlayerRig& rig, LookAngles look);
/// The rig's current facing.
LookAngles currentLook(const PlayerRig& rig);
/// `from` turned toward `to` by at most `maxDegrees` on each angle (the yaw the short way round).
LookAngles turnToward(LookAngles from, LookAngles to, float maxDegrees);
/// True when `a` and `b` differ by less than `degrees` on each angle (the yaw the short way round).
bool facesWithin(LookAngles a, LookAngles b, float degrees = 0.5f);
/// Longest real step (s) a turn at a rate is scaled by: a stalled window frame does not spin the
/// view, and the slowest accepted frame rate (1 per second) still turns at its full rate.
inline constexpr double kLongestTurnStep = 1.0;

/// Sight from an eye over `feet` to `point` of `target`, nothing solid of another object between.
bool seesTarget(World& world, const PlayerRig& rig, GameObject& target, Vec3 feet, Vec3 point);
/// A place to act from: `point` of `target` in sight and within the hand's pick range of the eye.
bool usableSpot(World& world, const PlayerRig& rig, GameObject& target, Vec3 feet, Vec3 point);
/// Distance between two points on the ground plane.
float flatDistance(Vec3 a, Vec3 b);

struct WalkOptions {
  /// The walk ends on floor within this many units (ground plane) of the target's aim point.
  float reach = 2.2f;
  /// Game seconds before the walk gives up.
  double timeout = 30;
  /// Frames before the walk gives up whatever the game clock does (a paused game); 0: no bound.
  std::int64_t maxFrames = 0;
  /// Degrees per real second the walker turns toward the next point; 0 turns at once. While the
  /// way lies more than `turnInPlace` degrees off, it turns standing.
  float turnRate = 0;
  float turnInPlace = 50;
};

class PlayerWalk {
 public:
  enum class State { Walking, Arrived, NoPath, TimedOut };

  /// Plans a walk of the rig's player to a usableSpot within `options.reach` of `target`, avoiding
  /// walls, furniture, closed doors and demon spots. state() is NoPath when there is no such way.
  PlayerWalk(World& world, const PlayerRig& rig, GameObject& target, WalkOptions options = {});
  /// Plans a walk to floor within `options.reach` of `point` (ground plane), by the same ways.
  PlayerWalk(World& world, const PlayerRig& rig, Vec3 point, WalkOptions options = {});

  /// Steers the coming frame (move axis and facing); call once before every frame while it returns
  /// Walking. Any other result has set the move axis to zero and stays.
  State step();
  /// Ends the walk here: move axis zero, state TimedOut unless it had ended.
  void stop();
  State state() const { return state_; }
  /// The planned floor points, the start cell first.
  const std::vector<Vec3>& path() const { return path_; }
  /// The point the walk aims for on the target (its aimPoint when planned).
  Vec3 targetPoint() const { return point_; }
  /// Game seconds since the walk was planned.
  double seconds() const;

 private:
  void halt(State s);
  /// Units the player walks in the coming frame at full speed, judged by the last frame's game step.
  float frameStride() const;

  World& world_;
  PlayerRig rig_;
  WalkOptions options_;
  Vec3 point_;
  std::vector<Vec3> path_;
  std::size_t next_ = 0;
  State state_ = State::Walking;
  double started_ = 0, lastReal_ = -1;
  std::int64_t frames_ = 0;
};

}  // namespace nn
