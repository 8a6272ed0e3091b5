/*
 * Runs the analytics service's dependency check when the component starts. Success hands the app
 * handle to the main thread and turns collection on; any other outcome logs an error and leaves
 * both alone.
 */
#include "ads/cindral_init.h"

#include "ads/ads_manager_internal.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace nn {

void CindralInit::onStart() {
  AnalyticsService& service = analyticsService();
  Log* log = &world().log();
  MainThreadQueue* queue = &world().mainThread();
  service.checkAndFixDependencies().continueWith(
      [&service, log, queue, self = Ref<CindralInit>(this)](const Task<DependencyStatus>& t) {
        if (!t.isCompleted() || t.result() != DependencyStatus::available) {
          log->error(adsinternal::kCindralDependencyError + adsinternal::dependencyCheckName(t));
          return;
        }
        // The component belongs to the main thread; the check ends on the service's.
        queue->post([self, app = service.defaultApp()] {
          // The component may be gone by now; the handle is then dropped.
          if (CindralInit* c = self.get()) c->app = app;
        });
        // Not posted, so it does not depend on the component still being alive.
        service.setAnalyticsCollectionEnabled(true);
      });
}

}  // namespace nn
