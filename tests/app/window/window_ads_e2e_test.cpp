// The advertisements in the window build, played with the mouse through SDL's own event queue:
// with no hint item the hint button opens a rewarded ad, watched through its countdown and
// closed, and the hint pulses; after the win, Next pressed past the pacing gate brings an
// interstitial, whose close button is clicked once it shows, and the next level comes up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/game_app.h"
#include "level/game_controller.h"
#include "monetisation/ads_manager.h"
#include "monetisation/house_ads/house_ad_screen.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"
#include "platform/services/window.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "tools/autoplay.h"
#include "tools/level_solution.h"
#include "tools/solution_replayer.h"
#include "ui/canvas_controller.h"

namespace qv {
namespace {

constexpr double kFrame = 1.0 / 60;

SDL_Event Mouse(Uint32 type, Vec2 p) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<int>(p.x);
    e.motion.y = static_cast<int>(p.y);
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(p.y);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
  }
  return e;
}

class AdPlayer {
 public:
  void Frame(Engine&, Window& window) {
    window_ = &window;
    if (++frames_ > 60 * 180 && phase_ != Phase::Done) Fail("the run took more than three minutes of game time");
    if (!timeline_.empty()) {
      for (SDL_Event& e : timeline_.front()) SDL_PushEvent(&e);
      timeline_.pop_front();
      return;
    }
    Decide();
  }

  bool warningInstead = false;
  bool rewardedShown = false;
  int countdownAtStart = 0;
  bool closeOfferedAtEnd = false;
  bool hintPulsed = false;
  bool interstitialShown = false;
  bool closeHiddenAtFirst = false;
  bool nextLevelAfterClose = false;
  std::string error;

 private:
  enum class Phase { WaitLevel, PressHint, WatchRewarded, CheckHint, Stroke, AfterStroke, PressNext, WatchInterstitial, CheckNext, Done };

  void Fail(const std::string& why) {
    if (error.empty()) error = why;
    Quit();
  }
  void Quit() {
    timeline_.clear();
    SDL_Event q{};
    q.type = SDL_QUIT;
    timeline_.push_back({});
    timeline_.push_back({q});
    phase_ = Phase::Done;
  }
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) timeline_.emplace_back();
  }
  Vec2 ToWindow(Vec2 framePixel) const {
    const auto& fr = FrameRenderer::Get();
    int x, y, w, h;
    window_->FrameRect(fr.width(), fr.height(), x, y, w, h);
    return {x + framePixel.x * w / fr.width(), y + framePixel.y * h / fr.height()};
  }
  void ClickAt(const Rect& r) {
    const Vec2 p = ToWindow({r.x + r.width / 2, r.y + r.height / 2});
    timeline_.push_back({Mouse(SDL_MOUSEBUTTONDOWN, p)});
    timeline_.emplace_back();
    timeline_.push_back({Mouse(SDL_MOUSEBUTTONUP, p)});
  }
  bool Click(Component* control) {
    auto* rt = control ? control->GetComponent<RectTransform>() : nullptr;
    if (!rt || !control->gameObject()->activeInHierarchy()) return false;
    ClickAt(rt->ScreenRect());
    return true;
  }

  void Decide() {
    GameController* gc = GameController::Current();
    CanvasController* cc = CanvasController::current();
    HouseAdScreen* ads = HouseAdScreen::Existing();
    if (!gc || !cc) return Fail("the game scene has no game controller or main screen");
    cc->DeclineDialogs();
    switch (phase_) {
      case Phase::WaitLevel:
        // The rewarded ad has loaded once the house network has answered.
        if (LevelReadyForPlay() && AdsManager::Existing() && AdsManager::Existing()->IsRewardedReady()) {
          Wait(20);
          phase_ = Phase::PressHint;
        }
        return;
      case Phase::PressHint:
        if (!UserData::current || UserData::current->itemHint > 0) return Fail("the fresh player has hint items");
        if (!Click(cc->buttonHint.get())) return Fail("no hint button to press");
        Wait(3);
        phase_ = Phase::WatchRewarded;
        return;
      case Phase::WatchRewarded:
        if (!ads || ads->showing() != HouseAdScreen::Kind::Rewarded) {
          if (!rewardedShown) {
            warningInstead = true;
            return Fail("pressing hint showed no rewarded ad");
          }
          phase_ = Phase::CheckHint;
          Wait(30);  // the reward reaches the game a quarter second after the grant
          return;
        }
        if (!rewardedShown) {
          rewardedShown = true;
          countdownAtStart = ads->SecondsLeft();
        }
        if (ads->SecondsLeft() > 0) return;
        if (auto r = ads->CloseButtonRect()) {
          closeOfferedAtEnd = true;
          ClickAt(*r);
          Wait(3);
        }
        return;
      case Phase::CheckHint:
        hintPulsed = gc->isHint;
        if (!hintPulsed) return Fail("the watched rewarded ad gave no hint");
        phase_ = Phase::Stroke;
        return;
      case Phase::Stroke: {
        const auto* solution = gc->levelController->gameObject()->GetComponent<LevelSolution>();
        const SolutionStroke* stroke = solution ? solution->Stage(gc->levelStageIndex) : nullptr;
        if (!stroke || stroke->points.size() < 4) return Fail("a level without a solution stroke");
        std::vector<Vec2> samples = SolutionReplayer::FingerSamples(stroke->points, *Camera::main(), 6.0f, kFrame);
        timeline_.push_back({Mouse(SDL_MOUSEBUTTONDOWN, ToWindow(samples.front()))});
        for (size_t i = 1; i < samples.size(); ++i) timeline_.push_back({Mouse(SDL_MOUSEMOTION, ToWindow(samples[i]))});
        Wait(60);
        timeline_.push_back({Mouse(SDL_MOUSEBUTTONUP, ToWindow(samples.back()))});
        Wait(10);
        phase_ = Phase::AfterStroke;
        return;
      }
      case Phase::AfterStroke:
        if (gc->IsWon()) {
          levelBefore_ = UserData::current->level;
          phase_ = Phase::PressNext;
        } else if (gc->IsPlayingStage()) {
          phase_ = Phase::Stroke;
        }
        return;
      case Phase::PressNext: {
        // Past the pacing gate that the reward closed, with an interstitial loaded.
        AdsManager* m = AdsManager::Existing();
        if (!cc->canPressNext || !m || !m->doneAdsInterval || !m->IsInterstitialReady()) return;
        if (!Click(cc->buttonNext.get())) return Fail("no next button to press after the win");
        Wait(20);
        phase_ = Phase::WatchInterstitial;
        return;
      }
      case Phase::WatchInterstitial:
        if (!ads || ads->showing() != HouseAdScreen::Kind::Interstitial) {
          if (!interstitialShown) return Fail("Next past the pacing gate showed no interstitial");
          phase_ = Phase::CheckNext;
          return;
        }
        if (!interstitialShown) {
          interstitialShown = true;
          closeHiddenAtFirst = !ads->CloseButtonRect().has_value();
        }
        if (auto r = ads->CloseButtonRect()) {
          ClickAt(*r);
          Wait(3);
        }
        return;
      case Phase::CheckNext:
        if (LevelReadyForPlay() && UserData::current->level == levelBefore_) {
          nextLevelAfterClose = true;
          Quit();
        }
        return;
      case Phase::Done:
        return;
    }
  }

  Window* window_ = nullptr;
  Phase phase_ = Phase::WaitLevel;
  std::deque<std::vector<SDL_Event>> timeline_;
  int frames_ = 0;
  int levelBefore_ = 0;
};

TEST(WindowEndToEnd, AHintPaidByARewardedAdThenAnInterstitialClosedWithTheMouse) {
  const auto data = std::filesystem::temp_directory_path() / ("quorvel_window_ads_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  // Interstitials from the first level on, paced 3 s apart.
  const auto remote = data / "remote.json";
  std::ofstream(remote) << R"({"forceAds_LevelStart": 1, "ads_interval": 3, "levelRateData": "40"})";

  GameOptions options;
  options.window = true;
  options.data = data.string();
  options.remoteConfig = remote.string();
  AdPlayer player;
  WindowLoopHooks hooks;
  hooks.fixedFrameTime = kFrame;
  hooks.beforeFrame = [&](Engine& e, Window& w) { player.Frame(e, w); };

  ASSERT_EQ(RunGame(options, hooks), 0);
  EXPECT_EQ(player.error, "");
  EXPECT_TRUE(player.rewardedShown);
  EXPECT_EQ(player.countdownAtStart, 5);
  EXPECT_TRUE(player.closeOfferedAtEnd);
  EXPECT_TRUE(player.hintPulsed);
  EXPECT_TRUE(player.interstitialShown);
  EXPECT_TRUE(player.closeHiddenAtFirst) << "the interstitial's close button waits 2 s";
  EXPECT_TRUE(player.nextLevelAfterClose);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace qv
