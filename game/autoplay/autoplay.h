#pragma once
// The autoplay bot: plays a range of levels in order through the real game, one LevelAutoplay per
// level, and moves on the way a player does — the level-complete panel's next-level button when it
// is shown, else the level started directly as `--level N` starts it. Frame-steppable: the driver
// calls step() before every frame and runs the frame itself (as fast as it can headless, in real
// time in the window), so the same bot is the benchmarks' workload and the window's attract mode.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/autoplay/autoplay_level.h"

namespace nn {

class World;
class GamePlayManager;

struct AutoplayOptions {
  /// The levels to play, first to last (1 to 11, first <= last).
  int firstLevel = 1, lastLevel = 11;
  /// How each level is played and when it counts as stuck.
  LevelAutoplayOptions level;
  /// Real seconds to wait for a level's scene to start before the level counts as stuck.
  double startSeconds = 10;
  /// The viewer of full-screen ads: true while one is in front of the game (the bot then does
  /// nothing else; the viewer closes it when a player would). Empty: no ads to mind.
  std::function<bool()> adInFront;
  /// Not 0: each level is played with its own variation drawn from this seed (see
  /// LevelAutoplayOptions::variation); 0 plays every level the one plain way.
  std::uint64_t seed = 0;
};

/// The variation of `level` in a run seeded with `seed` (never 0, so it always varies).
std::uint64_t levelVariation(std::uint64_t seed, int level);

struct LevelResult {
  int level = 0;
  LevelAutoplay::Outcome outcome = LevelAutoplay::Outcome::Stuck;
  /// Game seconds the level took, and action button presses.
  double seconds = 0;
  int presses = 0;
  /// Why it is stuck (empty otherwise).
  std::string reason;
};

class Autoplay {
 public:
  /// A run over `options`' levels; the first one is expected to be starting or started (the world
  /// loads "GamePlay" with that level active), later ones the bot starts. Throws
  /// std::invalid_argument for a bad level range. The world must outlive the bot.
  Autoplay(World& world, AutoplayOptions options);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  /// Sets the coming frame's input; call once before every frame. False once the last level has
  /// its result (run no more frames for the bot then).
  bool step();
  bool finished() const { return state_ == State::Done; }
  /// The results so far, in level order.
  const std::vector<LevelResult>& results() const { return results_; }
  /// True when every level of the range completed.
  bool allComplete() const;
  /// Called with each level's result as soon as it is known.
  std::function<void(const LevelResult&)> onResult;

 private:
  enum class State { Starting, Playing, Leaving, Done };
  void record(LevelResult r);
  void next();
  void startLevel(int level);

  World& world_;
  AutoplayOptions options_;
  State state_ = State::Starting;
  int level_ = 0;
  Ref<GamePlayManager> previous_;  // the scene of the level before, which must go first
  bool seen_ = false;              // the new scene showed up one step ago (its start ran since)
  double since_ = 0;               // real time the current state began
  std::unique_ptr<LevelAutoplay> play_;
  PointerTap tap_;
  std::vector<LevelResult> results_;
};

/// "complete", "failed" or "stuck".
const char* outcomeName(LevelAutoplay::Outcome o);
/// One result as the line `{"level":N,"result":"complete","seconds":T,"presses":K}`, seconds to 0.01.
std::string resultLine(const LevelResult& r);
/// `{"summary":{"levels":L,"complete":C,"failed":F,"stuck":S,"seconds":T,"presses":K,"cpu_seconds":X}}`.
std::string summaryLine(const std::vector<LevelResult>& results, double cpuSeconds);

}  // namespace nn
