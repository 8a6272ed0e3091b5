#pragma once
// The captions at the bottom of the screen: while "opt.captions" is on, the text on this object
// lists what the captioned sources (SoundCaption) are playing now, newest last, each for at least
// kHoldSeconds so that a short sound can still be read. The direction comes from the listener,
// the main camera. Off, the text stays empty.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/graphics.h"

namespace nn {

class CaptionBoard : public Component {
 public:
  /// Seconds of game time a caption stays up at least, from when its sound started.
  static constexpr double kHoldSeconds = 2.5;
  /// Lines shown at most; the oldest go first.
  static constexpr size_t kMaxLines = 3;

  /// Where the lines show.
  Ref<Text> text;

 protected:
  void onFrame() override;

 private:
  struct Line {
    std::string source;  // the playing source's path
    std::string text;
    double until;
  };
  std::vector<Line> lines_;
};

}  // namespace nn
