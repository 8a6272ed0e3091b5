/*
 * Takes a web address apart from left to right: the whole text is scanned for blanks and control
 * characters, the scheme is cut off at "://", the authority ends at the first '/' or '?', and the
 * authority is then split into host and port. A check that fails puts its reason, with the quoted
 * input, in `error` and returns nothing, so a half-filled HttpUrl never gets out. On success
 * `error` is left as it was.
 */
#include "platform/analytics/http_url.h"

#include <cctype>

namespace nn {

bool httpsSupported() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

namespace {

bool validHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return host.front() != '.' && host.front() != '-';
}

bool validIpv6(std::string_view host) {
  if (host.size() < 2) return false;
  for (char c : host)
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  return host.find(':') != std::string_view::npos;
}

}  // namespace

std::optional<HttpUrl> parseHttpUrl(std::string_view text, std::string& error) {
  const std::string quoted = "'" + std::string(text) + "'";
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as blanks.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
      error = quoted + " holds a blank or a control character";
      return std::nullopt;
    }
  }
  HttpUrl url;
  url.text = std::string(text);
  const auto schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) {
    error = quoted + " is not a web address (http://host/path or https://host/path)";
    return std::nullopt;
  }
  for (char c : text.substr(0, schemeEnd)) url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (url.scheme != "http" && url.scheme != "https") {
    error = quoted + " uses " + url.scheme + "://; only http:// and https:// are accepted";
    return std::nullopt;
  }
  if (url.scheme == "https" && !httpsSupported()) {
    error = quoted + " needs https, which this build's HTTP client was made without";
    return std::nullopt;
  }
  std::string_view rest = text.substr(schemeEnd + 3);
  if (rest.find('#') != std::string_view::npos) {
    error = quoted + " has a fragment ('#'), which a server never sees";
    return std::nullopt;
  }
  const auto pathStart = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, pathStart);
  url.path = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
  if (url.path.front() == '?') url.path.insert(0, "/");
  if (authority.find('@') != std::string_view::npos) {
    error = quoted + " carries a user name; credentials do not belong in this setting";
    return std::nullopt;
  }
  std::string_view port;
  bool hasPort = false;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || !validIpv6(authority.substr(1, close - 1))) {
      error = quoted + " has a malformed IPv6 address";
      return std::nullopt;
    }
    url.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) {
      error = quoted + " has text after its IPv6 address";
      return std::nullopt;
    }
    hasPort = !after.empty();
    if (hasPort) port = after.substr(1);
  } else {
    const auto colon = authority.find(':');
    url.host = std::string(authority.substr(0, colon));
    hasPort = colon != std::string_view::npos;
    if (hasPort) port = authority.substr(colon + 1);
    if (!validHost(url.host)) {
      error = quoted + " needs a host name (letters, digits, '-', '_' and '.') or an IP address";
      return std::nullopt;
    }
  }
  url.port = url.scheme == "https" ? 443 : 80;
  if (hasPort) {
    const bool digits =
        !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos;
    const int number = digits ? std::stoi(std::string(port)) : 0;
    if (number < 1 || number > 65535) {
      error = quoted + " has a bad port (1 to 65535)";
      return std::nullopt;
    }
    url.port = number;
  }
  return url;
}

}  // namespace nn
