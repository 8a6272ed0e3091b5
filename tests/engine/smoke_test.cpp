/*
 * Builds a world and steps it by one sixtieth second.
 */
#include <gtest/gtest.h>
#include "engine/core/world.h"
TEST(WorldSmoke, Builds) { nn::World w; w.frame(1.0 / 60); }
