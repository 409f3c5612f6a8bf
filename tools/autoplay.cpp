#include "tools/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/saturating.h"
#include "level/game_controller.h"
#include "monetisation/ads_manager.h"
#include "monetisation/house_ads/house_ad_screen.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/asset_memory.h"
#include "platform/render/image.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "tools/level_solution.h"
#include "tools/solution_replayer.h"
#include "ui/canvas_controller.h"
#include "ui/daily_reward_view.h"
#include "ui/popup_unlock_eraser.h"
#include "ui/reward_controller.h"

namespace qv {

// Steps the game and acts as a player: taps, strokes, closing ads, shots.
class AutoplayRun::Player {
 public:
  Player(Engine& engine, const AutoplaySettings& s) : engine_(engine), s_(s) {}

  void Step() {
    Frame();
    if (CanvasController* cc = CanvasController::current()) cc->DeclineDialogs();
    CloseShownAd();
  }
  double clock() const { return clock_; }
  std::vector<double>& frameMs() { return frameMs_; }
  int adsClosed() const { return adsClosed_; }
  bool stopped() {
    if (!stopped_ && ((s_.stopRequested && s_.stopRequested()) || !engine_.stopReason().empty())) stopped_ = true;
    return stopped_;
  }

  // Steps until `ready` holds; false after `seconds` of game time.
  bool StepUntil(const std::function<bool()>& ready, double seconds) {
    for (double waited = 0; waited < seconds; waited += s_.frameTime) {
      if (ready()) return true;
      if (stopped()) return false;
      Step();
    }
    return ready();
  }
  void Wait(double seconds) { StepUntil([] { return false; }, seconds); }

  // A tap at the centre of a control, through the input system and the UI's raycast, as a
  // finger would press it. False when the control is not on screen.
  bool Tap(Component* control) {
    InputSystem* input = InputSystem::Current();
    auto* rt = control ? control->GetComponent<RectTransform>() : nullptr;
    if (!input || !rt || !control->gameObject()->activeInHierarchy()) return false;
    Tap(rt->ScreenRect());
    return true;
  }

  // The next button; the operation itself when the scene has no such button.
  void PressNext() {
    CanvasController* cc = CanvasController::current();
    if (!cc) return;
    DeclineLevelReward();
    if (!TapImage(cc->buttonNext.get())) cc->ButtonPressNext();
  }

  // With no hint item and a rewarded ad ready: the hint button, the ad watched to its end and
  // closed, then the hint's pulse. False when any of it did not happen.
  bool HintPaidByAd(GameController& gc) {
    CanvasController* cc = CanvasController::current();
    AdsManager* ads = AdsManager::Existing();
    if (!cc || !ads || !UserData::current || UserData::current->itemHint > 0) return false;
    if (!StepUntil([ads] { return ads->IsRewardedReady(); }, 10)) return false;
    const int closedBefore = adsClosed_;
    if (!TapImage(cc->buttonHint.get())) return false;
    // The reward reaches the game a quarter second after the ad grants it.
    return StepUntil([&] { return adsClosed_ > closedBefore && gc.isHint; }, 15);
  }

  // One hint item used as a player would: the hint button while items are in stock.
  bool SpendHintItem(GameController& gc) {
    CanvasController* cc = CanvasController::current();
    if (!cc || !UserData::current || UserData::current->itemHint <= 0 || gc.isHint) return false;
    if (!TapImage(cc->buttonHint.get())) return false;
    return StepUntil([&] { return gc.isHint; }, 2);
  }

  // An unlock banner over the screen is claimed once its claim button is up.
  void ClaimBanner() {
    CanvasController* cc = CanvasController::current();
    auto* banner = cc ? dynamic_cast<PopupUnlockEraser*>(cc->popupUnlockEraser.get()) : nullptr;
    if (!banner || !banner->gameObject()->activeSelf()) return;
    Button* claim = banner->btnClaim.get();
    if (!claim || !StepUntil([&] { return claim->gameObject()->activeInHierarchy(); }, 3.0)) return;
    Wait(0.3);  // the banner has taken input by then
    Tap(claim);
    StepUntil([&] { return !banner->gameObject()->activeSelf(); }, 1.0);
    if (UserData::current && banner->shown()) log::Info("Autoplay: claimed the banner of {}", banner->shown()->id);
  }

  // The offer over the win screen is declined as a player who wants to go on would: with its
  // decline control once it has appeared.
  void DeclineLevelReward() {
    CanvasController* cc = CanvasController::current();
    auto* host = cc ? dynamic_cast<LevelRewardHost*>(cc->levelReward.get()) : nullptr;
    RewardController* offer = host ? host->rewardController.get() : nullptr;
    if (!offer) return;
    StepUntil([&] { return cc->canPressNext || offer->IsOpen(); }, 2.0);
    if (!offer->IsOpen()) return;
    CanvasGroup* lose = offer->loseItCanvasGroup.get();
    if (lose && StepUntil([&] { return lose->gameObject()->activeInHierarchy(); }, RewardController::kLoseDelay + 1)) {
      Wait(RewardController::kLoseFade);
      Tap(lose);
    } else {
      offer->Lose();
    }
  }

  // Opens the daily reward screen with its button, claims the gift of the day and goes back.
  void ClaimDailyGift() {
    CanvasController* cc = CanvasController::current();
    auto* daily = cc ? dynamic_cast<DailyRewardView*>(cc->dailyRewardView.get()) : nullptr;
    if (!daily || !daily->IsAvailable() || !Tap(cc->btnDailyReward.get())) return;
    Wait(DailyRewardView::kFadeTime + 0.1);
    for (const Ref<ItemDailyReward>& item : daily->itemsDailyReward) {
      if (!item || item->status != DailyRewardStatus::Available) continue;
      Tap(item->btnItem.get());
      ClaimBanner();
      break;
    }
    Tap(daily->btnBack.get());
    Wait(DailyRewardView::kFadeTime + 0.1);
  }

  // Plays every stage of level `number`; false when one is not solved.
  bool PlayStages(GameController& gc, int number, int& stages) {
    LevelController* lc = gc.levelController.get();
    const LevelSolution* solution = lc ? lc->gameObject()->GetComponent<LevelSolution>() : nullptr;
    if (!solution) {
      log::Error("Autoplay: level '{}' has no solution to play", lc ? lc->gameObject()->name : "?");
      return false;
    }
    stages = lc->StageCount();
    while (gc.IsPlayingStage()) {
      const int k = gc.levelStageIndex;
      const SolutionStroke* stroke = solution->Stage(k);
      Camera* camera = Camera::main();
      if (!stroke || stroke->points.empty() || !camera) {
        log::Error("Autoplay: no stroke or camera for stage {}", k + 1);
        return false;
      }
      // Half-way along the first stage's stroke makes the level's mid-stroke picture.
      const int halfway = k == 0 && !s_.shotsDir.empty()
                              ? static_cast<int>(SolutionReplayer::FingerSamples(stroke->points, *camera, ReplaySettings{}.fingerSpeed,
                                                                                 s_.frameTime).size() / 2)
                              : -1;
      bool solved = false;
      for (int attempt = 0; attempt < s_.attempts && !solved; ++attempt) {
        int frame = 0;
        ReplayResult r = SolutionReplayer::Play(*stroke, *camera, [&](double) {
          Step();
          if (++frame == halfway && attempt == 0) Shot("level_" + std::to_string(number) + "_stroke");
        });
        solved = r.completed;
        if (!solved)
          log::Warning("Autoplay: stage {} not solved ({} valid points covered, {} invalid uncovered){}", k + 1,
                       r.remainingValid, r.removedInvalid, r.error.empty() ? "" : ": " + r.error);
      }
      if (!solved) return false;
      // The next stage starts in the frame after the completion, or the level is won.
      if (!StepUntil([&] { return !gc.IsPlayingStage() || gc.levelStageIndex != k; }, 2.0)) return false;
    }
    return true;
  }

  // Taps the ad's close button once it shows; a rewarded ad is watched to its end first.
  void CloseShownAd() {
    HouseAdScreen* screen = HouseAdScreen::Existing();
    if (!screen || screen->showing() == HouseAdScreen::Kind::None) return;
    const bool rewarded = screen->showing() == HouseAdScreen::Kind::Rewarded;
    // One picture of each kind for the record: mid-countdown, and with its close button up.
    if (rewarded && screen->SecondsLeft() == 3 && !shotRewarded_) shotRewarded_ = true, Shot("ad_rewarded");
    if (rewarded && screen->SecondsLeft() > 0) return;
    if (!rewarded && screen->CloseButtonRect() && !shotInterstitial_) shotInterstitial_ = true, Shot("ad_interstitial");
    if (auto r = screen->CloseButtonRect()) {
      Tap(*r);
      if (screen->showing() == HouseAdScreen::Kind::None) ++adsClosed_;
    }
  }

  void Shot(const std::string& name) {
    if (s_.shotsDir.empty()) return;
    const auto& frame = FrameRenderer::Get().frame();
    std::error_code ec;
    std::filesystem::create_directories(s_.shotsDir, ec);
    const std::string path = (std::filesystem::path(s_.shotsDir) / (name + ".png")).string();
    if (ec || !frame || !WritePng(path, *frame)) log::Error("Autoplay: could not write {}", path);
  }

 private:
  void Frame() {
    if (stopped()) return;
    const auto start = std::chrono::steady_clock::now();
    engine_.Step(s_.frameTime);
    if (s_.frameTimes) frameMs_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    clock_ += s_.frameTime;
  }
  // Down and up at the rectangle's centre, one frame each, through the input system.
  void Tap(const Rect& r) {
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    InputInjector finger(*input);
    finger.Down(centre);
    Frame();
    finger.Up(centre);
    Frame();
  }
  bool TapImage(Image* image) {
    if (!image || !InputSystem::Current() || !image->gameObject()->activeInHierarchy()) return false;
    auto* rt = image->GetComponent<RectTransform>();
    if (!rt) return false;
    Tap(rt->ScreenRect());
    return true;
  }

  Engine& engine_;
  const AutoplaySettings& s_;
  double clock_ = 0;
  int adsClosed_ = 0;
  std::vector<double> frameMs_;
  bool shotRewarded_ = false, shotInterstitial_ = false;
  bool stopped_ = false;
};

namespace {

// Resident and peak resident memory in MB from the kernel's view of this process (0 where
// there is no /proc).
std::pair<double, double> ResidentMb() {
  std::ifstream status("/proc/self/status");
  double rss = 0, hwm = 0;
  for (std::string line; std::getline(status, line);) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1) rss = kb / 1024.0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) hwm = kb / 1024.0;
  }
  return {rss, hwm};
}

std::string MemoryFigures() {
  // What the game holds, as every level load leaves it: the free pages the allocator happens to
  // keep differ from run to run of the same play.
  ReturnFreedMemory();
  const auto [rss, hwm] = ResidentMb();
  char text[96];
  std::snprintf(text, sizeof text, ", rss %.1f MB, peak %.1f MB, textures %.1f MB", rss, hwm,
                LiveAssetMemory().textureBytes / (1024.0 * 1024.0));
  return text;
}

}  // namespace

bool LevelReadyForPlay() {
  GameController* gc = GameController::Current();
  CanvasController* cc = CanvasController::current();
  return gc && gc->IsPlayingStage() && gc->levelController &&
         !(cc && (cc->IsTransitionRunning() || cc->IsStartLoadingRunning()));
}

AutoplayRun::AutoplayRun(Engine& engine, const AutoplaySettings& s, std::FILE* out)
    : player_(std::make_unique<Player>(engine, s)), s_(s), out_(out) {}

AutoplayRun::~AutoplayRun() = default;

bool AutoplayRun::Advance() {
  Player& p = *player_;
  while (!over_ && played_ < s_.levels && !p.stopped()) {
    if (LevelReadyForPlay()) {
      waited_ = 0;
      PlayLevel();
      continue;
    }
    if (waited_ >= s_.loadTimeout) {
      std::fprintf(out_, "level ?: no level came up within %.0f s\n", s_.loadTimeout);
      result_.failed += s_.levels - played_;
      break;
    }
    p.Step();
    waited_ += s_.frameTime;
    GameController* gc = GameController::Current();
    if (gc && gc->IsAwaitingContent()) return true;
  }
  if (!over_) Finish();
  return false;
}

void AutoplayRun::PlayLevel() {
  Player& p = *player_;
  const int i = played_++;
  p.ClaimBanner();
  if (i == 0) p.ClaimDailyGift();
  GameController& gc = *GameController::Current();
  const int number = UserData::current ? UserData::current->level : 0;
  const int designId = gc.levelController->designId;
  const double start = p.clock();
  bool paidHint = false;
  // The items (the daily gift's hint) go first, on the levels before the one paid by an ad.
  if (i + 1 < s_.rewardedHintAt && p.SpendHintItem(gc)) log::Info("Autoplay: used a hint item on level {}", number);
  if (i + 1 == s_.rewardedHintAt) {
    paidHint = p.HintPaidByAd(gc);
    if (paidHint) ++result_.rewardedHints;
    else log::Warning("Autoplay: no hint could be paid with a rewarded ad on level {}", number);
  }
  int stages = 0;
  const bool solved = p.PlayStages(gc, number, stages);
  const double seconds = p.clock() - start;
  if (p.stopped()) return;
  if (solved) {
    p.Wait(s_.winPause);
    p.Shot("level_" + std::to_string(number));
    ++result_.passed;
  } else {
    ++result_.failed;
  }
  std::fprintf(out_, "level %d design %d: %d stage%s, %.1f s, %s%s%s\n", number, designId, stages, stages == 1 ? "" : "s",
               seconds, solved ? "solved" : "NOT solved", paidHint ? " (hint paid by a rewarded ad)" : "",
               s_.memory ? MemoryFigures().c_str() : "");
  std::fflush(out_);
  if (i + 1 == s_.levels) return;
  if (solved) {
    p.PressNext();
  } else if (GameController* g = GameController::Current()) {
    // Go on as a stuck player would, without spending the record's skips.
    if (UserData::current) UserData::current->level = SaturatingAdd(UserData::current->level, 1);
    g->NextLevel(false);
  }
  // The transition covers the old level before the next one is in play.
  p.StepUntil([] { return !LevelReadyForPlay(); }, 1.0);
}

void AutoplayRun::Finish() {
  over_ = true;
  Player& p = *player_;
  result_.adsClosed = p.adsClosed();
  std::fprintf(out_, "ads: %d closed, %d hint%s paid by a rewarded ad\n", result_.adsClosed, result_.rewardedHints,
               result_.rewardedHints == 1 ? "" : "s");
  if (s_.frameTimes && !p.frameMs().empty()) {
    std::vector<double>& ms = p.frameMs();
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    std::fprintf(out_, "frame time: median %.2f ms, p99 %.2f ms over %zu frames (sprites: %s)\n", at(0.5), at(0.99),
                 ms.size(), raster::SpritePathName());
  }
  result_.stopped = p.stopped();
  if (result_.stopped) std::fprintf(out_, "stopped\n");
  std::fprintf(out_, "%d passed, %d failed\n", result_.passed, result_.failed);
}

AutoplayResult RunAutoplay(Engine& engine, const AutoplaySettings& s, std::FILE* out) {
  AutoplayRun run(engine, s, out);
  while (run.Advance()) {
  }
  return run.result();
}

}  // namespace qv
