/*
 * Gives interface tests a fixture that makes a data folder, builds an EngineWorld on it and
 * removes the folder at the end. A test starts with canvas(), hangs elements, buttons or panels
 * below it by passing the parent, and then drives the public world directly. The helpers return
 * plain pointers to objects made through that world, which callers do not delete.
 */
#pragma once
// A world on a fresh data folder with helpers that build interface objects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "support/fixture_world.h"
#include "support/ui_element.h"

namespace nn::uitest {

namespace fs = std::filesystem;

inline fs::path freshDataDir() { return test::freshDataDir("ui"); }
inline WorldDef uiWorldDef(const fs::path& dataDir) { return test::fixtureWorldDef(dataDir); }

class UiWorldTest : public ::testing::Test {
 protected:
  UiWorldTest() : dir(freshDataDir()), world(uiWorldDef(dir)) {}
  ~UiWorldTest() override {
    std::error_code ec;
    // Passing ec keeps a filesystem error from being thrown out of the destructor.
    fs::remove_all(dir, ec);
  }

  GameObject* canvas(const std::string& name, int sortOrder = 0) {
    GameObject* o = world.createObject(name);
    o->addComponent<Canvas>()->sortOrder = sortOrder;
    return o;
  }
  /// An object with a RectTransform placed as given.
  RectTransform* element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                         Vec2 pos, Vec2 size) {
    return test::uiElement(world, name, parent, anchorMin, anchorMax, pivot, pos, size);
  }
  /// A centre-anchored button with an image.
  Button* button(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    // Both anchors sit at the parent's centre, so pos is an offset from there and size is the
    // button's own size.
    RectTransform* t = element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    t->object().addComponent<Image>();
    return t->object().addComponent<Button>();
  }
  /// An image that stretches over its whole parent.
  Image* panel(const std::string& name, GameObject* parent) {
    // The anchors span the parent from corner to corner, and the zero size adds nothing to that
    // span.
    RectTransform* t = element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return t->object().addComponent<Image>();
  }
  std::vector<std::string> logged(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& line : const_cast<EngineWorld&>(world).log().lines())
      if (line.level == level) out.push_back(line.text);
    return out;
  }

  // Must stay declared before world: members are initialised in declaration order, and world's
  // definition is built from dir.
  fs::path dir;
  EngineWorld world;
};

}  // namespace nn::uitest
