/*
 * Turns the progress of nearby demon spots into a warning strength, and the presence of an
 * attacker figure into a timed attack. Each frame insideShare reads the HorrorDemon components and
 * sets their whisper volumes, then onFrame updates the strength, the attack time and the
 * heartbeat. Last, either showWarning or showAttack writes the shared ViewEffects; both set the
 * outlines, edges, shake and wash, so nothing of one state lingers in the other.
 */
#include "game/horror/dread_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/horror/horror_demon.h"

namespace nn {

float DreadView::insideShare() {
  constexpr float whole = HorrorDemon::kShowSeconds * HorrorDemon::kApparitions;
  float share = 0;
  for (Component* c : world().findComponents(World::typeOf<HorrorDemon>())) {
    auto* spot = static_cast<HorrorDemon*>(c);
    if (!spot->enabled() || !spot->isNear || spot->isDone) continue;
    // Finished apparitions count 3 s each plus the current timer: index 2 at 1.5 s gives 7.5 of 12
    // s, a share of 0.625. The clamps matter because the timer can overshoot 3 s by a step and
    // both fields can be written from the console.
    const float shown = static_cast<float>(std::clamp(spot->currentDemon, 0, HorrorDemon::kApparitions - 1)) *
                            HorrorDemon::kShowSeconds +
                        std::clamp(spot->countdownTimer, 0.0f, HorrorDemon::kShowSeconds);
    const float own = std::clamp(shown / whole, 0.0f, 1.0f);
    // The whispers of the spot grow with its own share.
    if (AudioSource* whispers = spot->demonSound.get()) whispers->setVolume(0.35f + 0.65f * own);
    share = std::max(share, own);
  }
  return share;
}

bool DreadView::option(const std::string& key) const { return world().prefs().getInt(key, 0) == 1; }

void DreadView::onFrame() {
  const float dt = world().clock().deltaTime();
  const float inside = insideShare();
  // Up at once with the time inside, down over kFadeSeconds once it stops.
  strength_ = std::max(inside, strength_ - dt / kFadeSeconds);
  strength_ = std::clamp(strength_, 0.0f, 1.0f);
  const bool attacking = std::any_of(attackers.begin(), attackers.end(), [](const ObjectRef& a) {
    const GameObject* o = a.get();
    return o && o->activeInHierarchy();
  });
  // -1 marks no attack, so the first attacking frame starts at exactly 0 and later frames add dt.
  if (!attacking)
    attackTime_ = -1;
  else
    attackTime_ = attackTime_ < 0 ? 0 : attackTime_ + dt;
  if (heartbeat) {
    heartbeat->setVolume(attacking ? 0.0f : std::min(1.0f, strength_ * 1.2f));
    heartbeat->pitch = 0.8f + 0.7f * strength_;
  }
  if (!effects) return;
  if (attacking)
    showAttack();
  else
    showWarning();
}

void DreadView::showWarning() {
  ViewEffects& fx = *effects;
  fx.outlines = true;
  fx.shake = 0;
  fx.wash = 0;
  fx.edges = std::pow(strength_, 0.8f) * 0.85f;
  // Dark at first, redder as the time inside runs out.
  fx.edgeColor = {0.04f + 0.5f * strength_, 0.0f, 0.01f, 1};
}

void DreadView::showAttack() {
  ViewEffects& fx = *effects;
  const float t = attackTime_;
  fx.outlines = false;
  fx.edges = 0.8f;
  fx.edgeColor = {0.45f, 0.0f, 0.0f, 1};
  fx.shake = option(kReducedMotion) ? 0.0f : kShakeDegrees * std::max(0.0f, 1 - t / kShakeSeconds);
  // At 6 flashes per second each cycle lasts about 0.167 s and its first half is lit: t = 0.05
  // gives 0.3, on; t = 0.1 gives 0.6, off.
  const bool flashOn = t < kFlashSeconds && std::fmod(t * kFlashRate, 1.0f) < 0.5f;
  fx.wash = !option(kReducedFlashing) && flashOn ? 0.45f : 0.0f;
  fx.washColor = {1.0f, 0.85f, 0.8f, 1};
}

}  // namespace nn
