#pragma once
// Sends the outbox to the collector on a worker thread: batches of JSON lines
// over POST, oldest first, one batch in flight; an event leaves the outbox only
// once the collector acknowledged it. A failed batch is sent again after a
// wait that doubles from `retryFirst` up to `retryLongest`. The protocol is
// written down in docs/analytics-collector.md.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/analytics/http_url.h"

namespace nn {

class EventOutbox;
class HttpCaller;
class Log;
struct HttpAnswer;

struct UploaderDef {
  HttpUrl url;
  std::chrono::milliseconds timeout{5000};
  std::chrono::milliseconds retryFirst{1000};
  std::chrono::milliseconds retryLongest{60000};
  std::size_t batchSize = 100;
  /// Null or outlives the uploader.
  Log* log = nullptr;
};

/// Longest acknowledgement read from a collector.
inline constexpr std::size_t kMaxAcknowledgementBytes = 4096;

/// How many leading events of a batch of `sent` an answer acknowledges, or 0 with `why` set.
std::size_t acceptedEvents(const HttpAnswer& answer, std::size_t sent, std::string& why);

class EventUploader {
 public:
  /// Starts the worker; `outbox` must outlive the uploader. Sending starts held back.
  EventUploader(EventOutbox& outbox, UploaderDef def);
  /// Ends the exchange in flight, flushes the outbox and joins the worker.
  ~EventUploader();
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  /// New events are in the outbox. Any thread.
  void wake();
  /// Off holds events back in the outbox. Any thread.
  void setSending(bool on);

 private:
  void work();
  bool sendBatch();

  EventOutbox& outbox_;
  UploaderDef def_;
  std::unique_ptr<HttpCaller> caller_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false, woken_ = false, sending_ = false;
  std::chrono::milliseconds retry_{0};
  int failures_ = 0;
  std::thread worker_;
};

}  // namespace nn
