#pragma once
// The web addresses the analytics service talks to: http or https, a host, an
// optional port and a path. Anything else is refused with a reason.
#include <optional>
#include <string>
#include <string_view>

namespace nn {

struct HttpUrl {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // a name, an IPv4 address or an IPv6 address without its brackets
  int port = 0;        // 80 or 443 when the address names none
  std::string path;    // from the first '/', query included; "/" when the address has none
  std::string text;    // the address as given, for log lines
};

/// Parses "http(s)://host[:port][/path][?query]". Refuses other schemes, user names, fragments,
/// blanks and control characters, and https when this build has no TLS, setting `error`.
std::optional<HttpUrl> parseHttpUrl(std::string_view text, std::string& error);

/// Whether this build can talk https.
bool httpsSupported();

}  // namespace nn
