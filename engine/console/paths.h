#pragma once
// Object paths of the console:
//   @Type.field     the object a reference field of the first Type component points at
//   @Type.field[i]  entry i of a list of references
//   @Type           the object of the first Type component
//   #tag            the first object with the tag
//   a/b/c           names from a root down
// "First" means the first object active in the hierarchy in scene order, else the first inactive
// one; objects waiting for destruction are never found.
#include <string>

#include "engine/core/reflection.h"

namespace nn {

class World;
class GameObject;

/// The object at `path`, or null with `error` saying which part of the path found nothing.
GameObject* findObjectAt(const World& world, const std::string& path, std::string& error);

/// References as the console reads and writes them: any path form above in, a/b/c paths out.
RefContext consoleRefContext(const World& world);

}  // namespace nn
