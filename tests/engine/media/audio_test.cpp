/*
 * Checks the AudioSource and the AudioSystem without playing real sound: voices live on the game
 * clock, and the tests read what plays now, the history of records, and the calls made to a back
 * end. The helpers turn the first two into short strings so that order, time and volume are
 * compared in one go. Sounds start and stop at once when a source is told to, but run out only as
 * frames() moves the clock, 0.1 s per step. The last tests swap in a back end that writes its
 * calls down and fill the history beyond its limit.
 */
#include "engine/media/audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/media/camera.h"
#include "media_test_support.h"

namespace nn::mediatest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// "Play lullaby@0.5" / "Stop creak@1.2": what the history says, with the game time.
std::vector<std::string> story(const AudioSystem& audio) {
  std::vector<std::string> out;
  for (const PlayRecord& r : audio.history()) {
    const char* what = r.what == PlayRecord::Play ? "Play" : r.what == PlayRecord::Stop ? "Stop" : "Pause";
    out.push_back(fmt::format("{} {}{}@{:.2f}", what, r.clip, r.oneShot ? "(once)" : "", r.time));
  }
  return out;
}

/// "clip volume" of what plays now.
std::vector<std::string> now(const AudioSystem& audio) {
  std::vector<std::string> out;
  for (const PlayingSound& s : audio.playing())
    out.push_back(fmt::format("{} {}{} {:.2f}", s.path, s.clip,
                              s.oneShot ? "(once)"
                              : s.loop  ? "(loop)"
                                        : "",
                              s.volume));
  return out;
}

class MediaAudio : public MediaWorldTest {
 protected:
  // The lengths are set by hand because the expected times depend on them: the lullaby lasts five
  // frames and the creak three.
  MediaAudio() {
    audio().setClipLength("lullaby", 0.5f);
    audio().setClipLength("creak", 0.3f);
    GameObject* room = world.createObject("Nursery");
    src = world.createObject("Radio", room)->addComponent<AudioSource>();
    src->clip = "lullaby";
  }
  AudioSystem& audio() { return world.audio(); }
  AudioSource* src;
};

TEST_F(MediaAudio, AClipPlaysForItsLengthOnTheGameClockThenStops) {
  src->play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_THAT(now(audio()), ElementsAre("Nursery/Radio lullaby 1.00"));
  EXPECT_EQ(audio().playing()[0].object, &src->object());

  frames(4);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.4f, 1e-4f);
  frames(1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0);
  EXPECT_THAT(now(audio()), IsEmpty());
  EXPECT_THAT(story(audio()), ElementsAre("Play lullaby@0.00", "Stop lullaby@0.50"));

  // Unknown clips last a second; pitch 2 plays them in half.
  src->clip = "hum";
  src->pitch = 2;
  // The clock stands at 0.5 s here. One second at pitch 2 takes 0.5 s, so the stop is recorded at
  // 1.00.
  src->play();
  frames(4);
  EXPECT_TRUE(src->isPlaying());
  frames(1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(story(audio()).back(), "Stop hum@1.00");
}

TEST_F(MediaAudio, ALoopNeverEndsAndItsTimeWraps) {
  src->loop = true;
  src->play();
  // 1.2 s into a clip of 0.5 s is two full rounds and 0.2 s. Passing the end of a round adds no
  // record, so the history still holds the first Play alone.
  frames(12);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2f, 1e-4f);
  EXPECT_THAT(now(audio()), ElementsAre("Nursery/Radio lullaby(loop) 1.00"));
  EXPECT_THAT(story(audio()), ElementsAre("Play lullaby@0.00"));

  src->loop = false;  // the current round is the last
  // The third round ends at 1.5 s, three frames on. Clearing the flag does not cut the sound off.
  frames(3);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(story(audio()).back(), "Stop lullaby@1.50");
}

TEST_F(MediaAudio, OneShotsOverlapEachOtherAndTheClip) {
  src->setVolume(0.8f);
  src->loop = true;
  src->play();
  src->playOneShot("creak", 0.5f);
  frames(2);
  src->playOneShot("creak");
  EXPECT_THAT(now(audio()), ElementsAre("Nursery/Radio lullaby(loop) 0.80", "Nursery/Radio creak(once) 0.40",
                                        "Nursery/Radio creak(once) 0.80"));
  frames(1);  // the first creak is over, the second goes on
  EXPECT_THAT(now(audio()), ElementsAre("Nursery/Radio lullaby(loop) 0.80", "Nursery/Radio creak(once) 0.80"));

  src->setVolume(0.5f);  // applies to what plays now
  EXPECT_THAT(now(audio()), ElementsAre("Nursery/Radio lullaby(loop) 0.50", "Nursery/Radio creak(once) 0.50"));
  // stop() ends the one-shots as well as the clip. In the history below, the first creak ran out
  // by itself at 0.30, and the other two stops come from this call, the clip's first.
  src->stop();
  EXPECT_THAT(now(audio()), IsEmpty());
  EXPECT_THAT(story(audio()), ElementsAre("Play lullaby@0.00", "Play creak(once)@0.00", "Play creak(once)@0.20",
                                          "Stop creak(once)@0.30", "Stop lullaby@0.30", "Stop creak(once)@0.30"));

  // One-shots alone do not make the source "playing".
  src->playOneShot("creak");
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(now(audio()).size(), 1u);
}

// A paused clip keeps its time but is neither "playing" nor listed by playing(). Resuming is
// recorded as a Play, while a restart is recorded as a Stop and a Play at the same time, as seen
// at 0.80.
TEST_F(MediaAudio, PauseHoldsTheClipAndPlayResumesOrRestarts) {
  src->play();
  frames(2);
  src->pause();
  frames(5);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2f, 1e-4f);
  EXPECT_THAT(now(audio()), IsEmpty());

  src->play();  // resumes where it was
  frames(1);
  EXPECT_NEAR(src->time(), 0.3f, 1e-4f);
  src->play();  // playing already: from the start
  EXPECT_FLOAT_EQ(src->time(), 0);
  frames(5);
  EXPECT_THAT(story(audio()), ElementsAre("Play lullaby@0.00", "Pause lullaby@0.20", "Play lullaby@0.70",
                                          "Stop lullaby@0.80", "Play lullaby@0.80", "Stop lullaby@1.30"));
}

TEST_F(MediaAudio, AStoppedGameClockHoldsEverySound) {
  src->play();
  src->playOneShot("creak");
  frames(1);
  // With a time scale of 0 the frames still run but no game time passes, so twenty of them must
  // not use up the 0.5 s clip or the 0.3 s creak.
  world.clock().setTimeScale(0);
  frames(20);
  EXPECT_NEAR(src->time(), 0.1f, 1e-4f);
  EXPECT_EQ(audio().playing().size(), 2u);
  world.clock().setTimeScale(1);
  frames(2);
  EXPECT_EQ(audio().playing().size(), 1u);  // the creak has run its 0.3 s
}

TEST_F(MediaAudio, PlayOnStartPlaysTheFirstTimeTheSourceIsEnabled) {
  GameObject* box = world.createObject("MusicBox");
  // The object is made inactive before the source is added, so that clip, loop and playOnStart are
  // all set before the source is first enabled.
  box->setActive(false);
  auto* s = box->addComponent<AudioSource>();
  s->clip = "lullaby";
  s->loop = true;
  s->playOnStart = true;
  EXPECT_FALSE(s->isPlaying());
  box->setActive(true);
  EXPECT_TRUE(s->isPlaying());

  // Deactivating stops the sound for good: turning the object on again neither resumes it nor
  // counts as a new start. No frame runs in this test, hence the two times of 0.00.
  box->setActive(false);
  box->setActive(true);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_THAT(story(audio()), ElementsAre("Play lullaby@0.00", "Stop lullaby@0.00"));
}

TEST_F(MediaAudio, SoundsStopWhenTheSourceGoesAway) {
  struct Case {
    const char* what;
    std::function<void(AudioSource&)> act;
  };
  const Case cases[] = {
      {"object deactivated", [](AudioSource& s) { s.object().setActive(false); }},
      {"parent deactivated", [](AudioSource& s) { s.object().parent()->setActive(false); }},
      {"component disabled", [](AudioSource& s) { s.setEnabled(false); }},
      {"object destroyed",
       [this](AudioSource& s) {
         // A frame follows the destroy call in both destroy cases, so that the removal has been
         // carried out before the checks.
         world.destroy(&s.object());
         frames(1);
       }},
      {"component destroyed",
       [this](AudioSource& s) {
         world.destroy(&s);
         frames(1);
       }},
  };
  for (const Case& c : cases) {
    GameObject* parent = world.createObject("Hall");
    auto* s = world.createObject("Speaker", parent)->addComponent<AudioSource>();
    s->clip = "lullaby";
    s->loop = true;
    s->play();
    s->playOneShot("creak");
    // Drops the two Play records, so that what remains must be exactly the stops of the clip and
    // the one-shot.
    audio().clearHistory();
    // The source may be gone after this call, so s must not be used below. The records carry the
    // path as text and can still be compared.
    c.act(*s);
    EXPECT_THAT(now(audio()), IsEmpty()) << c.what;
    ASSERT_EQ(audio().history().size(), 2u) << c.what;
    for (const PlayRecord& r : audio().history()) {
      EXPECT_EQ(r.what, PlayRecord::Stop) << c.what;
      EXPECT_EQ(r.path, "Hall/Speaker") << c.what;
    }
    // Removes the whole "Hall" branch so that the next case starts with no leftover source.
    world.destroy(parent);
    frames(1);
  }
}

TEST_F(MediaAudio, PlayOnAnUnusableSourceIsIgnoredWithAWarning) {
  src->clip = "";
  src->play();
  src->clip = "lullaby";
  src->object().setActive(false);
  src->play();
  src->playOneShot("creak");
  EXPECT_THAT(audio().history(), IsEmpty());
  // One warning for the missing clip and one each for play() and playOneShot() on the inactive
  // object.
  EXPECT_EQ(warnings("Nursery/Radio").size(), 3u);
  EXPECT_EQ(warnings("no clip").size(), 1u);
}

TEST_F(MediaAudio, VolumeIsClampedHoweverItIsWritten) {
  src->setVolume(1.5f);
  EXPECT_FLOAT_EQ(src->volume(), 1);
  // Writing the field as scene data must go through the same clamp as the setter: -0.25 becomes 0.
  // A value of the wrong type is refused, not clamped.
  setField(*src, "volume", -0.25);
  EXPECT_FLOAT_EQ(src->volume(), 0);
  setField(*src, "volume", 0.25);
  EXPECT_FLOAT_EQ(src->volume(), 0.25f);
  EXPECT_THROW(setField(*src, "volume", "loud"), FieldError);
  EXPECT_THROW(audio().setClipLength("creak", 0), std::invalid_argument);
}

// Arguments and results travel as JSON: nullptr stands for no arguments, and a bare value fills
// the first one, leaving the one-shot's scale at its default.
TEST_F(MediaAudio, OperationsAreCallableByName) {
  const TypeInfo& t = src->type();
  t.op("play")->call(*src, nullptr);
  EXPECT_EQ(t.op("isPlaying")->call(*src, nullptr), true);
  t.op("playOneShot")->call(*src, "creak");
  frames(1);
  EXPECT_NEAR(t.op("time")->call(*src, nullptr).get<float>(), 0.1f, 1e-4f);
  t.op("pause")->call(*src, nullptr);
  EXPECT_EQ(t.op("isPlaying")->call(*src, nullptr), false);
  t.op("stop")->call(*src, nullptr);
  EXPECT_THAT(now(audio()), IsEmpty());
}

/// Writes every call it gets (to a list that may outlive the world).
class RecordingBackend : public AudioBackend {
 public:
  using Calls = std::shared_ptr<std::vector<std::string>>;
  // calls_ is bound from the pointer before keep_ takes it over. That works because members are
  // initialised in the order they are declared, so calls_ must stay declared before keep_.
  explicit RecordingBackend(Calls calls) : calls_(*calls), keep_(std::move(calls)) {}
  void start(VoiceId v, const std::string& clip, float volume, bool loop) override {
    calls_.push_back(fmt::format("start {} {} {:.2f}{}", v, clip, volume, loop ? " loop" : ""));
  }
  void stop(VoiceId v) override { calls_.push_back(fmt::format("stop {}", v)); }
  void pause(VoiceId v) override { calls_.push_back(fmt::format("pause {}", v)); }
  void resume(VoiceId v) override { calls_.push_back(fmt::format("resume {}", v)); }
  void setVolume(VoiceId v, float volume) override { calls_.push_back(fmt::format("volume {} {:.2f}", v, volume)); }
  void setPitch(VoiceId v, float pitch) override { calls_.push_back(fmt::format("pitch {} {:.2f}", v, pitch)); }
  void setLoop(VoiceId v, bool loop) override { calls_.push_back(fmt::format("loop {} {}", v, loop)); }
  void setPosition(VoiceId v, Vec3 p) override { calls_.push_back(fmt::format("at {} {} {} {}", v, p.x, p.y, p.z)); }
  void setListener(Vec3 p, Quat) override { calls_.push_back(fmt::format("listener {} {} {}", p.x, p.y, p.z)); }

 private:
  std::vector<std::string>& calls_;
  // Shares ownership of the list. The world outlives the locals of a test body, and the back end
  // may still be called then, so the reference above needs this to stay valid.
  Calls keep_;
};

TEST_F(MediaAudio, TheBackEndHearsEveryVoiceChange) {
  auto first = std::make_shared<std::vector<std::string>>();
  std::vector<std::string>& calls = *first;
  audio().setBackend(std::make_unique<RecordingBackend>(first));
  // The camera's object serves as the listener, which is where the "listener 0 1 0" call comes
  // from.
  world.createObject("Ears")->addComponent<Camera>()->object().setPosition({0, 1, 0});
  src->spatial = true;
  src->object().setPosition({1, 0, 2});
  src->loop = true;
  src->play();
  src->playOneShot("creak", 0.5f);
  src->pause();
  frames(1);
  // Volume and position changes are not sent at once but by the next frame. That is why "resume 1"
  // comes before them in the list, and why unchanged values are not sent again.
  src->setVolume(0.5f);
  src->object().setPosition({3, 0, 2});
  src->play();
  // The creak has already run 0.1 s, since pausing the clip does not hold one-shots. It gets its
  // new volume, 0.5 * 0.5 = 0.25, and position, and then ends within these frames.
  frames(3);
  EXPECT_THAT(calls, ElementsAre("start 1 lullaby 1.00 loop", "at 1 1 0 2", "start 2 creak 0.50", "at 2 1 0 2",
                                 "pause 1", "listener 0 1 0", "resume 1", "volume 1 0.50", "at 1 3 0 2",
                                 "volume 2 0.25", "at 2 3 0 2", "stop 2"));

  calls.clear();
  auto second = std::make_shared<std::vector<std::string>>();
  // Replacing the back end stops the running voice on the old one and starts it on the new one
  // under the same id, with its current volume, loop flag and position. The finished creak is not
  // carried over.
  audio().setBackend(std::make_unique<RecordingBackend>(second));
  EXPECT_THAT(calls, ElementsAre("stop 1"));
  EXPECT_THAT(*second, ElementsAre("start 1 lullaby 0.50 loop", "at 1 3 0 2"));
}

TEST_F(MediaAudio, TheHistoryKeepsTheNewestRecords) {
  for (size_t i = 0; i < AudioSystem::kHistoryLimit; ++i) src->play();  // each replay adds Stop and Play
  EXPECT_LE(audio().history().size(), AudioSystem::kHistoryLimit);
  // The first play() adds one record and each of the other N - 1 adds two, so 1 + 2 * (N - 1) = 2N
  // - 1 in total. Records that no longer fit must show up in the dropped count.
  EXPECT_EQ(audio().history().size() + audio().historyDropped(), 2 * AudioSystem::kHistoryLimit - 1);
  EXPECT_EQ(audio().history().back().what, PlayRecord::Play);
}

}  // namespace
}  // namespace nn::mediatest
