#pragma once
// The unlock banner: a celebration over everything when a skin is unlocked (a level start, an
// advertisement on the collection screen, a daily gift). The picture grows, the ribbon widens,
// sparkles and a firework go off and a fanfare plays with the music held muted, then the player
// claims it away.
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"
#include "ui/main_screen.h"

namespace qv {

class EraserProperty;
class UiParticleEffect;

class PopupUnlockEraser : public Component, public EraserUnlockBanner {
  QV_COMPONENT(PopupUnlockEraser)
 public:
  // Authored.
  Ref<CanvasGroup> canvasGroup;
  Ref<RectTransform> bannerUnlock;  // the ribbon, widened from nothing
  Ref<Image> imgEraser;
  Ref<Button> btnClaim;
  Ref<UiParticleEffect> fxUnlock;
  Ref<UiParticleEffect> firework;

  // Run-time: false while the banner itself holds the music muted.
  bool isMusicMute = true;

  static constexpr float kFadeTime = 0.3f;
  static constexpr float kGrowTime = 0.3f;
  static constexpr float kRibbonDelay = 0.2f;
  static constexpr float kRibbonTime = 0.4f;
  static constexpr float kFireworkDelay = 0.8f;
  static constexpr float kPictureScale = 2.0f;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  void ShowPopup(const std::shared_ptr<EraserProperty>& eraserUnlock) override;
  void OnClickClaim();

  // The skin the banner shows now (none before the first show).
  const std::shared_ptr<EraserProperty>& shown() const { return shown_; }

 private:
  void Celebrate(unsigned show);
  void ReleaseMusic(unsigned show);
  std::shared_ptr<EraserProperty> shown_;
  unsigned show_ = 0;  // counts shows; a fanfare of an earlier show leaves the music to the latest
  int claimListener_ = 0;
};

}  // namespace qv
