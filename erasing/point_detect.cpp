/*
 * Tracks which check points a stroke has uncovered. Collections register their lists as groups,
 * and circle and segment checks share one loop that takes the hit test as a parameter. That loop
 * sets a point's removed flag and lowers the group's remainingCount together, so results come from
 * the counts without rescanning points. Groups refer to the collections' own lists, which is why a
 * collection has to withdraw its list when destroyed.
 */
#include "erasing/point_detect.h"

#include <cmath>

#include "platform/core/log.h"

namespace qv {

// c is the projection of p - start on delta, scaled by the segment's length. For (0,0) to (4,0)
// and p (3,2), c is 12 of 16; removing 0.75 of delta leaves (0,2), distance 2. A zero-length
// segment gives c = 0 and skips the division.
float Segment::GetDistance(Vec2 p) const {
  Vec2 v = p - start;
  const float c = v.x * delta.x + v.y * delta.y;
  if (c > 0) {
    if (c > deltaMagnitudeSquare) v = p - end;
    else v = v - delta * (c / deltaMagnitudeSquare);
  }
  return std::sqrt(v.x * v.x + v.y * v.y);
}

void PointDetectManager::AddPoint(std::vector<Vec2>& points, Transform* transform, bool valid, bool isStatic) {
  PointGroup g;
  // Keeps the address, not a copy, so the list must outlive the group or be withdrawn through
  // ForgetList.
  g.points = &points;
  g.removedData.assign(points.size(), false);
  g.transform = Ref<GameObject>(transform ? transform->gameObject() : nullptr);
  g.remainingCount = static_cast<int>(points.size());
  g.valid = valid;
  g.isStatic = isStatic;
  pointGroups.push_back(std::move(g));
}

bool PointDetectManager::TakesPart(const PointGroup& g) const {
  return g.remainingCount > 0 && (g.valid || !invalidPointsDisabled) && g.transform && g.points;
}

// Visits every covered point of every taking-part group at its current world position and
// uncovers those for which hit(position) holds.
template <class Hit>
void PointDetectManager::Check(Hit&& hit) {
  for (PointGroup& g : pointGroups) {
    if (!TakesPart(g)) continue;
    const std::vector<Vec2>& pts = *g.points;
    // The flags were sized at registration; the smaller size keeps both indexes in range if the
    // list has changed length since.
    const size_t n = std::min(pts.size(), g.removedData.size());
    if (g.isStatic) {
      for (size_t i = 0; i < n; ++i) {
        if (g.removedData[i] || !hit(pts[i])) continue;
        g.removedData[i] = true;
        --g.remainingCount;
      }
    } else {
      // Moving objects are tested where they are now; one matrix per group and check.
      const Mat4 m = g.transform->transform().LocalToWorld();
      for (size_t i = 0; i < n; ++i) {
        if (g.removedData[i]) continue;
        const Vec4 w = m * Vec4(pts[i].x, pts[i].y, 0.0f, 1.0f);
        if (!hit(Vec2(w.x, w.y))) continue;
        g.removedData[i] = true;
        --g.remainingCount;
      }
    }
  }
}

void PointDetectManager::CheckCircle(Vec2 position, float radius) {
  const float r2 = radius * radius;
  Check([&](Vec2 p) {
    const float dx = p.x - position.x, dy = p.y - position.y;
    // Strictly greater: a point exactly on the rim stays covered, and a radius of 0 uncovers
    // nothing.
    return r2 > dx * dx + dy * dy;
  });
}

void PointDetectManager::CheckLine(Vec2 start, Vec2 end, float radius) {
  const Segment s(start, end);
  Check([&](Vec2 p) { return radius > s.GetDistance(p); });
}

void PointDetectManager::GetResults(int& remainingValidPointCount, int& removedInvalidPointCount) const {
  remainingValidPointCount = 0;
  removedInvalidPointCount = 0;
  for (const PointGroup& g : pointGroups) {
    if (g.valid) remainingValidPointCount += g.remainingCount;
    else removedInvalidPointCount += g.PointCount() - g.remainingCount;
  }
}

void PointDetectManager::ResetPoints() {
  for (PointGroup& g : pointGroups) {
    // Counts come from the flags, so this also works for a group whose list has been withdrawn.
    g.remainingCount = g.PointCount();
    g.removedData.assign(g.removedData.size(), false);
  }
}

void PointDetectManager::Clear() { pointGroups.clear(); }

void PointDetectManager::ForgetList(const std::vector<Vec2>* points) {
  for (PointGroup& g : pointGroups)
    if (g.points == points) g.points = nullptr;
}

void PointCollection::Awake() {
  // A second run would transform static points that are already in world units and register the
  // list twice.
  if (registered_) return;
  registered_ = true;
  if (isStatic) {
    const Mat4 m = transform().LocalToWorld();
    for (Vec2& p : points) {
      const Vec4 w = m * Vec4(p.x, p.y, 0.0f, 1.0f);
      p = Vec2(w.x, w.y);
    }
  }
  PointDetectManager* manager = PointDetectManager::Current();
  if (!manager) {
    log::Warning("PointCollection on '{}': no PointDetectManager in the scene; its points are not checked", name());
    return;
  }
  manager->AddPoint(points, &transform(), valid, isStatic);
}

void PointCollection::OnDestroy() {
  if (PointDetectManager* m = PointDetectManager::Current()) m->ForgetList(&points);
}

QV_REGISTER_COMPONENT(PointDetectManager)
QV_REGISTER_COMPONENT(PointCollection)

}  // namespace qv
