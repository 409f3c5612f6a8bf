/*
 * Turns the banner's pixel height into canvas units each late update and moves the group only by
 * the change since last time, so shifts made by other code survive.
 */
#include "monetisation/banner_inset.h"

#include <algorithm>

#include "monetisation/ads_manager_admob.h"
#include "platform/ui/ui.h"

namespace qv {

void BannerInset::LateUpdate() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const AdsManagerAdmob* ads = AdsManagerAdmob::Existing();
  const int pixels = ads ? ads->BannerHeightPixels() : 0;
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  // Keeps a zero scale from dividing by zero.
  const float k = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
  const float inset = pixels / k;
  if (inset == inset_) return;
  rt->SetAnchoredPosition(rt->anchoredPosition + Vec2(0, inset - inset_));
  inset_ = inset;
}

QV_REGISTER_COMPONENT(BannerInset)

}  // namespace qv
