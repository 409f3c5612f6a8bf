/*
 * Judges one stage at a time by playing strokes through the rig and looking at whether they
 * complete it. The bounds of the hint layers become a box, which is swept in passes when no
 * invalid point lies near it; otherwise the authored stroke serves as the base path. That base is
 * then bent round chosen valid points and played again, and here completion counts as a finding.
 * Every play ends by restoring the point groups and restarting the stage, so the strokes don't
 * influence one another.
 */
#include "tools/level_fairness.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "erasing/stamp_reach.h"
#include "erasing/eraser_property.h"
#include "level/level_controller.h"
#include "tools/level_solution.h"
#include "tools/play_rig.h"

namespace qv {
namespace {

using namespace level_rules;

constexpr float kPi = 3.14159265f;

// Starts inside out, so it counts as empty until the first bounds are added and needs no separate
// flag.
struct Box {
  Vec2 lo{1e9f}, hi{-1e9f};
  bool empty() const { return lo.x > hi.x; }
  void Add(const Bounds& b) {
    lo = glm::min(lo, Vec2(b.Min()));
    hi = glm::max(hi, Vec2(b.Max()));
  }
  bool Holds(Vec2 p, float grow) const {
    return p.x >= lo.x - grow && p.x <= hi.x + grow && p.y >= lo.y - grow && p.y <= hi.y + grow;
  }
};

// Static groups hold their points in world units already; a moving group's points are local, so
// they are placed by where its transform stands at the time of the call.
Vec2 WorldPoint(const PointGroup& g, Vec2 p) {
  GameObject* go = g.transform.get();
  return !g.isStatic && go ? Vec2(go->transform().LocalToWorld() * Vec4(p, 0, 1)) : p;
}

std::vector<Vec2> Shifted(std::vector<Vec2> path, Vec2 by) {
  for (Vec2& p : path) p += by;
  return path;
}

}  // namespace

// For a box from (0, 0) to (4, 2) with spacing 0.9 and radius 0.5, the margin is 0.45, so passes
// must span 1.1 from y 1.55 to 0.45. That takes three passes 0.55 apart, at 1.55, 1.0 and 0.45.
std::vector<Vec2> SweepPath(Vec2 lo, Vec2 hi, float spacing, float overshoot, float judgedRadius) {
  // The first and last passes sit within 0.9 of a radius of the edges, like the rest between passes.
  const float margin = std::min(0.9f * judgedRadius, (hi.y - lo.y) * 0.5f);
  const float top = hi.y - margin, bottom = lo.y + margin;
  // Rounding up keeps the real step from exceeding the spacing; the small subtraction stops float
  // error from adding a pass when the height divides evenly. A box too low for two passes gets one
  // through its middle.
  const int passes = top - bottom <= 1e-4f ? 1 : 1 + static_cast<int>(std::ceil((top - bottom) / spacing - 1e-4f));
  const float step = passes > 1 ? (top - bottom) / static_cast<float>(passes - 1) : 0;
  std::vector<Vec2> path;
  const float left = lo.x - overshoot, right = hi.x + overshoot;
  for (int i = 0; i < passes; ++i) {
    const float y = passes > 1 ? top - step * static_cast<float>(i) : (top + bottom) * 0.5f;
    const bool rightward = i % 2 == 0;
    path.emplace_back(rightward ? left : right, y);
    path.emplace_back(rightward ? right : left, y);
  }
  return path;
}

// Resamples the path finely, then pushes each sample inside the circle of radius `keep` straight
// out onto it. Consecutive pushed samples are joined along the circle, because a straight join
// could cut across the spot.
std::vector<Vec2> DetourAround(const std::vector<Vec2>& path, Vec2 spot, float keep) {
  // Samples close enough that an arc between two of them stays round the spot.
  const float step = std::max(0.02f, keep * 0.1f);
  std::vector<Vec2> dense;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i == 0) {
      dense.push_back(path[0]);
      continue;
    }
    const Vec2 a = path[i - 1], b = path[i];
    const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / step)));
    // Starts at 1 because the segment's first point was already added as the end of the one
    // before.
    for (int k = 1; k <= n; ++k) dense.push_back(a + (b - a) * (static_cast<float>(k) / n));
  }
  std::vector<Vec2> out;
  bool wasOn = false;
  float lastAngle = 0;
  Vec2 lastDir(1, 0);
  for (size_t i = 0; i < dense.size(); ++i) {
    Vec2 d = dense[i] - spot;
    const float len = glm::length(d);
    if (len >= keep) {
      out.push_back(dense[i]);
      // Forgetting the last angle here means a later entry into the circle is not joined by an arc
      // to this earlier exit.
      wasOn = false;
      continue;
    }
    // Straight through the spot: leave on the side the path came from.
    d = len > 1e-5f ? d / len : Vec2(-lastDir.y, lastDir.x);
    float angle = std::atan2(d.y, d.x);
    if (wasOn) {
      // Wrapped to half a turn so that the arc takes the short way: from 3.0 to -3.0 the raw
      // difference is -6.0, which becomes about 0.28.
      float delta = angle - lastAngle;
      while (delta > kPi) delta -= 2 * kPi;
      while (delta < -kPi) delta += 2 * kPi;
      // With keep 0.5 the step is 0.05, so a half turn of length 1.57 gives n = 32 and 31 points
      // in between; the end point itself is added after the loop.
      const int n = static_cast<int>(std::ceil(std::abs(delta) * keep / step));
      for (int k = 1; k < n; ++k) {
        const float t = lastAngle + delta * static_cast<float>(k) / n;
        out.push_back(spot + Vec2(std::cos(t), std::sin(t)) * keep);
      }
      angle = lastAngle + delta;
    }
    out.push_back(spot + Vec2(std::cos(angle), std::sin(angle)) * keep);
    if (i > 0 && glm::length(dense[i] - dense[i - 1]) > 1e-6f) lastDir = glm::normalize(dense[i] - dense[i - 1]);
    lastAngle = angle;
    wasOn = true;
  }
  return out;
}

FairnessResult CheckStageFairness(PlayRig& rig, LevelController& level, int stage, const SolutionStroke* solution,
                                  const FairnessSettings& s) {
  FairnessResult result;
  std::vector<FairnessFinding>& out = result.findings;
  ErasingController& controller = rig.controller();
  PointDetectManager& det = rig.detector();
  EraseBrushController* brush = controller.brushController.get();
  // Without a brush, sprite or property nothing can be measured, so the result comes back with no
  // findings and no strokes counted.
  if (!brush || !brush->GetSprite() || !brush->eraserProperty) return result;
  const float r = brush->detectPointRadius;
  const Vec2 judgedOffset = brush->detectPointOffset;
  // Two offsets chain here: finger to eraser, and eraser to judged circle. To put the circle at
  // (2, 1) with a judged offset of (0, 0.2) and a finger offset of (0, 1), the eraser goes to (2,
  // 0.8) and the finger to (2, -0.2).
  const Vec2 fingerOffset(controller.brushOffset.x, controller.brushOffset.y);
  const float reach = MeasureStamp(*brush->GetSprite(), brush->eraserProperty->scale).reach;
  if (r <= 0) return result;

  Box hint;
  for (auto& ref : level.GetStage(stage).hintMasks)
    if (RendererMask* m = ref.get(); m && m->gameObject()->activeInHierarchy())
      for (Renderer* rd : m->gameObject()->GetComponentsInChildren<Renderer>()) hint.Add(rd->bounds());
  if (hint.empty()) return result;  // the hint rule reports it

  std::vector<Vec2> invalid, spots;
  for (const PointGroup& g : det.pointGroups) {
    if (!g.points) continue;
    for (Vec2 p : *g.points) {
      if (!g.valid) invalid.push_back(WorldPoint(g, p));
      else if (g.isStatic) spots.push_back(p);  // a moving point cannot be kept covered by a fixed route
    }
  }

  // Each stroke ends the stage one way or the other: put the stage back as it started.
  const std::vector<PointGroup> groups = det.pointGroups;
  // The saved groups go back before the reset so that it works on the full list, and the stage is
  // started last.
  auto restore = [&] {
    det.pointGroups = groups;
    det.ResetPoints();
    rig.StartStage(level, stage);
  };
  auto play = [&](const std::vector<Vec2>& eraserPath, float speed) {
    SolutionStroke stroke;
    stroke.points = Shifted(eraserPath, -fingerOffset);
    ReplaySettings rs;
    rs.fingerSpeed = speed;
    const ReplayResult res = rig.Play(stroke, rs);
    restore();
    return res;
  };

  // The box is widened by the judged radius because the circle reaches past its path: with an edge
  // at x = 2 and radius 0.3, an invalid point at 2.2 rules the sweep out, one at 2.4 does not.
  const bool plain = std::none_of(invalid.begin(), invalid.end(), [&](Vec2 p) { return hint.Holds(p, r); });
  std::vector<Vec2> base;  // eraser positions
  if (plain) {
    // The judged circle runs the passes, turning at the layers' edges as a careful player does
    // beside a protected object; the eraser sits the offset away.
    base = Shifted(SweepPath(hint.lo, hint.hi, s.passSpacing * 2 * r, 0.0f, r), -judgedOffset);
    const ReplayResult res = play(base, s.sweepSpeed);
    result.swept = true;
    if (!res.completed)
      out.push_back({kFairSweep, fmt::format("rubbing the hint layers away in passes {:.2f} apart does not solve it "
                                             "({} valid points left covered, {} invalid points uncovered)",
                                             s.passSpacing * 2 * r, res.remainingValid, res.removedInvalid)});
  } else if (solution) {
    base = solution->points;
  }
  // The base is also empty when invalid points rule out the sweep and no authored stroke was
  // given.
  if (base.empty() || spots.empty()) return result;

  const float keep = reach + s.spotGap;
  std::vector<size_t> picks{spots.size() / 2, 0, spots.size() - 1};
  // Cut before sorting, so the order of preference decides which picks survive: five spots give 2,
  // 0, 4, and a limit of two leaves 2 and 0. With a single spot all three picks are 0 and collapse
  // into one.
  picks.resize(std::min<size_t>(picks.size(), static_cast<size_t>(std::max(0, s.spotsPerStage))));
  std::sort(picks.begin(), picks.end());
  picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
  for (size_t i : picks) {
    const Vec2 spot = spots[i];
    const ReplayResult res = play(DetourAround(base, spot, keep), s.spotSpeed);
    ++result.spotsKept;
    if (res.completed)
      out.push_back({kCoveredSpotSolves,
                     fmt::format("a stroke that keeps the cover within {:.2f} of valid point ({:.2f}, {:.2f}) solves it: "
                                 "the brush judges a point uncovered that the player still sees covered",
                                 keep - reach, spot.x, spot.y)});
  }
  return result;
}

}  // namespace qv
