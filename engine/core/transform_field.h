#pragma once
// TransformField<T>: one of a scene object's local pose fields (a glm vector or quaternion). It reads
// and computes as the value it holds; every assignment to it, whole or compound, tells its object that
// its pose changed, so that services that mirror poses (the physics world) catch up before they are
// asked. Single components cannot be written (`localPosition.x = 1` does not compile): a write there
// would go unnoticed, so assign the whole field instead (`p = object.localPosition; p.x = 1;
// object.localPosition = p;`).

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

namespace transform_field_detail {
/// Tells `owner` (null for a copy that belongs to no object) that its pose changed.
void Touch(SceneObject* owner);
}  // namespace transform_field_detail

template <class T>
class TransformField : public T {
 public:
  /// A field of `owner`, which it is declared in.
  TransformField(SceneObject& owner, const T& value)
      : T(value),
        ownerOffset_(
            static_cast<std::uint32_t>(reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(&owner))) {}
  /// A copy holds the value only; it belongs to no object.
  TransformField(const TransformField& other) : T(other) {}

  TransformField& operator=(const TransformField& other) { return *this = static_cast<const T&>(other); }
  TransformField& operator=(const T& value) {
    T::operator=(value);
    transform_field_detail::Touch(Owner());
    return *this;
  }
  template <class U>
  TransformField& operator+=(const U& value) {
    T::operator+=(value);
    transform_field_detail::Touch(Owner());
    return *this;
  }
  template <class U>
  TransformField& operator-=(const U& value) {
    T::operator-=(value);
    transform_field_detail::Touch(Owner());
    return *this;
  }
  template <class U>
  TransformField& operator*=(const U& value) {
    T::operator*=(value);
    transform_field_detail::Touch(Owner());
    return *this;
  }
  template <class U>
  TransformField& operator/=(const U& value) {
    T::operator/=(value);
    transform_field_detail::Touch(Owner());
    return *this;
  }

  /// The value as a plain glm type (for glm functions that take any type and would not see it as one).
  const T& Value() const { return *this; }

  // The components are hidden so that they cannot be written one by one behind the object's back;
  // read them from Value() (`object.localPosition.Value().x`).
  void x() const = delete;
  void y() const = delete;
  void z() const = delete;
  void w() const = delete;
  void r() const = delete;
  void g() const = delete;
  void b() const = delete;
  void s() const = delete;
  void t() const = delete;
  void p() const = delete;
  void operator[](int) const = delete;

 private:
  friend class SceneObject;
  /// Writes the value without telling the object: for SceneObject's whole-pose writes, which tell it
  /// once for several fields.
  void Assign(const T& value) { T::operator=(value); }

  SceneObject* Owner() {
    return ownerOffset_ ? reinterpret_cast<SceneObject*>(reinterpret_cast<char*>(this) - ownerOffset_) : nullptr;
  }

  // How far into its object the field lies (0 for a copy): a few bytes beside the value rather than
  // a pointer, so that a pose write touches fewer of the object's cache lines. A vector's field takes
  // no more room than a glm::vec4.
  std::uint32_t ownerOffset_ = 0;
};

}  // namespace engine
