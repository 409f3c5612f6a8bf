#pragma once
// What the desktop house-ad network shows: full-screen interstitial and rewarded ads and the
// bottom banner strip, drawn with the UI toolkit on a canvas above every other one, taking the
// presses. An interstitial offers its close button after 2 s; a rewarded ad counts 5 s down, can
// be closed from the start (asking first whether to give the reward up) and grants at the end.
// All waits are in the engine's real time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace qv {

struct HouseAdCard {
  std::string id;
  std::string title;  // text keys
  std::string body;
  SpritePtr picture;
  Color color{1};
  void Reflect(FieldVisitor& v) {
    v("id", id);
    v("title", title);
    v("body", body);
    v("picture", picture);
    v("color", color);
  }
};

// The project's own advertisements, content/ads/house_ad_cards.json.
class HouseAdCards : public DataAsset {
  QV_DATA_ASSET(HouseAdCards)
 public:
  static constexpr const char* kPath = "ads/house_ad_cards.json";
  std::vector<HouseAdCard> cards;
  void Reflect(FieldVisitor& v) override { v("cards", cards); }
  void OnLoaded() override;
};

class HouseAdScreen : public Component {
  QV_COMPONENT(HouseAdScreen)
 public:
  enum class Kind { None, Interstitial, Rewarded };
  struct Handlers {
    std::function<void()> clicked;
    std::function<void()> rewarded;  // the countdown ran out (rewarded ads)
    std::function<void()> closed;    // the player closed the ad
  };
  static constexpr const char* kHostName = "HouseAds";
  static constexpr int kSortingOrder = 30000;

  double closeDelay = 2;         // seconds before an interstitial can be closed
  double rewardedDuration = 5;   // seconds a rewarded ad must be watched

  // The screen of the current engine, made on first need.
  static HouseAdScreen* Get();
  static HouseAdScreen* Existing();

  void ShowFullScreen(Kind kind, const HouseAdCard& card, Handlers handlers);
  Kind showing() const { return kind_; }
  // Whole seconds left on a rewarded countdown (0 once granted).
  int SecondsLeft() const;
  bool IsGiveUpAsked() const;
  // What the close control says now.
  std::string CloseLabel() const;

  // The banner strip: shown at `heightPixels` at the bottom, or hidden.
  void SetBanner(bool shown, int heightPixels);
  bool IsBannerShown() const;

  // Where a finger presses each control, in screen pixels; none while it is not on screen.
  std::optional<Rect> CloseButtonRect() const;
  std::optional<Rect> GiveUpButtonRect() const;
  std::optional<Rect> KeepWatchingButtonRect() const;

  // Runs once per frame before the screen's own work (the network's timers).
  std::function<void()> onFrame;

  void Awake() override;
  void Update() override;

 private:
  void Build();
  void PressClose();
  void Finish();
  void RefreshTimer();
  void SetCloseLook(bool cross);

  Kind kind_ = Kind::None;
  Handlers handlers_;
  double shownAt_ = 0, watched_ = 0, lastTick_ = 0;
  bool granted_ = false, asking_ = false;
  Ref<GameObject> full_, close_, confirm_, banner_, giveUp_, keep_;
  Ref<Text> timer_, title_, body_, closeLabel_;
  Ref<Image> card_, picture_;
  Ref<Canvas> canvas_;
};

}  // namespace qv
