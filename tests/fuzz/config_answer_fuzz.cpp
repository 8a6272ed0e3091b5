// Any text as the remote-configuration server's answer body: values are an object, anything else
// has a cause for the log. The address and Retry-After readers get the same text.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/analytics/config_answer.h"
#include "platform/analytics/http_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto now = std::chrono::system_clock::now();
  nn::HttpAnswer answer;
  answer.reached = true;
  answer.status = 200;
  answer.body = text;
  const nn::ConfigAnswer read = nn::readConfigAnswer(answer, 1 << 20, now);
  if (read.kind == nn::ConfigAnswer::Kind::values ? !read.values.is_object() : read.cause.empty()) std::abort();
  if (auto until = nn::parseRetryAfter(text, now); until && *until < now) std::abort();
  std::string error;
  if (auto url = nn::parseHttpUrl(text, error)) {
    if (url->host.empty() || url->port < 1 || url->port > 65535 || url->path.empty() || url->path[0] != '/')
      std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
