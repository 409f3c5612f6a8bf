// Transforms: local position, rotation and scale, their world values through the parents, and
// re-parenting that keeps the world pose when asked.
#include <algorithm>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/engine.h"

namespace qv {

// Each glm call multiplies on the right, so a point is scaled first, then turned about z, x and y,
// then moved. EulerQuat has to keep the same rotation order.
Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition);
  const Vec3 r = glm::radians(localEulerAngles);
  m = glm::rotate(m, r.y, Vec3(0, 1, 0));
  m = glm::rotate(m, r.x, Vec3(1, 0, 0));
  m = glm::rotate(m, r.z, Vec3(0, 0, 1));
  return glm::scale(m, localScale);
}

Mat4 Transform::LocalToWorld() const {
  Mat4 m = LocalMatrix();
  // Each parent goes on the left, so a point passes through the nearest parent first and the root
  // last.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::position() const { return Vec3(LocalToWorld()[3]); }

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  localPosition = Vec3(parent_->WorldToLocal() * Vec4(world, 1.0f));
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate below a rotated
// parent with uneven scale.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
  return s;
}

// A plain sum of z angles, not wrapped: 350 under a parent at 20 gives 370. It matches the real
// rotation only while the chain turns about z alone.
float Transform::eulerZ() const {
  float z = localEulerAngles.z;
  for (const Transform* p = parent_; p; p = p->parent_) z += p->localEulerAngles.z;
  return z;
}

void Transform::SetEulerZ(float worldDegrees) {
  // With the parent at 30 and local z at 15, asking for 90 adds 90 - 45, giving local 60.
  localEulerAngles.z += worldDegrees - eulerZ();
}

namespace {
// Without rotated parents the stored angles can be used as they are; a trip through quaternions
// could turn 270 into -90.
bool RotatedAncestors(const Transform* t) {
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (p->localEulerAngles != Vec3(0)) return true;
  return false;
}
// Rotation of the Euler angles in the order the local matrix applies them (z, then x, then y).
glm::quat EulerQuat(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) * glm::angleAxis(r.z, Vec3(0, 0, 1));
}
Vec3 QuatEuler(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return glm::degrees(Vec3(x, y, z));
}
glm::quat ParentsQuat(const Transform* t) {
  glm::quat q(1, 0, 0, 0);
  for (const Transform* p = t->parent(); p; p = p->parent()) q = EulerQuat(p->localEulerAngles) * q;
  return q;
}
}  // namespace

Vec3 Transform::eulerAngles() const {
  if (!RotatedAncestors(this)) return localEulerAngles;
  return QuatEuler(ParentsQuat(this) * EulerQuat(localEulerAngles));
}

void Transform::SetEulerAngles(Vec3 worldDegrees) {
  if (!RotatedAncestors(this)) {
    localEulerAngles = worldDegrees;
    return;
  }
  // World rotation is parents * local, so the parents' inverse goes on the left to leave the local
  // part.
  localEulerAngles = QuatEuler(glm::inverse(ParentsQuat(this)) * EulerQuat(worldDegrees));
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }

// A transform counts as its own child, which also lets SetParent refuse parenting it to itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::find(c.begin(), c.end(), this));
  // Clamped after the erase, so the index is the final place: of three siblings two remain, and 2
  // means last.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// An empty path returns this transform. Only the first child matching each part is followed,
// without backtracking to a later namesake.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject_->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    log::Error("Cannot parent '{}' under its own descendant", gameObject_->name);
    return;
  }
  // World values and scene are read while the old parent is still linked, since the chain they
  // depend on changes below.
  Mat4 world = LocalToWorld();
  float worldZ = eulerZ();
  Vec3 worldScale = lossyScale();
  Scene* scene = gameObject_->scene();
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    // Only a root keeps its own scene pointer; a child's is null.
    gameObject_->scene_ = nullptr;
  } else {
    gameObject_->scene_ = scene;
  }
  if (worldPositionStays) {
    Vec3 pos(world[3]);
    SetPosition(pos);
    SetEulerZ(worldZ);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis gives 0 instead of
    // dividing by zero.
    localScale = Vec3(ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0, ps.z ? worldScale.z / ps.z : 0);
  }
  // A root has no parent to switch it off, so it counts as having an active one.
  bool parentActive = parent_ ? parent_->gameObject_->activeInHierarchy() : true;
  gameObject_->RefreshActive(parentActive);
}

}  // namespace qv
