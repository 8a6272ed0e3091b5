#pragma once
// Checked references between objects and components. A Ref reads as none
// once its target is destroyed; dereferencing none throws NullReference,
// which the frame loop catches at the callback boundary and logs.
#include <memory>
#include <stdexcept>
#include <string>

namespace nn {

/// Thrown when code dereferences a reference that is not set or whose target is gone.
class NullReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Lifetime token owned by every object and component; Refs watch it.
using AliveToken = std::shared_ptr<const bool>;
inline AliveToken makeAliveToken() { return std::make_shared<const bool>(true); }

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// Refers to `target` (may be null); T must expose aliveToken().
  Ref(T* target) : ptr_(target) {
    if (target) alive_ = target->aliveToken();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The target, or null when not set or destroyed.
  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return get() != nullptr; }
  /// The target; throws NullReference when there is none.
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }
  void reset() { *this = Ref(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* checked() const {
    T* p = get();
    if (!p) throw NullReference(ptr_ ? "reference to a destroyed object" : "reference not set");
    return p;
  }
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> alive_;
};

}  // namespace nn
