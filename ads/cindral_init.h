#pragma once
// Starts the analytics service from a scene: its dependency check, then collection. It fetches no
// remote values and touches no switch; the ads manager does that whether or not a scene holds this.
#include "engine/core/component.h"
#include "platform/analytics/analytics_service.h"

namespace nn {

class CindralInit : public Component {
 public:
  /// The service's handle, once its dependency check succeeded.
  AnalyticsApp app;

 protected:
  void onStart() override;
};

}  // namespace nn
