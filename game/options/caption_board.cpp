/*
 * Rebuilds the caption text each frame from the sounds playing now. Sources are matched to
 * remembered lines by path, expired and surplus lines are dropped, and the rest are joined into
 * one text.
 */
#include "game/options/caption_board.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "game/options/sound_caption.h"
#include "state/player_options.h"

namespace nn {

void CaptionBoard::onFrame() {
  if (!readOption(world().prefs(), OptionKeys::Captions)) {
    // Forgetting the lines means old captions do not return when the option is switched on again.
    lines_.clear();
    if (!text->text.empty()) text->setText("");
    return;
  }
  const double now = world().clock().time();
  const Camera* listener = Camera::main(world());
  for (const PlayingSound& sound : world().audio().playing()) {
    const SoundCaption* caption = sound.object->getComponent<SoundCaption>();
    if (!caption || !caption->enabled() || caption->caption.empty()) continue;
    std::string direction;
    if (listener && caption->directional) {
      const GameObject& ear = listener->object();
      direction = soundDirection(ear.position(), ear.rotation(), sound.object->position());
    }
    // One line per source, following it as it or the listener moves.
    const std::string line = captionLine(*caption, direction);
    auto same = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.source == sound.path; });
    if (same != lines_.end()) {
      same->text = line;
      // The later time wins: a sound begun at 10 holds its line until 12.5, and if still playing
      // at 12.4 extends it to 12.6. A long sound's line thus goes about 0.2 s after it ends.
      same->until = std::max(same->until, now + 0.2);
    } else {
      lines_.push_back({sound.path, line, now + kHoldSeconds});
    }
  }
  std::erase_if(lines_, [&](const Line& l) { return l.until < now; });
  // New lines are appended, so the front holds the oldest.
  if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kMaxLines));
  std::vector<std::string> shownLines;
  // Sources with equal text show as one line but keep separate entries, as each expires on its
  // own.
  for (const Line& l : lines_)
    if (std::find(shownLines.begin(), shownLines.end(), l.text) == shownLines.end()) shownLines.push_back(l.text);
  std::string shown;
  for (const std::string& l : shownLines) shown += (shown.empty() ? "" : "\n") + l;
  if (text->text != shown) text->setText(shown);
}

}  // namespace nn
