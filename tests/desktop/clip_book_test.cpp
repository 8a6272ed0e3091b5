// The game's clip recipes as data: the file's format and errors, and the samples the game's clips make.
#include "engine/desktop/clip_book.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "clip_test_support.h"
#include "engine/desktop/clip_synth.h"

namespace nn::audio {
namespace {

// Pins down the clip recipes and the sound made from them. This hash folds the exact bits of each
// sample into one number, which the first test compares with recorded values for every recipe at
// two rates. The other tests parse small texts to fix the defaults, the groups and the wording of
// errors. The recorded values depend on the start value and multiplier used here, so changing
// either one invalidates the whole table.
std::uint64_t fnv1a(const std::vector<float>& samples) {
  std::uint64_t h = 1469598103934665603ull;
  for (float f : samples) {
    std::uint32_t bits;
    // Copies the bit pattern, since reading a float through an integer pointer is undefined. The
    // comparison is thus exact: a change in the last bit of one sample alters the hash.
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      // Shifting takes the low byte first whatever the machine's byte order: 1.0f, which is
      // 0x3f800000, goes in as 00, 00, 80, 3f.
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// Every clip the scenes play, with the length and a hash of the samples it must keep, at the
// game's clip rate and at a low one: a change to a generator or a recipe that alters the sound fails here.
TEST(GameClips, SoundExactlyAsTheyShould) {
  // The lengths at both rates come from the same duration: baby_cry has 52920 samples at 22050 Hz
  // and 19200 at 8000 Hz, both 2.4 seconds.
  struct Case {
    const char* name;
    size_t samples22k;
    std::uint64_t hash22k;
    size_t samples8k;
    std::uint64_t hash8k;
  };
  // Some names are expected to sound identical: the four thunder rows share their hashes, and so
  // do demon_scream and demon_whispers. A change meant for one of them has to update only its own
  // row.
  const Case cases[] = {
      {"baby_cry", 52920, 0x7ca4e66942fb0a8bull, 19200, 0x8d5a048675b6fe5bull},
      {"baby_laugh", 35280, 0x59e61e526dcd89b2ull, 12800, 0x81dd62c1142d2485ull},
      {"thunder", 88200, 0xc72425f0d7d0d519ull, 32000, 0x235d5098dda61136ull},
      {"thunder_near", 88200, 0xc72425f0d7d0d519ull, 32000, 0x235d5098dda61136ull},
      {"thunder_far", 88200, 0xc72425f0d7d0d519ull, 32000, 0x235d5098dda61136ull},
      {"thunder_roll", 88200, 0xc72425f0d7d0d519ull, 32000, 0x235d5098dda61136ull},
      {"background_music", 352800, 0x0d18ec633083a4f2ull, 128000, 0x72832ec6d5e5fcd6ull},
      {"demon_growl", 55125, 0xad60e347b97497d2ull, 20000, 0x73da332305663eeaull},
      {"demon_scream", 39690, 0x34d0d9ad91da935cull, 14400, 0x09aac0b9b773b152ull},
      {"demon_whispers", 39690, 0x34d0d9ad91da935cull, 14400, 0x09aac0b9b773b152ull},
      {"scream_crawler", 39690, 0x7d60ac84ec023eebull, 14400, 0xf1486669d9204a44ull},
      {"scream_scarecrow", 39690, 0xf54790db35110792ull, 14400, 0xb0fd8911268c575full},
      {"scream_slender", 39690, 0x2652ffe5c9c019bbull, 14400, 0x46b2740625aa3e4bull},
      {"scream_slender2", 39690, 0xda2c8617ef435fbaull, 14400, 0xe89656959c04ba02ull},
      {"button_click", 1764, 0x2f64102110a3837aull, 640, 0xc39ba234328de88cull},
      {"switch_click", 1764, 0xc07b7e5dbac24c7bull, 640, 0xcaf0f70aef76a534ull},
      {"door_slam", 13230, 0xfb155c857784a4e7ull, 4800, 0x1f267f5ceb7d09d8ull},
      {"box_thud", 8820, 0xd573d6be25a7fcd2ull, 3200, 0xafda53b9f0289b61ull},
      {"footsteps", 3969, 0x2d4f693f0a64e858ull, 1440, 0xb669d6cd6b0eafe4ull},
      {"cupboard_creak", 33075, 0x02d364ea6981419cull, 12000, 0x1f10e10dada931f9ull},
      {"house_creaks", 66150, 0x66e427bd0aca2b15ull, 24000, 0xb349dd82b98de06cull},
      {"fridge_hum", 88200, 0x3977162d775449eeull, 32000, 0xa88c440d2120bd76ull},
      {"tv_static", 88200, 0x990889aff25bfd8aull, 32000, 0x7ac928c311dac715ull},
      {"gas_cloud", 88200, 0x26deb319c54a3591ull, 32000, 0x5265eac0f98d10daull},
      {"rain_on_windows", 88200, 0x1f937ad1a84bf41cull, 32000, 0x31f3a251a841c07dull},
      {"heartbeat", 19845, 0x888e4c9caaebfb52ull, 7200, 0xacbc6f203df54761ull},
      // A name without a recipe: the default soft tone.
      {"no_such_clip", 8820, 0xcfd1e76a95c6b55cull, 3200, 0xaca3b492bca379b8ull},
  };
  const ClipBook& book = test::gameClips();
  // The last row has no recipe, hence the minus one: 27 rows for 26 recipes. A recipe added to the
  // game's file without a row here fails at this line.
  EXPECT_EQ(book.names().size(), std::size(cases) - 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> at22k = synthesizeClip(book.recipe(c.name), 22050);
    // The length is checked apart from the hash, so a failure shows whether the duration changed
    // or only the sound.
    EXPECT_EQ(at22k.size(), c.samples22k);
    EXPECT_EQ(fnv1a(at22k), c.hash22k);
    const std::vector<float> at8k = synthesizeClip(book.recipe(c.name), 8000);
    EXPECT_EQ(at8k.size(), c.samples8k);
    EXPECT_EQ(fnv1a(at8k), c.hash8k);
  }
}

TEST(ClipBook, ReadsRecipesInOrderWithDefaults) {
  const ClipBook book = ClipBook::parse(R"(// a comment
    { "clips": [ { "name": "knock", "group": "effects", "kind": "Thud", "seconds": 0.5, "pitch": 90 },
                 { "name": "tune", "kind": "Music", "seconds": 4, "seed": 4000000000, "notes": [220, 330.5] } ] })",
                                        "test.json");
  ASSERT_EQ(book.names(), (std::vector<std::string>{"knock", "tune"}));
  const ClipRecipe& knock = book.recipe("knock");
  EXPECT_EQ(knock.kind, ClipKind::Thud);
  EXPECT_FLOAT_EQ(knock.seconds, 0.5f);
  EXPECT_FLOAT_EQ(knock.pitch, 90);
  // Compared with a default-built recipe, not a literal, so the test holds if the default seed
  // changes.
  EXPECT_EQ(knock.seed, ClipRecipe{}.seed);
  const ClipRecipe& tune = book.recipe("tune");
  // Above 2147483647, the largest signed 32-bit value, but within the unsigned range, so a parser
  // that went through a signed int would fail here.
  EXPECT_EQ(tune.seed, 4000000000u);
  EXPECT_EQ(tune.notes, (std::vector<float>{220, 330.5f}));
  // An unknown name gives the default recipe and no error. Its group is empty, just like that of a
  // known clip without a group, so group() alone cannot tell the two apart.
  EXPECT_EQ(book.recipe("other"), ClipRecipe{});
  EXPECT_TRUE(ClipBook{}.names().empty());
  EXPECT_EQ(book.group("knock"), "effects");
  EXPECT_EQ(book.group("tune"), "");
  EXPECT_EQ(book.group("other"), "");
}

// The player's music volume turns down the music and nothing else; the effects volume the rest.
TEST(GameClips, EachIsMusicOrEffects) {
  // The parser accepts a clip without a group, but its group would then be empty and fail here.
  // Every clip in the game's own file must therefore name one.
  for (const std::string& name : test::gameClips().names())
    EXPECT_EQ(test::gameClips().group(name), name == "background_music" ? "music" : "effects") << name;
}

TEST(ClipBook, BadFilesNameTheFileThePlaceAndTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each row has one fault and gives a part of the message it must cause. Clips are counted from
  // 0, so the repeated "a" in the last row, the third entry, is reported as clip 2. The seed
  // 5000000000 is refused because it exceeds 4294967295, the largest unsigned 32-bit value.
  const Case cases[] = {
      {"{ \"clips\": [", "f.json: not valid JSON"},
      {"[]", "f.json: expected {\"clips\": [recipe, ...]}"},
      {"{ \"clips\": [], \"more\": 1 }", "f.json: expected {\"clips\""},
      {"{ \"clips\": [ 3 ] }", "f.json: clip 0: \"name\" must be a non-empty text"},
      {"{ \"clips\": [ { \"name\": \"\" } ] }", "clip 0: \"name\" must be a non-empty text"},
      {"{ \"clips\": [ { \"name\": \"a\", \"seconds\": 1 } ] }", "clip 0 (\"a\"): \"kind\" is missing"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Tone\" } ] }", "clip 0 (\"a\"): \"seconds\" is missing"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Whistle\", \"seconds\": 1 } ] }",
       "unknown kind \"Whistle\" (known: Tone, Wail"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Tone\", \"seconds\": 0 } ] }",
       "\"seconds\" must be a number of at least"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Tone\", \"seconds\": \"long\" } ] }",
       "\"seconds\" must be a number"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Hum\", \"seconds\": 1, \"noise\": 2 } ] }",
       "\"noise\" must be 0 to 1"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Tone\", \"seconds\": 1, \"seed\": -1 } ] }",
       "\"seed\" must be a whole number"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Tone\", \"seconds\": 1, \"seed\": 5000000000 } ] }",
       "\"seed\" must be"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Music\", \"seconds\": 1, \"notes\": 220 } ] }",
       "\"notes\" must be a list"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Tone\", \"seconds\": 1, \"volume\": 1 } ] }",
       "unknown key \"volume\""},
      {"{ \"clips\": [ { \"name\": \"a\", \"group\": 3, \"kind\": \"Tone\", \"seconds\": 1 } ] }",
       "clip 0 (\"a\"): \"group\" must be a non-empty text"},
      {"{ \"clips\": [ { \"name\": \"a\", \"group\": \"\", \"kind\": \"Tone\", \"seconds\": 1 } ] }",
       "\"group\" must be a non-empty text"},
      {"{ \"clips\": [ { \"name\": \"a\", \"kind\": \"Tone\", \"seconds\": 1 }, { \"name\": \"b\", \"kind\": \"Tone\", "
       "\"seconds\": 1 },"
       " { \"name\": \"a\", \"kind\": \"Tone\", \"seconds\": 1 } ] }",
       "clip 2 (\"a\"): a second recipe for the same name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ClipBook::parse(c.text, "f.json");
      // Reached only if parse returned without throwing. An exception of another type is not
      // caught below, so it fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const ClipBookError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // rfind with position 0 can match only at the start, so this is a prefix test: every message
      // must begin with the file's name, also for rows whose expected text leaves it out.
      EXPECT_EQ(std::string(e.what()).rfind("f.json: ", 0), 0u) << e.what();
    }
  }
  // A file that cannot be opened raises the same error type as one with bad content, so a caller
  // needs one handler for both.
  EXPECT_THROW(ClipBook::load("/no/such/clips.json"), ClipBookError);
}

}  // namespace
}  // namespace nn::audio
