#pragma once
// The console's `ads` family on the simulated ad networks: what they hold (`ads`), the viewer's
// actions (`ads close`, `ads watch`), the per-format switches (`ads fill`, `ads loadtime`), the ads
// module's wall clock (`ads clock`), the consent service (`consent`), and the application going to
// the background and back (`pause_app`, `resume_app`). Contract: docs/console.md.
#include <functional>
#include <optional>

#include "ads/ad_handler.h"
#include "platform/ads/simulated_ads.h"

namespace nn {

class Console;

/// What the ads manager knows of each format, for the `ads` report. An unset hook leaves it to
/// what the module and the simulation know (see ad_console_commands.cpp).
struct AdsReportHooks {
  /// The load status of the format's slot, none when it has no slot.
  std::function<std::optional<AdsLoadingStatus::Value>(adnet::Format)> status;
  /// The network the loaded ad of the format comes from, none when none is loaded.
  std::function<std::optional<adnet::Network>(adnet::Format)> source;
};

/// Adds the commands on `ads`, which must outlive the console.
void addAdCommands(Console& console, adnet::SimulatedAds& ads, AdsReportHooks hooks = {});

}  // namespace nn
