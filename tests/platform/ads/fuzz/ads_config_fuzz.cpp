// Any text given to the configuration parser either parses or throws AdsConfigError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ads/ads_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    nn::adnet::parseAdsConfig(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const nn::adnet::AdsConfigError&) {
  }
  return 0;
}
