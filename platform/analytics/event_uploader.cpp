/*
 * Runs one worker thread that flushes the outbox, posts its oldest events as one body and
 * acknowledges the part the collector accepted. Other threads only set flags under the mutex and
 * signal the condition variable; the worker drops that mutex during disk and network work, so they
 * are not held up by it. A failed batch stays in the outbox and is read again after the retry
 * wait.
 */
#include "platform/analytics/event_uploader.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "platform/analytics/event_outbox.h"
#include "platform/analytics/http_caller.h"

namespace nn {

std::size_t acceptedEvents(const HttpAnswer& answer, std::size_t sent, std::string& why) {
  if (!answer.reached) {
    why = answer.failure;
    return 0;
  }
  if (answer.status != 200) {
    why = "answered HTTP " + std::to_string(answer.status) + " instead of 200";
    return 0;
  }
  if (answer.tooLarge) {
    why = "the acknowledgement is longer than " + std::to_string(kMaxAcknowledgementBytes) + " bytes";
    return 0;
  }
  const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
  const auto accepted = body.is_object() ? body.find("accepted") : body.end();
  if (!body.is_object() || accepted == body.end() || !accepted->is_number_unsigned()) {
    why = "the answer is not an acknowledgement ({\"accepted\": <count>})";
    return 0;
  }
  const auto n = accepted->get<std::uint64_t>();
  // sendBatch() uses the count to index the batch, so it must lie between 1 and `sent`. Zero
  // counts as a failure, which brings in the retry wait instead of an immediate resend.
  if (n == 0 || n > sent) {
    why = "the acknowledgement accepts " + std::to_string(n) + " of " + std::to_string(sent) + " events";
    return 0;
  }
  return static_cast<std::size_t>(n);
}

EventUploader::EventUploader(EventOutbox& outbox, UploaderDef def)
    : outbox_(outbox), def_(std::move(def)), caller_(std::make_unique<HttpCaller>(def_.url, def_.timeout)) {
  // Started last, when all that work() uses has been built.
  worker_ = std::thread([this] { work(); });
}

EventUploader::~EventUploader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The flag is set before the cancel, so a worker whose post is cut short finds stopping_ true
  // and leaves; the notify covers a worker that is waiting instead.
  caller_->cancel();
  wake_.notify_all();
  worker_.join();
}

void EventUploader::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void EventUploader::setSending(bool on) {
  {
    std::lock_guard lock(mutex_);
    sending_ = on;
    woken_ = true;
  }
  wake_.notify_all();
}

void EventUploader::work() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    outbox_.sync();  // what leaves the device is on the device first
    const bool owed = outbox_.pending() > 0;
    lock.lock();
    if (stopping_) break;
    if (!sending_ || !owed) {
      // woken_ remembers a wake() that came during the sync, when nobody was waiting, so the wait
      // returns at once and the new event is flushed.
      wake_.wait(lock, [this] { return stopping_ || woken_; });
      woken_ = false;
      continue;
    }
    lock.unlock();
    const bool delivered = sendBatch();
    lock.lock();
    if (!delivered && !stopping_) {
      // Only stopping ends this wait early; new events do not shorten the pause after a failure.
      wake_.wait_for(lock, retry_, [this] { return stopping_; });
    }
  }
  lock.unlock();
  outbox_.sync();
}

bool EventUploader::sendBatch() {
  const auto batch = outbox_.oldest(def_.batchSize);
  // Events appended since the last sync are pending but not yet handed out. Returning true sends
  // work() straight back to a sync that covers them.
  if (batch.empty()) return true;
  std::string body;
  for (const OutboxEvent& event : batch) body += event.line + '\n';
  const HttpAnswer answer = caller_->post(body, "application/x-ndjson", kMaxAcknowledgementBytes);
  if (caller_->cancelled()) return false;
  std::string why;
  const std::size_t accepted = acceptedEvents(answer, batch.size(), why);
  if (accepted > 0) {
    // A partial acceptance is progress: with 10 to 109 sent and 3 accepted, batch[2] is 12 and the
    // next batch starts at 13.
    outbox_.acknowledge(batch[accepted - 1].seq);
    if (failures_ > 0 && def_.log)
      def_.log->info("analytics: the collector " + def_.url.text + " takes events again after " +
                     std::to_string(failures_) + " failed attempts");
    failures_ = 0;
    retry_ = std::chrono::milliseconds{0};
    return true;
  }
  ++failures_;
  // With the default settings the waits are 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is cut
  // to the longest.
  retry_ = failures_ == 1 ? def_.retryFirst : std::min(retry_ * 2, def_.retryLongest);
  if (def_.log)
    def_.log->warning(
        fmt::format("analytics: sending {} events to the collector {} failed: {}; {} wait in the "
                    "outbox, next attempt in {:g} s",
                    batch.size(), def_.url.text, why, outbox_.pending(), static_cast<double>(retry_.count()) / 1000));
  return false;
}

}  // namespace nn
