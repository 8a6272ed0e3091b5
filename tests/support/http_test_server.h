#pragma once
// Real HTTP servers for tests, on 127.0.0.1 only: a server on a free port
// that can be stopped and started again on the same port, and a collector
// that stores each event once by its id.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nn::testing {

class TestHttpServer {
 public:
  using Routes = std::function<void(httplib::Server&, TestHttpServer&)>;

  explicit TestHttpServer(Routes routes) : routes_(std::move(routes)) { start(); }
  ~TestHttpServer() { stop(); }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  /// Listens again on the same port (the first start picks a free one).
  void start() {
    if (server_) return;
    {
      std::lock_guard lock(mutex_);
      closing_ = false;
    }
    server_ = std::make_unique<httplib::Server>();
    routes_(*server_, *this);
    if (port_ == 0) {
      port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
      // The old socket's port may take a moment to come free.
      for (int attempt = 0; attempt < 100 && !server_->bind_to_port("127.0.0.1", port_); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (port_ <= 0 || !server_->is_valid()) throw std::runtime_error("cannot bind a test server on 127.0.0.1");
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // A stop before the server runs would be missed and leave it waiting for a connection for good.
    for (int wait = 0; wait < 1000 && !server_->is_running(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  /// Stops answering; handlers held by hold() are let go first.
  void stop() {
    if (!server_) return;
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    released_.notify_all();
    server_->stop();
    thread_.join();
    server_.reset();
  }

  /// For handlers that never answer: waits until the server stops (10 s at most).
  void hold() {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, std::chrono::seconds(10), [this] { return closing_; });
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  /// Requests answered so far, of every path.
  int requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void countRequest() {
    std::lock_guard lock(mutex_);
    ++requests_;
  }

 private:
  Routes routes_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool closing_ = false;
  int requests_ = 0;
};

/// A server answering GET /config with `status`, `body` and any extra headers.
inline TestHttpServer::Routes answering(int status, std::string body,
                                        std::vector<std::pair<std::string, std::string>> headers = {}) {
  return [=](httplib::Server& server, TestHttpServer& self) {
    server.Get("/config", [=, &self](const httplib::Request&, httplib::Response& res) {
      self.countRequest();
      res.status = status;
      for (const auto& [name, value] : headers) res.set_header(name, value);
      res.set_content(body, "application/json");
    });
  };
}

/// The collector of docs/analytics-collector.md: stores each event once by id, in arrival order.
/// Its store outlives its server, so a test can stop the collector and start it again.
class TestCollector {
 public:
  TestCollector()
      : server_([this](httplib::Server& server, TestHttpServer&) {
          server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) { take(req, res); });
        }) {}

  std::string url() const { return server_.url("/events"); }
  void stop() { server_.stop(); }
  void start() { server_.start(); }

  /// The next `n` batches are stored but answered 500, as if the acknowledgement got lost.
  void loseAcknowledgements(int n) {
    std::lock_guard lock(mutex_);
    loseAcks_ = n;
  }

  /// Stored event names in arrival order, each id once.
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& record : stored_) out.push_back(record["event"]);
    return out;
  }
  std::vector<nlohmann::json> records() const {
    std::lock_guard lock(mutex_);
    return stored_;
  }
  /// Events that arrived again after they were stored.
  int repeats() const {
    std::lock_guard lock(mutex_);
    return repeats_;
  }
  int batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
  }

  /// Waits up to `timeout` until `n` events are stored.
  bool waitForEvents(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard lock(mutex_);
        if (stored_.size() >= n) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  void take(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    ++batches_;
    std::size_t accepted = 0;
    std::size_t start = 0;
    const std::string& body = req.body;
    while (start < body.size()) {
      std::size_t end = body.find('\n', start);
      if (end == std::string::npos) end = body.size();
      nlohmann::json record = nlohmann::json::parse(body.substr(start, end - start), nullptr, false);
      start = end + 1;
      if (!record.is_object() || !record.contains("id")) {
        res.status = 400;
        return;
      }
      const std::string id = record["id"];
      if (ids_.insert({id, stored_.size()}).second)
        stored_.push_back(std::move(record));
      else
        ++repeats_;
      ++accepted;
    }
    if (loseAcks_ > 0) {
      --loseAcks_;
      res.status = 500;
      return;
    }
    res.set_content(nlohmann::json{{"accepted", accepted}}.dump(), "application/json");
  }

  mutable std::mutex mutex_;
  std::vector<nlohmann::json> stored_;
  std::map<std::string, std::size_t> ids_;
  int repeats_ = 0, batches_ = 0, loseAcks_ = 0;
  TestHttpServer server_;  // last: it stops before the store goes
};

}  // namespace nn::testing
