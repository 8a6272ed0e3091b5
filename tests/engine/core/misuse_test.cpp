// A programmer's misuse of the core stops a debug build with a message naming it; the release
// fallbacks (the call keeps things as they were) are what the rest of the suite runs on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core_test_support.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn::coretest {
namespace {

#ifndef NDEBUG
TEST(CoreMisuse, StopsADebugBuildWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void(World& mine, World& other)> misuse;
    const char* message;
  };
  const Case cases[] = {
      {"a negative frame", [](World& w, World&) { w.frame(-0.1); }, "negative time"},
      {"a zero fixed step", [](World& w, World&) { w.clock().setFixedStep(0); }, "fixed step must be positive"},
      {"a negative longest step", [](World& w, World&) { w.clock().setMaxDeltaTime(-1); }, "must be positive"},
      {"a child of another world's object",
       [](World& w, World& o) { w.createObject("Child", o.createObject("Parent")); }, "another world"},
      {"a parent in another world",
       [](World& w, World& o) { w.createObject("Child")->setParent(o.createObject("Parent")); }, "another world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made here, not in the child that dies, so that they are removed.
    TempDir a("-mine");
    TempDir b("-other");
    auto run = [&] {
      World mine(testWorldDef(a.path()));
      World other(testWorldDef(b.path()));
      c.misuse(mine, other);
    };
    EXPECT_DEATH(run(), c.message);
  }
}
#endif

}  // namespace
}  // namespace nn::coretest
