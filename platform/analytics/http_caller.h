#pragma once
// One HTTP exchange at a time with one address, on the calling (background)
// thread, bounded in time and in answer size, and cancellable from any other
// thread. Redirects are never followed: a 3xx comes back as the answer.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/analytics/http_url.h"

namespace nn {

struct HttpAnswer {
  /// False when no full answer arrived; `failure` says why.
  bool reached = false;
  std::string failure;
  int status = 0;
  std::string retryAfter;  // the Retry-After header, or empty
  std::string location;    // the Location header, or empty
  std::string body;
  /// The body went past the size limit; `body` holds only its start.
  bool tooLarge = false;
};

class HttpCaller {
 public:
  /// `timeout` bounds connecting and each wait for answer bytes.
  HttpCaller(HttpUrl url, std::chrono::milliseconds timeout);
  ~HttpCaller();
  HttpCaller(const HttpCaller&) = delete;
  HttpCaller& operator=(const HttpCaller&) = delete;

  HttpAnswer get(std::size_t maxBody);
  HttpAnswer post(const std::string& body, const std::string& contentType, std::size_t maxBody);
  /// Ends the exchange in flight (its answer fails with "cancelled") and refuses later ones.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

  const HttpUrl& url() const { return url_; }

 private:
  struct Client;
  HttpAnswer exchange(bool isPost, const std::string& body, const std::string& contentType, std::size_t maxBody);

  HttpUrl url_;
  std::chrono::milliseconds timeout_;
  std::unique_ptr<Client> client_;
  std::atomic<bool> cancelled_{false};
  std::mutex stopMutex_;  // cancel() against the client's destruction
};

}  // namespace nn
