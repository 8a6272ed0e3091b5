#pragma once
// The banners as the simulated network holds them, and the startup scene with its banner settings
// changed, for the banner tests on the real scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ad_scene_support.h"
#include "engine/core/prefs.h"
#include "engine/scene/scene_loader.h"

namespace nn::adscene {

class BannerTest : public AdSceneTest {
 protected:
  /// The banners on screen with an ad in them, as "banner1 BottomLeft", sorted.
  std::vector<std::string> onScreenBanners() {
    std::vector<std::string> out;
    for (const adnet::BannerRecord& b : ads().banners())
      if (b.loaded && b.visible) out.push_back(std::string(adnet::formatName(b.format)) + " " + anchorName(b.anchor));
    std::sort(out.begin(), out.end());
    return out;
  }
  /// Every live banner view of `format`.
  std::vector<adnet::BannerRecord> views(Format format) {
    std::vector<adnet::BannerRecord> out;
    for (const adnet::BannerRecord& b : ads().banners())
      if (b.format == format) out.push_back(b);
    return out;
  }
  /// "showBanner1 showBanner2 showMediumBanner" as "5 5 1" (-1 for an absent key).
  std::string keys() {
    PreferenceStore& p = world->prefs();
    return std::to_string(p.getInt("showBanner1", -1)) + " " + std::to_string(p.getInt("showBanner2", -1)) + " " +
           std::to_string(p.getInt("showMediumBanner", -1));
  }
  /// Load requests of `format` so far.
  std::vector<adnet::RequestRecord> loadsOf(Format format) {
    std::vector<adnet::RequestRecord> out;
    for (const adnet::RequestRecord& r : ads().requests())
      if (r.format == format && r.kind == adnet::RequestKind::Load) out.push_back(r);
    return out;
  }
  /// Through the startup scene to the main menu, 3 s into it: the menu has asked for the banners.
  void toMainMenuBanners() {
    ok("load Startup");
    wait(9.1);
    ASSERT_EQ(world->activeScene(), "MainMenu");
  }
  /// The game's scenes with `from` replaced by `to` in the startup scene's text.
  void patchStartup(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    const fs::path real = WorldDef{}.assetsDir;
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directory_symlink(real / "prefabs", assets / "prefabs");
    for (const auto& scene : fs::directory_iterator(real / "scenes"))
      if (scene.path().filename() != "Startup.json")
        fs::create_symlink(scene.path(), assets / "scenes" / scene.path().filename());
    std::ifstream in(real / "scenes" / "Startup.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    std::ofstream(assets / "scenes" / "Startup.json") << s;
    world->setSceneSource(makeJsonSceneSource(assets));
  }
  static const char* anchorName(adnet::BannerAnchor a) { return adnet::anchorName(a); }
};

}  // namespace nn::adscene
