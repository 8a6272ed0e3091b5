#pragma once
// One line of the options screen: its buttons step the option under `option` down or up, and
// `value` shows the stored value. The value is read again every frame, so "Restore defaults" and
// a second screen showing the same option stay in step.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/graphics.h"

namespace nn {

class OptionRow : public Component {
 public:
  /// The preference key of the option (state/player_options.h).
  std::string option;
  /// Shows the value ("70%", "On").
  Ref<Text> value;

  /// One step up; stored at once and put into force.
  void increase();
  /// One step down.
  void decrease();

 protected:
  void onStart() override;
  void onFrame() override;

 private:
  void step(bool up);
  void show();
};

}  // namespace nn
