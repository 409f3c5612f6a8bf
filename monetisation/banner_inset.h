#pragma once
// Keeps a group of screen controls clear of the bottom banner: while a banner shows, the group's
// rectangle is raised by the banner's height, and it drops back when the banner goes.
#include "platform/core/engine.h"

namespace qv {

class BannerInset : public Component {
  QV_COMPONENT(BannerInset)
 public:
  // Canvas units the group is raised by now.
  float inset() const { return inset_; }
  void LateUpdate() override;

 private:
  float inset_ = 0;
};

}  // namespace qv
