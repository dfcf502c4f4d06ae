#pragma once
// Ref<T>: a reference to a scene object or component that reads as empty once its target is destroyed.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/type_name.h"

namespace engine {

class Trackable;

/// Shared between a tracked object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
  Trackable* target = nullptr;
};

/// Base of everything a Ref can point to. Copies get a fresh identity.
class Trackable {
 public:
  Trackable() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
  Trackable(const Trackable&) : Trackable() {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() { token_->target = nullptr; }

  const std::shared_ptr<LifeToken>& Token() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

/// Thrown when code goes through an empty Ref. The runtime catches it around every call it makes
/// into a component and logs it, so the operation ends there and the game runs on.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A reference that never dangles: it reads as empty (null) once the target is destroyed.
/// Compare with nullptr or test it in a condition before use; `->` on an empty Ref throws
/// MissingReferenceError.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
  Ref(T* target) : token_(target ? target->Token() : nullptr) {}  // NOLINT(google-explicit-constructor)
  Ref(T& target) : token_(target.Token()) {}                      // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

  /// The target, or nullptr once it has been destroyed (or if the Ref was never set).
  T* Get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  /// Whether both hold the same life token (the same target, destroyed or not), without reading it.
  bool SharesToken(const Ref& other) const { return token_ == other.token_; }
  /// Asks for the line that reading the target (Get, ->) reads first, ahead of that read (see
  /// PrefetchLines); reads nothing.
  void Prefetch() const {
    if (token_) __builtin_prefetch(token_.get());
  }
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T& Deref() const {
    T* target = Get();
    if (!target)
      throw MissingReferenceError("The object of type '" + TypeName(typeid(T)) +
                                  "' has been destroyed or was never assigned, but it is still being accessed.");
    return *target;
  }

  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
