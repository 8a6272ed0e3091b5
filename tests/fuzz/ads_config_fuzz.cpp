// Any text as the ad networks' configuration: it parses or throws AdsConfigError, nothing else.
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
