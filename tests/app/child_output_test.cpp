// The benchmark runner reads the game's machine lines out of output mixed with log lines.
#include "bench/measure/child_output.h"

#include <gtest/gtest.h>

namespace nn::bench {
namespace {

// Feeds the parsers captured game output as plain strings, so no game is started.
// parseAutoplaySummary and parseWindowedStats return a value that tests false on failure and put
// the reason in the caller's error string, while parseMemoryBreakdown has no error and returns an
// empty list. The complete summary here serves both as the line to be found and as the good line
// that must not hide a broken one after it.
const std::string kSummary =
    R"({"summary":{"levels":11,"complete":10,"failed":1,"stuck":0,"seconds":1234.5,"presses":87,"cpu_seconds":2.25}})";

TEST(AutoplaySummaryLine, ReadsTheLastSummaryAmongOtherLines) {
  // The earlier summary has levels 1 and stuck 1, so a parser that stopped at the first match
  // would fail the checks for 11 and 0. The last line ends in a carriage return and newline, which
  // must not spoil it.
  const std::string out =
      R"({"level":1,"outcome":"complete"})"
      "\n[info] level 2 set up\n"
      R"({"summary":{"levels":1,"complete":0,"failed":0,"stuck":1,"seconds":1,"presses":0,"cpu_seconds":1}})"
      "\n" +
      kSummary + "\r\n";
  std::string error;
  auto s = parseAutoplaySummary(out, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->levels, 11);
  EXPECT_EQ(s->complete, 10);
  EXPECT_EQ(s->failed, 1);
  EXPECT_EQ(s->stuck, 0);
  EXPECT_DOUBLE_EQ(s->seconds, 1234.5);
  EXPECT_EQ(s->presses, 87);
  EXPECT_DOUBLE_EQ(s->cpuSeconds, 2.25);
  // Without a newline at the end, and as the only line.
  ASSERT_TRUE(parseAutoplaySummary(kSummary, error)) << error;
}

TEST(AutoplaySummaryLine, RefusesWhatIsNotAFullSummary) {
  // Each output is paired with a fragment its error must contain. A cut-off line or a summary that
  // is not an object counts as no summary at all; a missing or wrongly typed field is reported by
  // its quoted name.
  const struct {
    std::string output, error;
  } cases[] = {
      {"", "no summary line"},
      {"[info] done\n", "no summary line"},
      {R"({"summary":{"levels":11,)", "no summary line"},
      {R"({"summary":[1,2]})", "no summary line"},
      {R"({"summary":{"levels":11,"complete":10,"failed":1,"stuck":0,"presses":87,"cpu_seconds":2}})", "\"seconds\""},
      {R"({"summary":{"levels":"11","complete":10,"failed":1,"stuck":0,"seconds":1,"presses":87,"cpu_seconds":2}})",
       "\"levels\""},
      // A summary that is not the last line of its kind does not stand in for a broken last one.
      {kSummary + "\n" + R"({"summary":{"levels":11}})", "\"complete\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseAutoplaySummary(c.output, error)) << c.output;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.output << " -> " << error;
  }
}

TEST(WindowedStatsLine, ReadsPercentilesFirstFrameAndRenderer) {
  // The times need 64 bits: the first scene frame comes 70,000,000 ns (70 ms) after the first
  // frame, and the end 5 s after that. The second raw string has its own delimiter because the
  // renderer text contains a bracket followed by a quote, which would end a plain one.
  const std::string out =
      "[info] no audio device, playing silently\n"
      R"({"frames":300,"median_ms":52.5,"p90_ms":55,"p99_ms":61.25,"max_ms":70,"first_frame_monotonic_ns":9318460210761,)"
      R"x("first_scene_frame_monotonic_ns":9318530210761,"end_monotonic_ns":9323530210761,"renderer":"llvmpipe (LLVM 15.0.6, 256 bits)","gl_version":"4.5 (Core Profile) Mesa 22.3.6"})x"
      "\n";
  std::string error;
  auto s = parseWindowedStats(out, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->frames, 300);
  EXPECT_DOUBLE_EQ(s->medianMs, 52.5);
  EXPECT_DOUBLE_EQ(s->p99Ms, 61.25);
  EXPECT_EQ(s->firstFrameNs, 9318460210761);
  EXPECT_EQ(s->firstSceneFrameNs, 9318530210761);
  EXPECT_EQ(s->endNs, 9323530210761);
  EXPECT_EQ(s->renderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
  EXPECT_EQ(s->glVersion, "4.5 (Core Profile) Mesa 22.3.6");

  // An older game: no first frame, no renderer.
  s = parseWindowedStats(R"({"frames":2,"median_ms":2.0,"p90_ms":4.0,"p99_ms":4.0,"max_ms":4.0})", error);
  ASSERT_TRUE(s) << error;
  // Fields the line lacks read as 0 or an empty string and are no error, unlike the missing p99_ms
  // below.
  EXPECT_EQ(s->firstFrameNs, 0);
  EXPECT_EQ(s->firstSceneFrameNs, 0);
  EXPECT_EQ(s->endNs, 0);
  EXPECT_EQ(s->renderer, "");

  EXPECT_FALSE(parseWindowedStats("{\"frames\":2,\"median_ms\":2.0}\n", error));
  EXPECT_NE(error.find("\"p99_ms\""), std::string::npos) << error;
  EXPECT_FALSE(parseWindowedStats("[info] nothing drawn\n", error));
  EXPECT_NE(error.find("no frame statistics"), std::string::npos) << error;
}

TEST(MemoryLine, PartsInMebibytesFromBytesAndKilobytes) {
  const std::string out =
      "{\"frames\":1,\"median_ms\":1,\"p99_ms\":1}\n"
      R"({"memory":{"textures":3145728,"scene":0,"rss_kb":2048,"name":"not a size"}})"
      "\n";
  const auto parts = parseMemoryBreakdown(out);
  // 3145728 bytes / 1048576 = 3 and 2048 kilobytes / 1024 = 2, with the _kb ending dropped from
  // the name. A zero size stays, the text value is left out, and the order matters because vectors
  // compare place by place.
  const std::vector<std::pair<std::string, double>> want = {{"rss", 2}, {"scene", 0}, {"textures", 3}};
  EXPECT_EQ(parts, want);
  EXPECT_TRUE(parseMemoryBreakdown("{\"frames\":1}\n").empty()) << "an older game prints no memory line";
  EXPECT_TRUE(parseMemoryBreakdown(R"({"memory":[1,2]})").empty());
}

}  // namespace
}  // namespace nn::bench
