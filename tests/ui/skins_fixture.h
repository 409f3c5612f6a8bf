#pragma once
// The shipped game scene with a chosen player record, rewarded advertisements on the scripted
// mediation double and the analytics kept in memory; time moves only by stepping the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_scene_fixture.h"
#include "support/process_fixture.h"
#include "erasing/eraser_brush.h"
#include "erasing/erasing_controller.h"
#include "foundation/audio_manager.h"
#include "level/game_controller.h"
#include "platform/services/analytics.h"
#include "platform/core/input.h"
#include "platform/services/prefs.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"
#include "foundation/date_text.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "support/rewarded_ads_support.h"
#include "ui/canvas_controller.h"
#include "ui/daily_reward_view.h"
#include "ui/eraser_popup.h"
#include "ui/erasers_view.h"
#include "ui/popup_unlock_eraser.h"
#include "ui/reward_controller.h"
#include "ui/ui_particle_effect.h"

namespace qv {

// A wall clock the test sets.
struct TestClock {
  std::chrono::system_clock::time_point now;
  void Install() {
    SetLocalClock([this] { return now; });
  }
  // Local date and time.
  void Set(int y, unsigned m, unsigned d, int hh, int mm) {
    LocalDateTime t;
    t.date = std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    t.hour = hh;
    t.minute = mm;
    now = *FromLocal(t);
  }
  static void Remove() { SetLocalClock({}); }
};

struct SkinsScene : test::GameScene {
  InputSystem input{engine};
  FakeAnalytics& analytics = AnalyticsSlot().Install<FakeAnalytics>();
  test::ScriptedRewardedAds ads;
  TestClock clock;

  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    FrameRenderer::Get().SetSize(540, 960);
    ads.Install([this](double seconds) { Steps(seconds); });
    clock.Set(2026, 12, 24, 12, 0);
    clock.Install();
  }
  void TearDown() override {
    test::ScriptedRewardedAds::Remove();
    TestClock::Remove();
    UserData::Unload();
    FrameRenderer::Get().SetSize(1080, 1920);
  }

  // Launches with `record` stored (empty: a first launch) and steps until a level is in play.
  void Launch(const std::string& record = "") {
    if (!record.empty()) Prefs().SetString(UserData::kPrefsKey, record);
    LoadGame();
    ASSERT_TRUE(StepUntil([&] { return InPlay(); }, 8.0)) << "no level came up";
  }

  // A finger's press and lift at the centre of a control; false when it is not on screen.
  bool Tap(Component* control) {
    auto* rt = control ? control->GetComponent<RectTransform>() : nullptr;
    if (!rt || !control->gameObject()->activeInHierarchy()) return false;
    const Rect r = rt->ScreenRect();
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    input.QueueDown(0, centre);
    engine.Step(kFrame);
    input.QueueUp(0, centre);
    engine.Step(kFrame);
    return true;
  }

  UserData& record() const { return *UserData::current; }
  ErasersView* collection() const { return dynamic_cast<ErasersView*>(cc->eraserView.get()); }
  PopupUnlockEraser* banner() const { return dynamic_cast<PopupUnlockEraser*>(cc->popupUnlockEraser.get()); }
  DailyRewardView* daily() const { return dynamic_cast<DailyRewardView*>(cc->dailyRewardView.get()); }
  EraserPopup* quick() const { return dynamic_cast<EraserPopup*>(cc->eraserPopup.get()); }
  EraseBrushController* brush() const { return gc->erasingController->brushController.get(); }
  AudioSource* music() const { return AudioManager::Instance()->musicSource.get(); }
  bool BannerOpen() const { return banner()->gameObject()->activeSelf(); }

  // The collection's button of a catalogue skin.
  ButtonEraser* SkinButton(const std::string& id) const {
    for (const auto& b : collection()->listErasers)
      if (b && b->eraser && b->eraser->id == id) return b.get();
    return nullptr;
  }
  // Opens the collection through the main screen's eraser button and waits for its fade.
  void OpenCollection() {
    ASSERT_TRUE(Tap(cc->btnEraser.get()));
    Steps(0.6);
    ASSERT_TRUE(collection()->gameObject()->activeSelf());
  }
  // Claims the banner once its claim button is up, and waits for it to go.
  void ClaimBanner() {
    ASSERT_TRUE(StepUntil([&] { return banner()->btnClaim->gameObject()->activeInHierarchy(); }, 2.0));
    ASSERT_TRUE(Tap(banner()->btnClaim.get()));
    Steps(0.4);
    ASSERT_FALSE(BannerOpen());
  }

  // Analytics "eraser" records as "action_type/action_name/item_id".
  std::vector<std::string> EraserEvents() const {
    std::vector<std::string> out;
    for (const AnalyticsRecord& r : analytics.Events("eraser")) {
      std::string line;
      for (const char* name : {"action_type", "action_name", "item_id"})
        for (const AnalyticsParam& p : r.params)
          if (p.name == name) line += (line.empty() ? "" : "/") + std::get<std::string>(p.value);
      out.push_back(line);
    }
    return out;
  }
};

}  // namespace qv
