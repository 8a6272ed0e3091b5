// The rooms of the real house tell themselves apart at a glance: each has its own floor, its own walls
// and its own lamp colour, and a window is drawn wherever lightning comes in.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/media/light.h"
#include "engine/media/look.h"
#include "game/gameplay_test_support.h"
#include "game/horror/flickering_light.h"

namespace nn::gameplaytest {
namespace {

const char* const kRooms[] = {"LivingRoom", "Kitchen", "BathRoom", "Hallway", "Nursery", "BedRoom"};

std::string surface(const Look& l) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s %.2f %.2f %.2f",
                EnumTraits<SurfaceTexture>::info().nameOf(static_cast<int>(l.texture)), l.color.r, l.color.g,
                l.color.b);
  return buf;
}

std::string colour(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", c.r, c.g, c.b);
  return buf;
}

class HouseRoomsTest : public GamePlayTest {
 protected:
  GameObject& object(const std::string& path) {
    GameObject* o = world->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <typename C>
  C& component(const std::string& path) {
    C* c = object(path).getComponent<C>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
  }
};

TEST_F(HouseRoomsTest, EachRoomHasItsOwnFloorWallsAndLampColour) {
  startLevel(2);
  // What each look or colour belongs to: a second room with the same one is the fault.
  std::map<std::string, std::string> floors, walls, lamps;
  auto own = [](std::map<std::string, std::string>& seen, const std::string& key, const std::string& room) {
    auto [at, fresh] = seen.emplace(key, room);
    EXPECT_TRUE(fresh) << room << " shares " << key << " with " << at->second;
  };
  for (const std::string room : kRooms) {
    SCOPED_TRACE(room);
    const std::string shell = "House/Rooms/" + room;
    own(floors, surface(component<Look>(shell + "/Floor")), room);
    // Every lining of the room, lintels included, wears the room's one wall look.
    GameObject& lining = object(shell + "/Walls");
    ASSERT_GT(lining.childCount(), 3u);
    const std::string wall = surface(*lining.child(0)->getComponent<Look>());
    for (size_t i = 0; i < lining.childCount(); ++i)
      EXPECT_EQ(surface(*lining.child(i)->getComponent<Look>()), wall) << lining.child(i)->name();
    own(walls, wall, room);
    // The room's ceiling lights, all of one colour.
    std::string lamp;
    GameObject& furnished = object("House/" + room);
    for (size_t i = 0; i < furnished.childCount(); ++i) {
      const GameObject& c = *furnished.child(i);
      const Light* l = c.getComponent<Light>();
      if (!l || c.position().y < 2.5f) continue;
      // A flickering lamp's colour swings: its own is the one it started with.
      Color started = l->color;
      if (c.getComponent<FlickeringLight>()) {
        const json rgba = field(c.path(), "FlickeringLight.originalColor");
        started = {rgba[0].get<float>(), rgba[1].get<float>(), rgba[2].get<float>(), 1};
      }
      const std::string own = colour(started);
      if (lamp.empty()) lamp = own;
      EXPECT_EQ(own, lamp) << c.name();
    }
    ASSERT_FALSE(lamp.empty()) << "no ceiling light";
    own(lamps, lamp, room);
  }
}

TEST_F(HouseRoomsTest, AWindowIsDrawnWhereEachLightningBeamComesIn) {
  startLevel(2);
  GameObject& beams = object("Ambience/WindowFlashes");
  ASSERT_GT(beams.childCount(), 0u);
  for (size_t i = 0; i < beams.childCount(); ++i) {
    const GameObject& beam = *beams.child(i);
    SCOPED_TRACE(beam.name());
    const std::string window = "House/" + beam.name() + "/Window";
    const Look& look = component<Look>(window);
    EXPECT_EQ(look.figure, Figure::CurtainedPanes);
    const GameObject& w = object(window);
    EXPECT_LT(length(w.position() - beam.position()), 0.01f);
    // The window's face looks into the room the way the beam falls.
    Vec3 fall = beam.forward();
    fall.y = 0;
    EXPECT_GT(dot(w.forward(), normalize(fall)), 0.99f);
    // It sits on the wall: its back on the lining's face, not inside it nor in the air.
    EXPECT_NEAR(look.center.z - look.size.z * 0.5f, 0.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace nn::gameplaytest
