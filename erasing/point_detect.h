#pragma once
// Check points: a stage is solved when the stroke has uncovered every valid point and touched
// no invalid one. Level objects carry PointCollections; the scene's PointDetectManager keeps
// their groups, marks the points under each brush circle and segment and counts the result.
#include <vector>

#include "platform/core/current_instance.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace qv {

// Distance queries against one brush segment.
struct Segment {
  Vec2 start{0};
  Vec2 end{0};
  Vec2 delta{0};
  float deltaMagnitudeSquare = 0;

  Segment() = default;
  Segment(Vec2 s, Vec2 e) : start(s), end(e), delta(e - s), deltaMagnitudeSquare(delta.x * delta.x + delta.y * delta.y) {}
  // Distance from p to the segment; beyond either end, to that end.
  float GetDistance(Vec2 p) const;
};

// One registered collection.
struct PointGroup {
  // The collection's own list (for a static group already in world units). Cleared when the
  // collection goes away, so a dead list is never read.
  std::vector<Vec2>* points = nullptr;
  std::vector<bool> removedData;
  Ref<GameObject> transform;  // the collection's object; a destroyed one is skipped by checks
  int remainingCount = 0;
  bool valid = true;
  bool isStatic = true;

  int PointCount() const { return static_cast<int>(removedData.size()); }
};

class PointDetectManager : public Component, public CurrentInstance<PointDetectManager> {
  QV_COMPONENT(PointDetectManager)
 public:
  // The scene's instance: the cached one while it lives, otherwise the first live one found.
  static PointDetectManager* Current() { return HeldOrFound(); }

  std::vector<PointGroup> pointGroups;
  bool invalidPointsDisabled = false;

  void AddPoint(std::vector<Vec2>& points, Transform* transform, bool valid, bool isStatic);
  void CheckCircle(Vec2 position, float radius);
  void CheckLine(Vec2 start, Vec2 end, float radius);
  void GetResults(int& remainingValidPointCount, int& removedInvalidPointCount) const;
  void ResetPoints();
  void Clear();
  void DisableInvalidPoints(bool flag) { invalidPointsDisabled = flag; }

  // A collection's list is going away: its groups stop being checked but keep their counts.
  void ForgetList(const std::vector<Vec2>* points);

 private:
  bool TakesPart(const PointGroup& g) const;
  template <class Hit>
  void Check(Hit&& hit);

};

// Authored check points on a level object.
class PointCollection : public Component {
  QV_COMPONENT(PointCollection)
 public:
  bool isStatic = true;
  bool valid = true;
  std::vector<Vec2> points;  // local space of the object; world units once registered if static

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("isStatic", isStatic);
    v("valid", valid);
    v("points", points);
  }
  void Awake() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace qv
