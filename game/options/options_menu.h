#pragma once
// The options screen of a scene and the first-start screen beside it. The screen is a panel of
// pages (controls, gamepad, sound, display, accessibility) whose lines are OptionRow and
// KeyBindingRow components; this component opens and closes it, switches the page and restores
// the defaults. It also puts the stored options into force when its scene starts (the field of view
// belongs to the scene's camera), and shows `calibration` (brightness and captions) once, on the
// first start, until the player closes it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/audio.h"

namespace nn {

class OptionsMenu : public Component {
 public:
  /// The options panel.
  ObjectRef panel;
  /// The panel's pages; one shows at a time.
  std::vector<ObjectRef> pages;
  /// Click sound of the buttons.
  Ref<AudioSource> btnSound;
  /// The first-start screen; none in scenes that do not offer it.
  ObjectRef calibration;

  /// Shows the panel at its first page.
  void open();
  /// Hides the panel (a key being waited for is given up).
  void close();
  /// Shows page `index` (from 0) and hides the others.
  void showPage(int index);
  /// Every option and key back to its default, in force at once.
  void restoreDefaults();
  /// Closes the first-start screen for good.
  void closeCalibration();

 protected:
  void onStart() override;

 private:
  void click();
};

}  // namespace nn
