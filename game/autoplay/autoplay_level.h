#pragma once
// The autoplay bot's play of one level: it looks only at what the player is shown — the arrow's
// target, the objective list, the action button's caption, what the hand visibly holds, what lies
// under the crosshair and which panels are up — and plays through the real input: the walker's
// move axis and facing, the "Fire1" button and pointer taps on the interface.
//
// The policy: walk to the arrow's target until it is within reach, aim at it, press the action
// button, then wait for the guidance to move on. A target that ignores the button while the hand
// holds something (a bed, a changing table) is walked up to closely, so the press lets go of the
// item onto it; with the hand empty, the baby the newest objective names is fetched for it first. A
// target the hand itself holds is waited on. A level that shows nothing new for a
// while, or whose target cannot be walked to, is stuck: a fault of its guidance or its layout.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/navigation/player_walk.h"

namespace nn {

class World;
class GameObject;
class GamePlayManager;
class SimpleGrabSystem;
class FollowArrow;

/// Taps an interface button with the pointer, as a finger does: down on its middle in one frame,
/// up there in the next, which clicks it.
class PointerTap {
 public:
  /// Puts the pointer down on `button` for the coming frame when it is shown, interactable and the
  /// topmost control at its middle; false (nothing queued) otherwise.
  bool start(World& world, GameObject& button);
  /// True between start() and finish().
  bool pending() const { return pending_; }
  /// Lifts the pointer for the coming frame, completing the click.
  void finish(World& world);

 private:
  bool pending_ = false;
  Vec2 at_;
};

/// The first interactable button under `panel` (itself included) whose label reads one of
/// `labels` (case-insensitive), else the first interactable button there when `anyButton`; null when none.
GameObject* panelButton(GameObject& panel, std::initializer_list<const char*> labels, bool anyButton);

struct LevelAutoplayOptions {
  /// Game seconds after which a level without result counts as stuck.
  double levelSeconds = 300;
  /// Game seconds without any change of what the player is shown (objective list, arrow target,
  /// held item, walking progress) after which the level counts as stuck.
  double stuckSeconds = 30;
  /// Game seconds to wait after a press for the guidance to move on before acting again.
  double patience = 4;
  /// Game seconds to let a change settle (a door swinging, a level event) before the next move.
  double settle = 0.5;
  /// Walking distance (ground plane, units) to a target to act on it.
  float reach = 2.2f;
  /// Distance to a target that wants the held item brought to it (it shows no caption).
  float deliverReach = 1.2f;
  /// Degrees per second the bot turns.
  float turnRate = 360;
  /// Walk attempts (no way, blocked, timed out) in a row before the level counts as stuck.
  int walkAttempts = 8;
  /// Not 0: the bot varies its play by this seed (a stroll from the start, its turning speed and
  /// reach, jittered waits), the same seed the same way; 0 plays the one plain way.
  std::uint64_t variation = 0;
};

class LevelAutoplay {
 public:
  enum class Outcome { Playing, Complete, Failed, Stuck };

  /// Plays the gameplay scene now active; throws std::runtime_error when it has no GamePlayManager,
  /// no player rig or no grab system. The world must outlive this object.
  LevelAutoplay(World& world, LevelAutoplayOptions options = {});
  ~LevelAutoplay();
  LevelAutoplay(const LevelAutoplay&) = delete;
  LevelAutoplay& operator=(const LevelAutoplay&) = delete;

  /// Decides the coming frame's input from what the player is shown; call once before every frame.
  /// Returns Playing until the level shows its complete or fail panel or is stuck; then the outcome stays.
  Outcome step();
  Outcome outcome() const { return outcome_; }
  /// Action button presses so far.
  int presses() const { return presses_; }
  /// Game seconds since this object was made.
  double seconds() const;
  /// Why the level is stuck (empty otherwise).
  const std::string& reason() const { return reason_; }

 private:
  enum class Phase { Stroll, Decide, Walk, Aim, Release, Watch };
  struct Seen;

  Outcome finish(Outcome o, std::string reason = {});
  bool shown(const ObjectRef& o) const;
  GameObject* target() const;
  /// What to walk to and act on: the arrow's target, or what the objective asks to be brought there.
  GameObject* goal() const;
  GameObject* heldObject() const;
  bool holdingVisible() const;
  bool holds(GameObject& target) const;
  std::string caption() const;
  bool crosshairOn(GameObject& target) const;
  bool observe();
  void decide(GameObject& target);
  void walkTo(GameObject& target, float reach);
  void aim(GameObject& target);
  void press();
  void idle();
  void vary();
  double settleTime();
  std::string nameOf(GameObject* o) const;
  void trace(const std::string& line) const;

  World& world_;
  LevelAutoplayOptions options_;
  Ref<GamePlayManager> gpm_;
  Ref<SimpleGrabSystem> grab_;
  Ref<FollowArrow> arrow_;
  PlayerRig rig_;
  std::unique_ptr<Seen> seen_;
  Outcome outcome_ = Outcome::Playing;
  std::string reason_;
  Phase phase_ = Phase::Decide;
  PointerTap tap_;
  bool popupTried_ = false;
  Random random_;

  std::optional<PlayerWalk> walk_;
  ObjectRef walkTarget_;
  float walkReach_ = 0;
  float bestDistance_ = 0;
  Vec3 movedFrom_;
  double walkProgressAt_ = 0;
  int walkFailures_ = 0;
  int aimRetries_ = 0;

  double started_ = 0, startedReal_ = 0;
  double lastChange_ = 0, lastGuidance_ = 0, lastProgress_ = 0, waitUntil_ = 0, pressedAt_ = 0, lastReal_ = -1;
  int presses_ = 0;
};

}  // namespace nn
