#pragma once
// The mixer's synthesised clips, 16-bit mono at one sample rate. Making them all takes a good part
// of a second of start-up, so a worker thread fills the table while the game starts; whoever needs a
// clip first makes it on the spot (or waits for the worker to finish the one it has in hand). Clips
// never change or move once made and live as long as the table.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/desktop/clip_book.h"

namespace nn::audio {

/// One synthesised clip: samples at the table's rate, full scale at +-32767.
struct Clip {
  std::vector<std::int16_t> samples;
};

class ClipTable {
 public:
  /// A table of the clips `book` has recipes for, none made yet.
  explicit ClipTable(int sampleRate, ClipBook book = {});
  /// Stops the worker after the clip it has in hand and joins it.
  ~ClipTable();
  ClipTable(const ClipTable&) = delete;
  ClipTable& operator=(const ClipTable&) = delete;

  int sampleRate() const { return rate_; }
  /// The recipes the clips are made from.
  const ClipBook& book() const { return book_; }
  /// Starts the worker that makes every known clip, shortest first. Later calls do nothing.
  void fillInBackground();
  /// True while the worker has clips left to make.
  bool filling() const { return workerRunning_.load(std::memory_order_acquire); }
  /// Blocks until the worker is done (at once without a worker).
  void waitUntilFilled();

  /// The clip of `name`, made now on this thread unless it is ready or the worker has it in hand
  /// (then this waits for that one clip). Any name works; unknown ones get the book's default tone.
  /// Never called from the audio callback.
  const Clip& get(const std::string& name);
  /// Index of a known clip for readyAt(), or -1 for a name made only on demand.
  int indexOf(const std::string& name) const;
  /// The known clip at `index` if it is made, else null. Takes no lock: fine for the audio callback.
  const Clip* readyAt(int index) const {
    return slots_[static_cast<size_t>(index)]->ready.load(std::memory_order_acquire);
  }
  /// Name of the known clip at `index`.
  const std::string& nameAt(int index) const { return slots_[static_cast<size_t>(index)]->name; }
  /// Length of the clip of `name` in seconds, known without making it.
  float seconds(const std::string& name) const;
  /// Known clips made so far.
  size_t readyCount() const;
  size_t knownCount() const { return slots_.size(); }

 private:
  struct Slot {
    std::string name;
    bool claimed = false;  // someone is making it or has made it (under mutex_)
    std::unique_ptr<const Clip> clip;
    std::atomic<const Clip*> ready{nullptr};
  };
  std::unique_ptr<const Clip> make(const std::string& name) const;
  void publish(Slot& slot, std::unique_ptr<const Clip> clip);
  void work();

  const int rate_;
  const ClipBook book_;
  std::vector<std::unique_ptr<Slot>> slots_;       // fixed after construction
  std::unordered_map<std::string, size_t> index_;  // fixed after construction
  std::vector<size_t> order_;                      // the worker's order: shortest first
  mutable std::mutex mutex_;                       // claims, on-demand clips; never held while making one
  std::condition_variable made_;
  std::unordered_map<std::string, std::unique_ptr<const Clip>> extra_;  // unknown names, made on demand
  std::atomic<bool> stopping_{false}, workerRunning_{false};
  std::thread worker_;
};

}  // namespace nn::audio
