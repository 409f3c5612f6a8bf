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
#include "mouse_script.h"

namespace qv {
namespace {

constexpr double kFrame = test::MouseScript::kFrame;

// A state machine that Frame asks for a decision only when no planned events are left. A Wait
// after a click therefore delays the next phase, and a phase that returns without planning
// anything is simply asked again on the next frame.
class AdPlayer : public test::MouseScript {
 public:
  // 60 frames a second for 180 seconds, 10800 frames. This limit is what ends a phase whose
  // condition never comes true.
  AdPlayer() : MouseScript(60 * 180, "the run took more than three minutes of game time") {}

  bool warningInstead = false;
  bool rewardedShown = false;
  int countdownAtStart = 0;
  bool closeOfferedAtEnd = false;
  bool hintPulsed = false;
  bool interstitialShown = false;
  bool closeHiddenAtFirst = false;
  bool nextLevelAfterClose = false;
 private:
  // The phases run in this order, except that Stroke and AfterStroke alternate until the level is
  // won, once for each stroke drawn.
  enum class Phase { WaitLevel, PressHint, WatchRewarded, CheckHint, Stroke, AfterStroke, PressNext, WatchInterstitial, CheckNext };

  void Decide() override {
    GameController* gc = GameController::Current();
    CanvasController* cc = CanvasController::current();
    HouseAdScreen* ads = HouseAdScreen::Existing();
    if (!gc || !cc) return Fail("the game scene has no game controller or main screen");
    cc->DeclineDialogs();
    switch (phase_) {
      case Phase::WaitLevel:
        // The rewarded ad has loaded once the house network has answered, and the banner is up.
        if (LevelReadyForPlay() && BannerUp() && AdsManager::Existing() && AdsManager::Existing()->IsRewardedReady()) {
          Wait(20);
          phase_ = Phase::PressHint;
        }
        return;
      case Phase::PressHint:
        // A hint item in stock would be a way to a hint without an ad, so the scenario only holds
        // for a player who has none.
        if (!UserData::current || UserData::current->itemHint > 0) return Fail("the fresh player has hint items");
        if (!Click(cc->buttonHint.get())) return Fail("no hint button to press");
        // The click takes three frames (press, gap, lift) and this adds three more, so the ad is
        // first looked for on the seventh frame.
        Wait(3);
        phase_ = Phase::WatchRewarded;
        return;
      case Phase::WatchRewarded:
        // No rewarded ad on screen means two things: before one has been seen the press failed,
        // afterwards the ad has been closed and the hint is due.
        if (!ads || ads->showing() != HouseAdScreen::Kind::Rewarded) {
          if (!rewardedShown) {
            warningInstead = true;
            return Fail("pressing hint showed no rewarded ad");
          }
          phase_ = Phase::CheckHint;
          Wait(30);  // the reward reaches the game a quarter second after the grant
          return;
        }
        // Taken once, on the first frame the ad is seen, before the countdown has had time to run
        // down.
        if (!rewardedShown) {
          rewardedShown = true;
          countdownAtStart = ads->SecondsLeft();
        }
        if (ads->SecondsLeft() > 0) return;
        // The phase stays the same after the click. If the ad is still up when the planned frames
        // are over, the button is clicked again; once the ad is gone, the branch above moves on.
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
        // The stroke is looked up by the current stage on each visit, so a level with several
        // stages gets the right one each time.
        const auto* solution = gc->levelController->gameObject()->GetComponent<LevelSolution>();
        const SolutionStroke* stroke = solution ? solution->Stage(gc->levelStageIndex) : nullptr;
        if (!stroke || stroke->points.size() < 4) return Fail("a level without a solution stroke");
        Drag(stroke->points);
        phase_ = Phase::AfterStroke;
        return;
      }
      case Phase::AfterStroke:
        // While the game is neither won nor ready for another stroke, nothing is planned and the
        // phase waits.
        if (gc->IsWon()) {
          // Read after the win. CheckNext expects the same number, so closing the ad must bring up
          // the level already on record and not move the record on again.
          levelBefore_ = UserData::current->level;
          phase_ = Phase::PressNext;
        } else if (gc->IsPlayingStage()) {
          phase_ = Phase::Stroke;
        }
        return;
      case Phase::PressNext: {
        // Past the pacing gate that the reward closed, with an interstitial loaded.
        AdsManager* m = AdsManager::Existing();
        // Each condition may take a while after the win, so this waits instead of failing.
        // Pressing early would go on without an interstitial.
        if (!cc->canPressNext || !m || !m->doneAdsInterval || !m->IsInterstitialReady()) return;
        if (!Click(cc->buttonNext.get())) return Fail("no next button to press after the win");
        // With the click's three frames this makes 23, about 0.4 s: time for the ad to open, yet
        // well inside the 2 s its close button stays hidden, so closeHiddenAtFirst is read in
        // time.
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
        // The rectangle is empty until the button is offered, so the script looks again each frame
        // and clicks as soon as it appears.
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
    }
  }

  Phase phase_ = Phase::WaitLevel;
  int levelBefore_ = 0;
};

TEST(WindowEndToEnd, AHintPaidByARewardedAdThenAnInterstitialClosedWithTheMouse) {
  const auto data = std::filesystem::temp_directory_path() / ("quorvel_window_ads_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  // The folder must exist before the run, because the remote configuration is written into it
  // first.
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
  // The player gets its turn before each frame, so the events it pushes are in SDL's queue when
  // that frame goes on. The hook holds a reference, so player must outlive RunGame.
  hooks.beforeFrame = [&](Engine& e, Window& w) { player.Frame(e, w); };

  ASSERT_EQ(RunGame(options, hooks), 0);
  // Fail closes the window just as a finished script does, so the exit status can't tell the two
  // apart; the error text does, and it names the first thing that went wrong.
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
