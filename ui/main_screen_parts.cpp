/*
 * Moves the settings group in and out and puts up the ticks for finished stages and levels.
 * SettingsFan runs both directions through Move, which ties the caller's callback to the member
 * that lands last. CompletionMarks decides from the level number and a flag whether a starting
 * stage adds a tick or clears the old ones.
 */
#include "ui/main_screen_parts.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/object_tweens.h"

namespace qv {

// ---- settings fan --------------------------------------------------------------------------

void SettingsFan::Open(Component& owner, std::function<void()> opened) const { Move(owner, true, std::move(opened)); }

void SettingsFan::Close(Component& owner, std::function<void()> closed) const {
  Move(owner, false, std::move(closed));
}

void SettingsFan::Move(Component& owner, bool open, std::function<void()> done) const {
  auto delayOf = [open](const Member& m) { return open ? m.openDelay : m.closeDelay; };
  // Absent members count too, which is why the timer at the end exists. With open delays 0, 0.05
  // and 0.1 the third is slowest, and done runs after 0.1 + 0.15 = 0.25 seconds.
  const Member* slowest = nullptr;
  for (const Member& m : members_)
    if (!slowest || delayOf(m) > delayOf(*slowest)) slowest = &m;

  for (const Member& m : members_) {
    GameObject* g = m.object.get();
    if (!g) continue;
    if (open) g->SetActive(true);
    Transform& t = g->transform();
    Tweens().Kill(&t);
    t.localScale = open ? Vec3(0, 0, 1) : Vec3(1, 1, 1);
    TweenHandle h =
        tw::Scale(t, open ? Vec3(1, 1, 1) : Vec3(0, 0, 1), kPopTime).SetEase(Ease::OutQuad).SetDelay(delayOf(m));
    const bool last = &m == slowest;
    if (open) {
      if (last) h.OnComplete(done);
    } else {
      Ref<GameObject> member(g);
      h.OnComplete([member, last, done] {
        if (GameObject* landed = member.get()) landed->SetActive(false);
        if (last && done) done();
      });
    }
  }
  if (slowest && !slowest->object && done)
    Tweens().DelayedCall(delayOf(*slowest) + kPopTime, done, false).SetTarget(&owner).SetLink(tw::Alive(owner));
}

// ---- completion marks ----------------------------------------------------------------------

void CompletionMarks::StageStarted(int level) {
  // Level 7 starting twice in a row shows the stage tick the second time. After LevelWon or
  // LevelChanged the flag is down, so even level 7 again clears the marks.
  if (stageInPlay_ && level == stageLevel_) Show(stageMark_);
  else Clear();
  stageInPlay_ = true;
  stageLevel_ = level;
}

void CompletionMarks::LevelWon() {
  stageInPlay_ = false;
  Show(levelMark_);
}

void CompletionMarks::Show(const std::shared_ptr<Prefab>& mark) {
  if (!mark) return;
  GameObject* anchor = anchor_.get();
  try {
    GameObject* made = Instantiate(*mark, anchor ? &anchor->transform() : nullptr);
    if (made) marks_.emplace_back(made);
  } catch (const std::exception& e) {
    log::Error("CanvasController: completion mark cannot be built: {}", e.what());
  }
}

void CompletionMarks::Clear() {
  // A mark already destroyed elsewhere leaves a null Ref and is skipped.
  for (const Ref<GameObject>& m : marks_)
    if (GameObject* g = m.get()) Destroy(g);
  marks_.clear();
}

}  // namespace qv
