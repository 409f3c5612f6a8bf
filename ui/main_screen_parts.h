#pragma once
// Two parts of the main screen that it owns and drives: the settings group fanning out of the
// settings button, and the completion ticks popped over the picture. Both read the screen's
// authored fields through references, so the screen keeps its fields and names.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"

namespace qv {

// The members pop in one after another and fold back in the reverse order. The group has moved
// when its slowest member has (or, with that member absent, when it would have).
class SettingsFan {
 public:
  struct Member {
    const Ref<GameObject>& object;
    float openDelay;
    float closeDelay;
  };
  static constexpr float kPopTime = 0.15f;

  explicit SettingsFan(std::vector<Member> members) : members_(std::move(members)) {}

  // Activates the members and scales them from 0 to 1; `opened` runs once all are out.
  // `owner` holds the fallback timer, which ends with it.
  void Open(Component& owner, std::function<void()> opened) const;
  // Scales them from 1 to 0, deactivating each as it lands; `closed` runs once all are in.
  void Close(Component& owner, std::function<void()> closed) const;

 private:
  void Move(Component& owner, bool open, std::function<void()> done) const;
  std::vector<Member> members_;
};

// The level's tick at the win, the stage's when a level goes on to its next stage; made under
// the anchor and cleared when another level starts.
class CompletionMarks {
 public:
  CompletionMarks(const std::shared_ptr<Prefab>& levelMark, const std::shared_ptr<Prefab>& stageMark,
                  const Ref<GameObject>& anchor)
      : levelMark_(levelMark), stageMark_(stageMark), anchor_(anchor) {}

  // A stage of `level` starts: the same level going on shows the stage tick, any other level
  // clears the ticks.
  void StageStarted(int level);
  void LevelWon();
  // Another level was asked for: whatever stage starts next begins a level.
  void LevelChanged() { stageInPlay_ = false; }

 private:
  void Show(const std::shared_ptr<Prefab>& mark);
  void Clear();

  const std::shared_ptr<Prefab>& levelMark_;
  const std::shared_ptr<Prefab>& stageMark_;
  const Ref<GameObject>& anchor_;
  // A stage of `stageLevel_` is in play and no other level was asked for since.
  bool stageInPlay_ = false;
  int stageLevel_ = 0;
  std::vector<Ref<GameObject>> marks_;
};

}  // namespace qv
