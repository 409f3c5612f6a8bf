#pragma once
// A weak handle to a component seen through one of its interfaces, for links that must not
// outlive what they point at (a lower floor calling up to a screen, say).
#include <memory>
#include <utility>

namespace qv {

// A weak handle to what implements I: empty once the owner's life token has expired.
template <class I>
class Hook {
 public:
  Hook() = default;
  Hook(I* target, std::weak_ptr<void> life) : target_(target), life_(std::move(life)) {}
  // A component (anything with a LifeToken) as its interface I.
  template <class C>
  static Hook Of(C* owner) {
    return Hook(owner, owner->LifeToken());
  }

  I* get() const { return life_.expired() ? nullptr : target_; }
  void reset() { *this = Hook(); }

 private:
  I* target_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace qv
