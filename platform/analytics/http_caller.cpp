/*
 * Performs one blocking HTTP exchange at a time against a fixed address and turns the library's
 * outcome into an answer or a readable failure. get() and post() both go through exchange(), whose
 * callbacks fill the answer while send() runs. cancel() may come from another thread: it sets a
 * flag that the callbacks and the socket setup check, then stops the client. The caller therefore
 * sees an answer, a failure or "cancelled", and never a half-filled answer after a cancel.
 */
#include "platform/analytics/http_caller.h"

#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>

namespace nn {

struct HttpCaller::Client {
  // The base type also holds an SSLClient, so the code after construction is the same for http and
  // https.
  std::unique_ptr<httplib::ClientImpl> impl;
};

namespace {

std::string seconds(std::chrono::milliseconds d) {
  // Drops needless digits: 5000 ms reads "5 s" and 1500 ms reads "1.5 s".
  return fmt::format("{:g} s", static_cast<double>(d.count()) / 1000);
}

std::string describe(httplib::Error error, std::chrono::milliseconds took, std::chrono::milliseconds timeout) {
  switch (error) {
    case httplib::Error::Connection:
      return "could not connect (refused, unreachable or no such host)";
    case httplib::Error::ConnectionTimeout:
      return "no connection within the time-out of " + seconds(timeout);
    case httplib::Error::Read:
      // The library reports a read time-out and a connection closed mid-answer alike.
      if (took >= timeout) return "no answer within the time-out of " + seconds(timeout);
      return "the connection closed before a full answer arrived";
    case httplib::Error::Write:
      return "the request could not be sent";
    case httplib::Error::SSLConnection:
      return "the TLS handshake failed";
    case httplib::Error::SSLServerVerification:
    case httplib::Error::SSLLoadingCerts:
      return "the server's certificate could not be verified";
    default:
      return std::string("the exchange failed (") + httplib::to_string(error) + ")";
  }
}

}  // namespace

HttpCaller::HttpCaller(HttpUrl url, std::chrono::milliseconds timeout)
    : url_(std::move(url)), timeout_(timeout), client_(std::make_unique<Client>()) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  if (url_.scheme == "https")
    client_->impl = std::make_unique<httplib::SSLClient>(url_.host, url_.port);
  else
#endif
    client_->impl = std::make_unique<httplib::ClientImpl>(url_.host, url_.port);
  httplib::ClientImpl& c = *client_->impl;
  // A redirect comes back as its own status, with its target in `location`, instead of being
  // followed.
  c.set_follow_location(false);
  c.set_keep_alive(false);
  c.set_connection_timeout(timeout_);
  c.set_read_timeout(timeout_);
  c.set_write_timeout(timeout_);
  // A cancel that lands before the library has its socket finds nothing to stop, and the exchange
  // would wait out its whole time-out (and whoever joins it with it). The new socket is shut down
  // before it connects instead: the exchange then fails at once.
  c.set_socket_options([this](socket_t sock) {
    if (cancelled_) ::shutdown(sock, SHUT_RDWR);
  });
}

HttpCaller::~HttpCaller() {
  // cancel() uses the client under this same lock, so the client cannot be destroyed in the middle
  // of its stop().
  std::lock_guard lock(stopMutex_);
  client_.reset();
}

void HttpCaller::cancel() {
  // Set before the stop, so an exchange that has not yet opened its socket sees the flag even
  // though stop() finds nothing to close.
  cancelled_ = true;
  std::lock_guard lock(stopMutex_);
  if (client_) client_->impl->stop();
}

HttpAnswer HttpCaller::get(std::size_t maxBody) { return exchange(false, {}, {}, maxBody); }

HttpAnswer HttpCaller::post(const std::string& body, const std::string& contentType, std::size_t maxBody) {
  return exchange(true, body, contentType, maxBody);
}

HttpAnswer HttpCaller::exchange(bool isPost, const std::string& body, const std::string& contentType,
                                std::size_t maxBody) {
  HttpAnswer answer;
  if (cancelled_) {
    answer.failure = "cancelled";
    return answer;
  }
  httplib::Request request;
  request.method = isPost ? "POST" : "GET";
  request.path = url_.path;
  if (isPost) {
    request.body = body;
    request.set_header("Content-Type", contentType);
  }
  bool headersSeen = false;
  // Runs when the headers are in and before the body. The status is copied here because send()
  // returns no response when the body receiver breaks off.
  request.response_handler = [&](const httplib::Response& r) {
    headersSeen = true;
    answer.status = r.status;
    answer.retryAfter = r.get_header_value("Retry-After");
    answer.location = r.get_header_value("Location");
    return !cancelled_;
  };
  request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    if (cancelled_) return false;
    // The body never grows past maxBody, so the subtraction cannot wrap. With a limit of 4096 and
    // 4000 bytes held, a block of 200 adds 96, sets tooLarge and ends the transfer.
    if (answer.body.size() + length > maxBody) {
      answer.body.append(data, maxBody - answer.body.size());
      answer.tooLarge = true;
      return false;
    }
    answer.body.append(data, length);
    return true;
  };
  const auto start = std::chrono::steady_clock::now();
  httplib::Result result = client_->impl->send(request);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Tested before the result, because breaking off the transfer makes send() report an error
  // although the server did answer.
  if (answer.tooLarge) {
    answer.reached = true;
    return answer;
  }
  if (cancelled_) {
    // Clears a status or part of a body that arrived before the cancel, so it cannot pass for a
    // real answer.
    answer = {};
    answer.failure = "cancelled";
    return answer;
  }
  // Headers may have arrived before the connection broke, so the partial answer is discarded here
  // too and only the reason is kept.
  if (!result || !headersSeen) {
    answer = {};
    answer.failure = describe(result.error(), took, timeout_);
    return answer;
  }
  answer.reached = true;
  return answer;
}

}  // namespace nn
