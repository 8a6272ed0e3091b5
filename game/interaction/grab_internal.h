#pragma once
// Lookups shared by the grab system and its objective prompts. A missing component or marker is a
// scene configuration error: it throws NullReference naming the object, which the frame loop logs.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn::grab {

/// The T on `o` itself; throws NullReference naming `o` and `what` when it has none.
template <class T>
T& need(GameObject& o, const char* what) {
  if (T* t = o.getComponent<T>()) return *t;
  throw NullReference(fmt::format("'{}' has no {} component", o.path(), what));
}

/// The first T on `o` or an active child; throws NullReference when there is none.
template <class T>
T& needInChildren(GameObject& o, const char* what) {
  if (T* t = o.getComponentInChildren<T>()) return *t;
  throw NullReference(fmt::format("'{}' has no {} component on it or below it", o.path(), what));
}

/// Entry `i` of a guidance-marker array; throws NullReference naming the array when it is short
/// or the entry is not set.
inline GameObject& entry(const std::vector<ObjectRef>& list, size_t i, const char* listName) {
  if (i >= list.size())
    throw NullReference(fmt::format("{} has {} entries, entry {} is needed", listName, list.size(), i));
  if (!list[i]) throw NullReference(fmt::format("{}[{}] is not set", listName, i));
  return *list[i];
}

}  // namespace nn::grab
