#pragma once
// Connectivity and region. Once per launch it decides whether the player is in Vietnam (the
// banner request depends on it), from the device language or a country lookup; and while the
// device is offline past level 1 it slides in a no-connection popup with a retry button.
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"

namespace qv {

// The country lookup's answer.
struct CountryData {
  std::string country;
  std::string countryCode;
  void Reflect(FieldVisitor& v) {
    v("country", country);
    v("countryCode", countryCode);
  }
};

class InternetConnectionManager : public Component {
  QV_COMPONENT(InternetConnectionManager)
 public:
  static inline bool IsLocationVietNam = false;

  Ref<GameObject> popup;
  Ref<RectTransform> rectTransform;
  Ref<CanvasGroup> canvasGroup;

  Vec2 startAnchoredPosition{0};
  Vec2 hiddenAnchoredPosition{0};
  bool isShowPopup = false;
  bool canClose = false;
  bool isCanRetry = true;
  bool isAlreadyCheck = false;
  float checkInternetInterval = 25;
  TweenHandle ShowTween, CloseTween;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("popup", popup);
    v("rectTransform", rectTransform);
    v("canvasGroup", canvasGroup);
  }

  void Awake() override;
  void Start() override;

  void CheckLocationVietnam();
  void CheckInternetConnection();
  void Retry();
  void Show();
  void Close(bool isFast, bool isRetry);

  // Whether the lookup may go to `url`: https anywhere, plain http only to this machine.
  static bool IsAllowedEndpoint(const std::string& url);
  // Lookups started so far (each one a request to the endpoint).
  int lookups() const { return lookups_; }
  int lookupsAnswered() const { return answered_; }

 private:
  Routine CheckLoop();
  void OnLookup(int result, const std::string& error, const std::string& body);
  static void ReloadBanner();
  int lookups_ = 0;
  int answered_ = 0;
};

}  // namespace qv
