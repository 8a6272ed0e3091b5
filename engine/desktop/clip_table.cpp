/*
 * Holds one slot per clip name in the book and fills each slot once, either from the worker thread
 * or from the first caller that needs it. Whoever sets `claimed` under the mutex makes the clip
 * with the mutex released, then publishes it through the atomic `ready` pointer. Readers who find
 * that pointer set need no lock. Names outside the book go to a separate map guarded by the mutex.
 */
#include "engine/desktop/clip_table.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace nn::audio {

ClipTable::ClipTable(int sampleRate, ClipBook book) : rate_(sampleRate), book_(std::move(book)) {
  for (const std::string& name : book_.names()) {
    // A repeated name keeps its first slot, so indices stay dense and each slot has one name.
    if (index_.count(name)) continue;
    index_.emplace(name, slots_.size());
    auto slot = std::make_unique<Slot>();
    slot->name = name;
    slots_.push_back(std::move(slot));
  }
  order_.resize(slots_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // Short clips are the one-shots a player triggers; the long ones are loops that may start late.
  std::stable_sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
    return clipSampleCount(book_.recipe(slots_[a]->name), rate_) <
           clipSampleCount(book_.recipe(slots_[b]->name), rate_);
  });
}

ClipTable::~ClipTable() {
  // Set before the join: the worker checks it between clips and the synthesis checks it within
  // one, so the join need not wait for the rest of the table.
  stopping_.store(true, std::memory_order_release);
  if (worker_.joinable()) worker_.join();
}

void ClipTable::fillInBackground() {
  std::lock_guard lock(mutex_);
  if (worker_.joinable()) return;
  // Set before the thread starts, so a waitUntilFilled right after this call does not return
  // early. The worker clears it under mutex_, which is held here.
  workerRunning_.store(true, std::memory_order_release);
  try {
    worker_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    workerRunning_.store(false, std::memory_order_release);  // every clip is then made when first asked for
  }
}

void ClipTable::waitUntilFilled() {
  std::unique_lock lock(mutex_);
  made_.wait(lock, [this] { return !workerRunning_.load(std::memory_order_acquire); });
}

void ClipTable::work() {
  for (size_t i : order_) {
    if (stopping_.load(std::memory_order_acquire)) break;
    Slot& slot = *slots_[i];
    {
      std::lock_guard lock(mutex_);
      if (slot.claimed) continue;
      slot.claimed = true;
    }
    std::unique_ptr<const Clip> clip = make(slot.name, &stopping_);
    // Cut short by the stop: nobody is left to ask for it.
    if (stopping_.load(std::memory_order_acquire)) break;
    publish(slot, std::move(clip));
  }
  // Changing the flag under the mutex keeps a waiter from testing it, missing the notification and
  // then sleeping on.
  std::lock_guard lock(mutex_);
  workerRunning_.store(false, std::memory_order_release);
  made_.notify_all();
}

// Scales by 32767 and rounds to nearest: 1 becomes 32767 and -1 becomes -32767.
std::unique_ptr<const Clip> ClipTable::make(const std::string& name, const std::atomic<bool>* cancel) const {
  const std::vector<float> samples = synthesizeClip(book_.recipe(name), rate_, cancel);
  auto clip = std::make_unique<Clip>();
  clip->samples.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    clip->samples[i] = static_cast<std::int16_t>(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  return clip;
}

// Takes mutex_ itself, so the caller must not hold it. The clip is stored before the release
// store, so a thread that loads `ready` with acquire sees finished samples.
void ClipTable::publish(Slot& slot, std::unique_ptr<const Clip> clip) {
  std::lock_guard lock(mutex_);
  slot.clip = std::move(clip);
  slot.ready.store(slot.clip.get(), std::memory_order_release);
  made_.notify_all();
}

const Clip& ClipTable::get(const std::string& name) {
  const int index = indexOf(name);
  if (index < 0) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = extra_.find(name); it != extra_.end()) return *it->second;
    }
    auto clip = make(name);
    std::lock_guard lock(mutex_);
    // Another thread may have made the same name meanwhile; the first one stays.
    return *extra_.emplace(name, std::move(clip)).first->second;
  }
  Slot& slot = *slots_[static_cast<size_t>(index)];
  if (const Clip* c = slot.ready.load(std::memory_order_acquire)) return *c;
  std::unique_lock lock(mutex_);
  if (!slot.claimed) {
    slot.claimed = true;
    // Released so that other clips can be claimed meanwhile, and because publish locks again.
    lock.unlock();
    publish(slot, make(name));
    return *slot.ready.load(std::memory_order_acquire);
  }
  // The clip is in other hands, the worker's or another caller's; each publish wakes all waiters,
  // and this one looks at its own slot.
  made_.wait(lock, [&slot] { return slot.ready.load(std::memory_order_acquire) != nullptr; });
  return *slot.ready.load(std::memory_order_acquire);
}

int ClipTable::indexOf(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

float ClipTable::seconds(const std::string& name) const {
  // Counted in whole samples, so it can differ slightly from the recipe's own length.
  return static_cast<float>(clipSampleCount(book_.recipe(name), rate_)) / static_cast<float>(rate_);
}

size_t ClipTable::bytes() const {
  size_t n = 0;
  for (const auto& slot : slots_)
    if (const Clip* c = slot->ready.load(std::memory_order_acquire)) n += c->samples.capacity() * sizeof(std::int16_t);
  // Slots are read through their atomics, but extra_ can grow during the walk and needs the lock.
  std::lock_guard lock(mutex_);
  for (const auto& [name, clip] : extra_) n += clip->samples.capacity() * sizeof(std::int16_t);
  return n;
}

size_t ClipTable::readyCount() const {
  size_t n = 0;
  for (const auto& slot : slots_) n += slot->ready.load(std::memory_order_acquire) != nullptr;
  return n;
}

}  // namespace nn::audio
