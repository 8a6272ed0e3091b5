/*
 * Runs a range of levels as a state machine that moves on by one step() per frame. Starting waits
 * for a new gameplay scene, Playing hands each step to a LevelAutoplay, Leaving taps through the
 * end-of-level panels, and Done ends the run. Each outcome passes through record(), after which
 * the run leaves by the panels or next() loads the following level directly. The states share
 * level_, the time since_ and previous_, the manager of the last scene taken up, which tells a new
 * scene from the old one. The remaining functions format results as JSON lines and derive a
 * variation for each level.
 */
#include "game/autoplay/autoplay.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/level/game_play_manager.h"
#include "state/game_constants.h"

namespace nn {

namespace {

constexpr const char* kGamePlayScene = "GamePlay";

double hundredths(double s) { return std::round(s * 100) / 100; }

}  // namespace

const char* outcomeName(LevelAutoplay::Outcome o) {
  switch (o) {
    case LevelAutoplay::Outcome::Complete:
      return "complete";
    case LevelAutoplay::Outcome::Failed:
      return "failed";
    case LevelAutoplay::Outcome::Stuck:
      return "stuck";
    case LevelAutoplay::Outcome::Playing:
      break;
  }
  return "playing";
}

// The ordered JSON type keeps the keys in the order they are set here, where the plain one would
// sort them. The reason for a stuck level is not part of the line; record() logs it.
std::string resultLine(const LevelResult& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["result"] = outcomeName(r.outcome);
  j["seconds"] = hundredths(r.seconds);
  j["presses"] = r.presses;
  return j.dump();
}

std::string summaryLine(const std::vector<LevelResult>& results, double cpuSeconds) {
  int complete = 0, failed = 0, stuck = 0, presses = 0;
  // Summed unrounded and rounded once at the end: three levels of 0.004 s give 0.01, where
  // rounding each first would give 0.
  double seconds = 0;
  for (const LevelResult& r : results) {
    complete += r.outcome == LevelAutoplay::Outcome::Complete;
    failed += r.outcome == LevelAutoplay::Outcome::Failed;
    stuck += r.outcome == LevelAutoplay::Outcome::Stuck;
    presses += r.presses;
    seconds += r.seconds;
  }
  nlohmann::ordered_json s;
  s["levels"] = results.size();
  s["complete"] = complete;
  s["failed"] = failed;
  s["stuck"] = stuck;
  s["seconds"] = hundredths(seconds);
  s["presses"] = presses;
  s["cpu_seconds"] = std::round(cpuSeconds * 1000) / 1000;
  nlohmann::ordered_json j;
  j["summary"] = s;
  return j.dump();
}

std::uint64_t levelVariation(std::uint64_t seed, int level) {
  // splitmix64: neighbouring seeds and levels give unrelated variations.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(level + 1);
  // Each step here can be undone (a shift-xor, or a multiplication by an odd number modulo 2^64),
  // so different inputs stay different and two levels of one seed do not mix to the same value.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return z ? z : 1;
}

Autoplay::Autoplay(World& world, AutoplayOptions options) : world_(world), options_(options) {
  if (options.firstLevel < 1 || options.lastLevel > 11 || options.firstLevel > options.lastLevel)
    throw std::invalid_argument("autoplay levels must run from 1 to 11, first <= last; got " +
                                std::to_string(options.firstLevel) + "-" + std::to_string(options.lastLevel));
  level_ = options.firstLevel;
  since_ = world.clock().realTime();
}

// A tap is started in one step and finished in a later one, so a bot dropped in between closes it
// here; this is why the world must still be alive.
Autoplay::~Autoplay() {
  play_.reset();
  if (tap_.pending()) tap_.finish(world_);
}

bool Autoplay::allComplete() const {
  // Without the count, a run still under way would pass on its first successes: levels 3 to 5 need
  // 5 - 3 + 1 = 3 results.
  if (results_.size() != static_cast<std::size_t>(options_.lastLevel - options_.firstLevel + 1)) return false;
  for (const LevelResult& r : results_)
    if (r.outcome != LevelAutoplay::Outcome::Complete) return false;
  return true;
}

void Autoplay::record(LevelResult r) {
  if (r.outcome == LevelAutoplay::Outcome::Stuck)
    world_.log().warning("autoplay: level " + std::to_string(r.level) + " stuck: " + r.reason);
  results_.push_back(r);
  // Runs inside step(), with a reference into results_ that the next result may invalidate, so a
  // callback that needs it later must copy it.
  if (onResult) onResult(results_.back());
}

void Autoplay::startLevel(int level) {
  // As `--level N` starts a level: the number in the shared state, then the gameplay scene.
  GameConstants::activeLevel = level;
  std::string error;
  level_ = level;
  state_ = State::Starting;
  seen_ = false;
  since_ = world_.clock().realTime();
  // A failed load is recorded and next() tries the following level at once, calling back into this
  // method. If no load works from level 9 of 11, one call leaves three stuck results and the state
  // Done.
  if (!world_.loadScene(kGamePlayScene, &error)) {
    record({level, LevelAutoplay::Outcome::Stuck, 0, 0, "cannot load the gameplay scene: " + error});
    next();
  }
}

// After a result: on to the next level, or the end of the run.
void Autoplay::next() {
  if (level_ >= options_.lastLevel) {
    state_ = State::Done;
    return;
  }
  startLevel(level_ + 1);
}

bool Autoplay::step() {
  if (state_ != State::Done && options_.adInFront && options_.adInFront()) return true;
  const double real = world_.clock().realTime();
  switch (state_) {
    case State::Done:
      return false;
    case State::Starting: {
      auto* gpm = world_.findComponent<GamePlayManager>();
      const bool fresh =
          world_.activeScene() == kGamePlayScene && gpm && gpm != previous_.get() && !world_.sceneChangePending();
      // The scene must look new on two steps in a row, so that a frame has run in it before the
      // level's bot is built.
      if (fresh && seen_) {
        try {
          LevelAutoplayOptions level = options_.level;
          if (options_.seed) level.variation = levelVariation(options_.seed, level_);
          play_ = std::make_unique<LevelAutoplay>(world_, level);
          previous_ = gpm;
          state_ = State::Playing;
          // Plays the first step now, so no frame is lost between finding the scene and playing
          // it. A throw from that step ends in the catch below, as one from the constructor does.
          return step();
        } catch (const std::exception& e) {
          // Marks this scene as used on the failure path too, or the next level could take it for
          // its own.
          previous_ = gpm;
          record({level_, LevelAutoplay::Outcome::Stuck, 0, 0, e.what()});
          next();
          return state_ != State::Done;
        }
      }
      seen_ = fresh;
      if (real - since_ > options_.startSeconds) {
        record({level_, LevelAutoplay::Outcome::Stuck, 0, 0, "the level did not start"});
        next();
      }
      return state_ != State::Done;
    }
    case State::Playing: {
      LevelAutoplay::Outcome o = play_->step();
      if (o == LevelAutoplay::Outcome::Playing) return true;
      record({level_, o, play_->seconds(), play_->presses(), play_->reason()});
      play_.reset();
      if (level_ >= options_.lastLevel) {
        state_ = State::Done;
        return false;
      }
      if (o == LevelAutoplay::Outcome::Complete) {
        state_ = State::Leaving;
        since_ = real;
      } else {
        next();
      }
      return true;
    }
    case State::Leaving: {
      // The player's way on: past the rate-us offer, then the next-level button.
      if (tap_.pending()) {
        // The tap began a step ago, so a frame has run with it; returning lets another frame run
        // before the scene is looked at again.
        tap_.finish(world_);
        return true;
      }
      // The tap has set off a scene change, so the next level is only waited for here, not loaded
      // a second time.
      if (world_.sceneChangePending() || world_.findComponent<GamePlayManager>() != previous_.get()) {
        level_ += 1;
        state_ = State::Starting;
        seen_ = false;
        since_ = real;
        return true;
      }
      GamePlayManager* gpm = previous_.get();
      // Counted from the end of the level and not renewed by a tap, so buttons that bring no new
      // scene cannot hold the run for longer than this.
      if (gpm && real - since_ < 3.0) {
        if (gpm->rateUsPanel && gpm->rateUsPanel->activeInHierarchy()) {
          GameObject* b = panelButton(*gpm->rateUsPanel, {"Not Now", "No", "Close"}, false);
          if (b && tap_.start(world_, *b)) return true;
        } else if (gpm->continueBtn && gpm->continueBtn->activeInHierarchy()) {
          if (tap_.start(world_, *gpm->continueBtn)) return true;
        }
      }
      // Reached when the time is up, but also at once when neither panel is shown or no tap could
      // be started.
      next();
      return state_ != State::Done;
    }
  }
  return false;
}

}  // namespace nn
