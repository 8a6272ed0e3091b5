/*
 * Plays one level as a state machine that advances once per frame. Each step first looks for an
 * ending (a result panel, a time limit, no change for too long), then finishes input begun on the
 * previous step, and only then acts on the current phase. The usual round is decide, walk, aim,
 * press, release and watch, after which it decides again. A snapshot of the guidance and the hand
 * tells news from standstill, and its timestamps drive both the wait after a press and the stuck
 * check. Presses and taps span two steps, so the step after one must be allowed to run, or the
 * destructor must clean up.
 */
#include "game/autoplay/autoplay_level.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "game/guidance/follow_arrow.h"
#include "game/interaction/layers.h"
#include "game/interaction/pickable_item.h"
#include "game/interaction/simple_grab_system.h"
#include "game/level/game_play_manager.h"

namespace nn {

// The point is kept in at_ so that finish() lifts the pointer exactly where it went down, even if
// the layout shifts in between.
bool PointerTap::start(World& world, GameObject& button) {
  pending_ = false;
  auto* b = button.getComponent<Button>();
  if (!b || !b->canInteract()) return false;
  at_ = rectOf(button).center();
  std::vector<Button*> under = world.ui().hitTest(at_);
  if (under.empty() || under.front() != b) return false;
  world.ui().queuePointer(at_, true);
  pending_ = true;
  return true;
}

void PointerTap::finish(World& world) {
  if (!pending_) return;
  world.ui().queuePointer(at_, false);
  pending_ = false;
}

namespace {

std::string lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which bytes above 127 become
  // where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The buttons' order decides, not the labels': with {"OK", "Close"}, a Close button that comes
// before an OK button is returned. The label must match as a whole, so "OK!" does not count. A
// button without a text can still serve as the fallback.
GameObject* panelButton(GameObject& panel, std::initializer_list<const char*> labels, bool anyButton) {
  GameObject* first = nullptr;
  for (Button* b : panel.getComponentsInChildren<Button>()) {
    if (!b->canInteract()) continue;
    if (!first) first = &b->object();
    Text* label = b->object().getComponentInChildren<Text>();
    if (!label) continue;
    const std::string text = lower(label->text);
    for (const char* want : labels)
      if (text == lower(want)) return &b->object();
  }
  return anyButton ? first : nullptr;
}

// What the player is shown that moves a level on; any change of it is progress.
struct LevelAutoplay::Seen {
  std::string objectives;
  ObjectRef target, held;
  bool heldVisible = false;
};

LevelAutoplay::LevelAutoplay(World& world, LevelAutoplayOptions options)
    : world_(world), options_(options), seen_(std::make_unique<Seen>()) {
  gpm_ = world.findComponent<GamePlayManager>();
  if (!gpm_) throw std::runtime_error("the scene has no GamePlayManager");
  rig_ = PlayerRig::find(world);
  grab_ = rig_.player->getComponent<SimpleGrabSystem>();
  if (!grab_) throw std::runtime_error("the player has no SimpleGrabSystem");
  if (!rig_.controller) throw std::runtime_error("the player has no CharacterController");
  // The arrow may be missing. target() is then null, nothing is ever decided, and the level ends
  // as stuck unless a result panel appears first.
  if (GameObject* cam = gpm_->mainCam.get()) arrow_ = cam->getComponent<FollowArrow>();
  started_ = lastChange_ = lastProgress_ = world.clock().time();
  startedReal_ = world.clock().realTime();
  // Takes the opening state as the baseline, so that the first step() does not mistake it for a
  // change.
  observe();
  if (options_.variation) vary();
}

// The order and number of draws from random_ are part of what a seed means: one draw more or less
// shifts all later ones. With the default options the turn rate becomes 216 to 504 degrees per
// second, the reach 1.6 to 2.2 and the patience 4 to 5 seconds.
void LevelAutoplay::vary() {
  random_.seed(options_.variation);
  options_.turnRate *= random_.range(0.6f, 1.4f);
  options_.reach = random_.range(1.6f, options_.reach);
  options_.patience += random_.range(0.0f, 1.0f);
  // A stroll to somewhere near the start first, so the ways to the targets begin elsewhere.
  const Vec3 start = rig_.player->position();
  // Tries random spots until one has a path. If all eight fail, the phase stays Decide and play
  // starts without a stroll.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const float angle = random_.range(0.0f, 2 * kPi), distance = random_.range(1.0f, 3.0f);
    const Vec3 to{start.x + distance * std::sin(angle), start.y, start.z + distance * std::cos(angle)};
    WalkOptions wo;
    wo.reach = 0.3f;
    wo.turnRate = options_.turnRate;
    wo.timeout = 5;
    walk_.emplace(world_, rig_, to, wo);
    if (walk_->state() == PlayerWalk::State::Walking) {
      trace("stroll from the start");
      phase_ = Phase::Stroll;
      return;
    }
  }
  walk_.reset();
}

double LevelAutoplay::settleTime() { return options_.settle + (options_.variation ? random_.range(0.0f, 0.5f) : 0.0f); }

LevelAutoplay::~LevelAutoplay() {
  world_.input().setMoveAxis({0, 0});
  // A press left down would swallow the next one of whoever plays on.
  if (phase_ == Phase::Release) world_.input().queueButton("Fire1", false);
  if (tap_.pending()) tap_.finish(world_);
}

double LevelAutoplay::seconds() const { return world_.clock().time() - started_; }

bool LevelAutoplay::shown(const ObjectRef& o) const { return o && o->activeInHierarchy(); }

// A target that is switched off counts as none, so the bot waits instead of walking to something
// the player cannot see.
GameObject* LevelAutoplay::target() const {
  if (!arrow_) return nullptr;
  GameObject* t = arrow_->target.get();
  return t && t->activeInHierarchy() ? t : nullptr;
}

GameObject* LevelAutoplay::goal() const {
  GameObject* t = target();
  if (!t || heldObject() || !(t->compareTag("bed") || t->compareTag("change"))) return t;
  // The arrow on a bed or a changing table, the hand empty: when the newest objective names the
  // baby and the baby is elsewhere, it is the baby to bring there.
  GameObject* baby = gpm_->baby.get();
  Text* list = gpm_->objText.get();
  if (!baby || !baby->activeInHierarchy() || !list) return t;
  const std::string& text = list->text;
  // The newest objective is the text after the last line break: "Find the bottle\nPut the baby to
  // bed" gives "put the baby to bed". A list without a break is taken whole.
  const std::size_t cut = text.rfind('\n');
  const std::string newest = lower(cut == std::string::npos ? text : text.substr(cut + 1));
  // Within one unit the baby counts as already there, and the arrow's own target is acted on
  // again.
  if (newest.find("baby") == std::string::npos || flatDistance(baby->position(), aimPoint(*t)) < 1.0f) return t;
  return baby;
}

GameObject* LevelAutoplay::heldObject() const {
  PickableItem* item = grab_ ? grab_->pickedItem.get() : nullptr;
  return item ? &item->object() : nullptr;
}

// An item can be held while its object is inactive, so this is asked separately from heldObject().
bool LevelAutoplay::holdingVisible() const {
  GameObject* held = heldObject();
  return held && held->activeInHierarchy();
}

std::string LevelAutoplay::caption() const {
  Text* t = grab_ ? grab_->ActionTxtToShow.get() : nullptr;
  return t ? t->text : std::string();
}

std::string LevelAutoplay::nameOf(GameObject* o) const { return o ? o->path() : std::string("nothing"); }

void LevelAutoplay::trace(const std::string& line) const { world_.log().info("autoplay: " + line); }

// The ray through the middle of the screen, as the hand aims, lands on the target.
bool LevelAutoplay::crosshairOn(GameObject& target) const {
  Camera* cam = rig_.camera->getComponent<Camera>();
  if (!cam) return false;
  Ray ray = cam->viewportPointToRay({0.5f, 0.5f});
  auto hit = world_.physics().raycast(ray.origin, ray.direction, SimpleGrabSystem::kAimRange, layers::kAimMask);
  if (!hit) return false;
  // Kinship counts both ways: the ray may hit a child's collider, or that of a parent which the
  // target is part of.
  for (GameObject* o : {hit->object, hit->colliderObject})
    if (o && (o == &target || o->isDescendantOf(target) || target.isDescendantOf(*o))) return true;
  return false;
}

// Tells two kinds of change apart. A new objective text or arrow target is guidance and also
// stamps lastGuidance_, which the Watch phase waits for; a change in the hand only refreshes
// lastChange_. Either one clears the failure and retry counts, so those count attempts since the
// last change.
bool LevelAutoplay::observe() {
  Text* list = gpm_->objText.get();
  GameObject* t = target();
  GameObject* held = heldObject();
  bool visible = holdingVisible();
  Seen& s = *seen_;
  const bool guidance = (list && list->text != s.objectives) || s.target.get() != t;
  if (!guidance && s.held.get() == held && s.heldVisible == visible) return false;
  if (guidance) lastGuidance_ = world_.clock().time();
  if (list) s.objectives = list->text;
  s.target = t;
  s.held = held;
  s.heldVisible = visible;
  lastChange_ = world_.clock().time();
  walkFailures_ = 0;
  aimRetries_ = 0;
  return true;
}

LevelAutoplay::Outcome LevelAutoplay::finish(Outcome o, std::string reason) {
  idle();
  // Once outcome_ is set, step() returns at once and never reaches its own release, so the button
  // is let go here.
  if (phase_ == Phase::Release) world_.input().queueButton("Fire1", false);
  if (walk_) walk_->stop();
  walk_.reset();
  outcome_ = o;
  reason_ = std::move(reason);
  return outcome_;
}

void LevelAutoplay::idle() { world_.input().setMoveAxis({0, 0}); }

LevelAutoplay::Outcome LevelAutoplay::step() {
  if (outcome_ != Outcome::Playing) return outcome_;
  if (!gpm_) return finish(Outcome::Stuck, "the gameplay scene went away");
  // The panels are checked before the time limits, so a result showing at the last moment still
  // counts. If both panels are up, the level counts as failed.
  if (shown(gpm_->levelFailPanel)) return finish(Outcome::Failed);
  if (shown(gpm_->levelCompletePanel)) return finish(Outcome::Complete);
  const double now = world_.clock().time();
  // Real time bounds a level too, in case the game clock stands still.
  if (now - started_ > options_.levelSeconds || world_.clock().realTime() - startedReal_ > 2 * options_.levelSeconds)
    return finish(Outcome::Stuck, "no result after " + std::to_string(static_cast<int>(options_.levelSeconds)) + " s");
  // Must run before the stuck check, so that a change seen on this very step still resets the
  // timer.
  observe();
  if (now - std::max(lastChange_, lastProgress_) > options_.stuckSeconds)
    return finish(Outcome::Stuck, "nothing changed for " + std::to_string(static_cast<int>(options_.stuckSeconds)) +
                                      " s; the arrow points at " + nameOf(target()));

  if (tap_.pending()) {
    tap_.finish(world_);
    return outcome_;
  }
  // The press was queued on the previous step. Letting go takes a step of its own, and the wait
  // for an answer starts after it.
  if (phase_ == Phase::Release) {
    world_.input().queueButton("Fire1", false);
    phase_ = Phase::Watch;
    return outcome_;
  }
  // The objective popup of the level start: close it with its button, as a player does.
  if (!popupTried_ && shown(gpm_->objectivePanel)) {
    // Set before the tap, so there is one attempt only. If no button can be tapped, play goes on
    // with the popup open.
    popupTried_ = true;
    if (GameObject* ok = panelButton(*gpm_->objectivePanel, {"OK", "Close"}, true); ok && tap_.start(world_, *ok)) {
      idle();
      return outcome_;
    }
  }

  GameObject* t = goal();
  switch (phase_) {
    case Phase::Stroll:
      // Any end of the stroll will do, arrival or not, since nothing depends on the spot reached.
      if (walk_ && walk_->step() == PlayerWalk::State::Walking) break;
      walk_.reset();
      phase_ = Phase::Decide;
      waitUntil_ = now + settleTime();
      break;
    case Phase::Watch:
      // After a press: give the game time to answer before acting again.
      idle();
      // The hand alone changing is no news: the guidance may follow a moment later (a delayed event).
      if (lastGuidance_ > pressedAt_) {
        waitUntil_ = now + settleTime();
        phase_ = Phase::Decide;
      } else if (now - pressedAt_ >= options_.patience) {
        phase_ = Phase::Decide;
      }
      break;
    case Phase::Decide:
      idle();
      if (t && now >= waitUntil_) decide(*t);
      break;
    case Phase::Walk: {
      // The goal is worked out anew on each step, so a moved arrow or a baby just picked up drops
      // the planned walk.
      if (!walk_ || t != walkTarget_.get()) {
        if (walk_) walk_->stop();
        walk_.reset();
        phase_ = Phase::Decide;
        waitUntil_ = now + settleTime();
        break;
      }
      PlayerWalk::State st = walk_->step();
      const Vec3 at = rig_.player->position();
      // Two measures run side by side. Getting 0.25 closer than ever before holds off the stuck
      // timer; moving 0.25 in any direction only shows that the walk is not blocked. A detour away
      // from the target is therefore allowed, while pacing to and fro does not keep the level
      // alive. From a best of 5.0, a distance of 4.8 is no progress but 4.7 is.
      if (float d = flatDistance(at, walk_->targetPoint()); d < bestDistance_ - 0.25f) {
        bestDistance_ = d;
        lastProgress_ = now;
      }
      if (flatDistance(at, movedFrom_) > 0.25f) {
        movedFrom_ = at;
        walkProgressAt_ = now;
      }
      if (st == PlayerWalk::State::Walking && now - walkProgressAt_ > 3.0) {
        walk_->stop();  // blocked: plan again from here
        st = walk_->state();
      }
      if (st == PlayerWalk::State::Arrived) {
        walk_.reset();
        phase_ = Phase::Aim;
        // A negative value marks the first aiming step, for which aim() assumes a frame of 1/60 s.
        lastReal_ = -1;
      } else if (st != PlayerWalk::State::Walking) {
        walk_.reset();
        ++walkFailures_;
        phase_ = Phase::Decide;
        waitUntil_ = now + settleTime();
      }
      if (walkFailures_ >= options_.walkAttempts) return finish(Outcome::Stuck, "cannot walk to " + nameOf(t));
      break;
    }
    case Phase::Aim:
      if (!t || holds(*t)) {
        phase_ = Phase::Decide;
        break;
      }
      aim(*t);
      break;
    case Phase::Release:
      break;
  }
  return outcome_;
}

bool LevelAutoplay::holds(GameObject& t) const {
  GameObject* held = heldObject();
  return held && (&t == held || t.isDescendantOf(*held));
}

void LevelAutoplay::decide(GameObject& t) {
  // The arrow on what the hand holds: the level moves on by itself.
  if (holds(t)) return;
  Vec3 point = aimPoint(t);
  Vec3 feet = rig_.player->position();
  // The slack of 0.05 keeps a stop just short of the spot from starting another walk: with a reach
  // of 2.2, 2.25 still passes.
  if (flatDistance(feet, point) <= options_.reach + 0.05f && usableSpot(world_, rig_, t, feet, point)) {
    phase_ = Phase::Aim;
    lastReal_ = -1;
    aim(t);
    return;
  }
  walkTo(t, options_.reach);
}

// Only starts the walk; the Walk phase of step() carries it on. Planning can fail at once, which
// counts as a failed attempt and may end the level from in here, so callers must not assume that
// the phase is Walk afterwards.
void LevelAutoplay::walkTo(GameObject& t, float reach) {
  WalkOptions wo;
  wo.reach = reach;
  wo.turnRate = options_.turnRate;
  wo.timeout = 60;
  walk_.emplace(world_, rig_, t, wo);
  const double now = world_.clock().time();
  if (walk_->state() == PlayerWalk::State::NoPath) {
    walk_.reset();
    ++walkFailures_;
    phase_ = Phase::Decide;
    waitUntil_ = now + settleTime();
    if (walkFailures_ >= options_.walkAttempts) finish(Outcome::Stuck, "no way to " + nameOf(&t));
    return;
  }
  char within[16];
  std::snprintf(within, sizeof within, "%.2f", reach);
  trace("walk to " + nameOf(&t) + " within " + within);
  walkTarget_ = &t;
  // Remembered so that aim() can ask for a shorter reach than this one.
  walkReach_ = reach;
  movedFrom_ = rig_.player->position();
  bestDistance_ = flatDistance(movedFrom_, walk_->targetPoint());
  walkProgressAt_ = now;
  phase_ = Phase::Walk;
  walk_->step();
}

void LevelAutoplay::aim(GameObject& t) {
  idle();
  const double real = world_.clock().realTime();
  // Turning follows real time, not the game clock. The upper bound keeps a long frame from
  // becoming one big jump; at 360 degrees per second the first step turns by up to 6 degrees.
  const double dt = lastReal_ < 0 ? 1.0 / 60 : std::clamp(real - lastReal_, 0.0, kLongestTurnStep);
  lastReal_ = real;
  Vec3 point = aimPoint(t);
  LookAngles want = lookToward(rig_, point);
  LookAngles now = currentLook(rig_);
  setLook(rig_, turnToward(now, want, options_.turnRate * static_cast<float>(dt)));
  // Act only once the facing has held on the target for a frame, so the hand has aimed (and
  // captioned) with it. Measured against the goal, not the last turn: at a high frame rate every
  // turn is smaller than the tolerance.
  if (!facesWithin(now, want)) return;
  float flat = flatDistance(rig_.player->position(), point);
  if (!crosshairOn(t)) {
    // Something stands between: step closer, twice at most, then press all the same.
    if (aimRetries_ < 2) {
      ++aimRetries_;
      // After a walk with reach 2.2 that ended 2.1 away, the next reach is 1.6. If that one ends
      // at 1.5, the second try asks for 1.0. It never goes below 0.6.
      walkTo(t, std::max(0.6f, std::min(walkReach_ > 0 ? walkReach_ : options_.reach, flat) - 0.5f));
      return;
    }
  } else if (holdingVisible() && caption().empty() && flat > options_.deliverReach + 0.15f && aimRetries_ < 2) {
    // The target ignores the button but wants what the hand holds: take it up close and let go there.
    ++aimRetries_;
    walkTo(t, options_.deliverReach);
    return;
  }
  press();
}

// The goal is looked up for the trace alone; the press itself goes to whatever the hand is aiming
// at.
void LevelAutoplay::press() {
  GameObject* t = goal();
  trace("press on " + nameOf(t) + " (caption \"" + caption() + "\", holding " + nameOf(heldObject()) + ")");
  world_.input().queueButton("Fire1", true);
  ++presses_;
  pressedAt_ = world_.clock().time();
  phase_ = Phase::Release;
}

}  // namespace nn
