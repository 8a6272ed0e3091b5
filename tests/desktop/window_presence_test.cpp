// When the player counts as away from the window: a focus or minimise change that held for half a
// second, never a flicker.
#include "engine/desktop/window_presence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nn::desktop {
namespace {

// Feeds `events` (each at its time) and samples update() every 0.1 s up to `until`; returns the
// changes reported, as "away@T" and "back@T".
struct Event {
  double time;
  std::function<void(WindowPresence&, double)> apply;
};

// Takes a WindowPresence with its default hold, so the expected times in the table below rest on
// that default being half a second.
std::vector<std::string> run(const std::vector<Event>& events, double until) {
  WindowPresence p;
  std::vector<std::string> out;
  std::size_t next = 0;
  // Ticks are counted as integers and divided by ten, so rounding errors do not pile up over the
  // run. Adding 0.5 before the cast rounds to the nearest tick: an `until` of 6 gives 60, and the
  // samples run from 0.0 to 6.0 inclusive.
  for (int tick = 0; tick <= static_cast<int>(until * 10 + 0.5); ++tick) {
    const double now = tick / 10.0;
    // Changes due by this sample go in before update(), stamped with their own time rather than
    // the sample's. The list must be in time order, because the loop stops at the first event
    // still to come.
    while (next < events.size() && events[next].time <= now + 1e-9) {
      events[next].apply(p, events[next].time);
      ++next;
    }
    if (const std::optional<bool> change = p.update(now)) {
      char text[32];
      std::snprintf(text, sizeof text, "%s@%.1f", *change ? "away" : "back", now);
      out.push_back(text);
    }
  }
  return out;
}

Event focus(double t, bool on) {
  return {t, [on](WindowPresence& p, double at) { p.focus(on, at); }};
}
Event minimise(double t, bool on) {
  return {t, [on](WindowPresence& p, double at) { p.minimised(on, at); }};
}

TEST(WindowPresence, OnlyChangesThatHoldForHalfASecondCount) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> changes;
  };
  const std::vector<Case> cases = {
      {"nothing happens", {}, {}},
      {"a focus flicker", {focus(1, false), focus(1.3, true)}, {}},
      {"away and back", {focus(1, false), focus(3, true)}, {"away@1.5", "back@3.5"}},
      {"a short return is no return", {focus(1, false), focus(3, true), focus(3.2, false)}, {"away@1.5"}},
      {"minimised and restored", {minimise(1, true), minimise(2, false)}, {"away@1.5", "back@2.5"}},
      {"focus lost while minimised is no news",
       {minimise(1, true), focus(1.4, false), minimise(2, false), focus(2.2, true)},
       {"away@1.5", "back@2.7"}},
      {"restored but still without focus", {minimise(1, true), focus(1.1, false), minimise(2, false)}, {"away@1.5"}},
      {"focus gained twice", {focus(1, true), focus(2, true)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.events, 6), c.changes);
  }
}

TEST(WindowPresence, TheSettledStateIsKeptBetweenUpdates) {
  WindowPresence p(0.5);
  p.focus(false, 10);
  // The hold is counted from the change at 10: 0.4 s is too short, and exactly 0.5 s is enough.
  EXPECT_EQ(p.update(10.4), std::nullopt);
  EXPECT_FALSE(p.away());
  EXPECT_EQ(p.update(10.5), true);
  EXPECT_TRUE(p.away());
  EXPECT_EQ(p.update(11), std::nullopt) << "reported once";
  EXPECT_TRUE(p.away());
}

}  // namespace
}  // namespace nn::desktop
