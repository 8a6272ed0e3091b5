#pragma once
// The background-music keeper: the first one created survives every later scene load; a copy that
// arrives with a scene loaded again removes its whole object as it is created. Put it before the
// object's AudioSource so a copy is gone before its sound could start.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nn {

class BgSoundController : public Component {
 public:
  /// The kept music controller, or null when none lives.
  static BgSoundController* Instance() { return instance.get(); }

 protected:
  /// Becomes the kept instance, or removes this object when another one lives.
  void onCreate() override;
  /// Gives up the kept slot, so a later scene's copy can take it.
  void onDestroy() override;

 private:
  static inline Ref<BgSoundController> instance;
};

}  // namespace nn
