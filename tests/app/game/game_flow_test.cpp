// The game controller inside the shipped game scene: what an eraser change does to a stage in
// play, with and without a hint, before and after a stage of the level was solved.
#include <gtest/gtest.h>

#include "erasing/erasing_controller.h"
#include "erasing/point_detect.h"
#include "erasing/renderer_mask.h"
#include "level/game_controller.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "platform/services/prefs.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"
#include "tools/autoplay.h"
#include "tools/level_solution.h"
#include "tools/solution_replayer.h"
#include "ui/canvas_controller.h"

namespace qv {
namespace {

constexpr double kFrame = 1.0 / 60;

// Plays the game scene with in-memory preferences and no record left from another test. The
// helpers below read the controller that Launch stores in gc, so Launch comes first.
struct GameFlowTest : qv::test::ProcessFixture {
  Engine engine;
  InputSystem input{engine};
  GameController* gc = nullptr;

  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    FrameRenderer::Get().SetSize(540, 960);
  }
  void TearDown() override {
    UserData::Unload();
    PrefsSlot().Set(nullptr);
  }
  // The game scene launched with the player's record at `level`.
  void Launch(int level, bool settle = true) {
    Prefs().SetString(UserData::kPrefsKey, R"({"level":)" + std::to_string(level) + "}");
    engine.LoadScene("Game");
    gc = GameController::Current();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(StepUntil(LevelReadyForPlay, 8.0));
    ASSERT_EQ(UserData::current->level, level);
    // Half a second is about 30 frames; passing false lets a test act while the fade is still
    // running.
    if (settle) Steps(0.5);
  }
  bool StepUntil(bool (*done)(), double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      engine.Step(kFrame);
    }
    return done();
  }
  void Steps(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) engine.Step(kFrame);
  }
  // Looks up the stroke for the stage in play, so it must be called again once levelStageIndex has
  // moved on.
  const SolutionStroke& Stroke() {
    auto* solution = gc->levelController->gameObject()->GetComponent<LevelSolution>();
    EXPECT_NE(solution, nullptr);
    return *solution->Stage(gc->levelStageIndex);
  }
  // Returns the check points not yet uncovered, so the number falls as the eraser works.
  int CoveredValidPoints() {
    int remaining = 0, removed = 0;
    PointDetectManager::Current()->GetResults(remaining, removed);
    return remaining;
  }
  // Mask texels of the stage's layers that the eraser has reached.
  long ErasedTexels() {
    long n = 0;
    for (const auto& ref : gc->levelController->GetStage(gc->levelStageIndex).rendererMasks) {
      const RendererMask* m = ref.get();
      const RenderTexture* t = m ? m->maskTexture() : nullptr;
      if (!t) continue;
      const uint8_t* p = t->data();
      // Walks all bytes of the texture, stride times height, and counts each nonzero one.
      for (int i = 0, size = t->stride() * t->height(); i < size; ++i) n += p[i] > 0;
    }
    return n;
  }
  // The finger goes down and rubs the first half of the stage's solution, and stays down.
  Vec2 RubHalfAndHold() {
    const SolutionStroke& s = Stroke();
    // Integer division rounds down: 9 solution points leave the first 4.
    const std::vector<Vec2> half(s.points.begin(), s.points.begin() + s.points.size() / 2);
    // The samples are spaced for kFrame, which is why exactly one is queued per engine step below.
    const auto samples = SolutionReplayer::FingerSamples(half, *Camera::main(), 6.0f, kFrame);
    input.QueueDown(0, samples.front());
    engine.Step(kFrame);
    for (size_t i = 1; i < samples.size(); ++i) {
      input.QueueMove(0, samples[i]);
      engine.Step(kFrame);
    }
    Steps(0.5);
    // The finger is still down here; the caller needs this position to lift it with QueueUp.
    return samples.back();
  }
  void ChangeEraser() {
    auto pool = gc->eraserPropertyPool;
    ASSERT_TRUE(pool);
    // Picks a skin other than the one in use, so that the change is real: from "eraser_0" to
    // "eraser_1", from "eraser_1" to "eraser_2".
    auto skin = pool->Get(UserData::current->eraserId == "eraser_1" ? "eraser_2" : "eraser_1");
    ASSERT_TRUE(skin);
    // Goes through the record, which passes the skin to the game controller by way of
    // ProgressHooks, as a choice in play would.
    UserData::current->SetCurrentEraser(skin);
    Steps(0.1);
  }
};

TEST_F(GameFlowTest, AStrokeBegunAsTheLoadingScreenOrTheCoverFadesOutReachesTheLevel) {
  // Skipping the settling time is essential here, as the stroke has to begin during the fade.
  Launch(1, false);  // the start screen is fading out
  EXPECT_TRUE(SolutionReplayer::Play(Stroke(), *Camera::main()).completed);
  ASSERT_TRUE(gc->IsWon());
  Steps(1.2);
  CanvasController::current()->ButtonPressNext();
  ASSERT_TRUE(StepUntil(LevelReadyForPlay, 3.0));  // the level cover is fading out
  EXPECT_TRUE(SolutionReplayer::Play(Stroke(), *Camera::main()).completed);
}

TEST_F(GameFlowTest, AnEraserChangeDuringAHintRestartsTheStageErasableInHintMode) {
  Launch(4);
  // A new record holds no hints, so one is granted before the button is pressed.
  UserData::current->itemHint = 1;
  gc->HintButton();
  ASSERT_TRUE(gc->isHint);
  const int covered = CoveredValidPoints();
  const Vec2 held = RubHalfAndHold();
  ASSERT_LT(CoveredValidPoints(), covered) << "half the solution uncovers some check points";

  // Some texels must be erased beforehand, or the zero expected after the change would hold
  // without any restart.
  ASSERT_GT(ErasedTexels(), 0);
  ChangeEraser();
  EXPECT_EQ(ErasedTexels(), 0) << "the stage restarted: its layers are whole again";
  EXPECT_TRUE(gc->isHint);
  EXPECT_TRUE(PointDetectManager::Current()->invalidPointsDisabled) << "hint mode survives the restart";
  // The held finger is lifted before the replay, which brings its own stroke.
  input.QueueUp(0, held);
  Steps(0.2);

  ASSERT_TRUE(gc->IsPlayingStage());
  EXPECT_TRUE(SolutionReplayer::Play(Stroke(), *Camera::main()).completed) << "the new brush erases the stage";
}

TEST_F(GameFlowTest, AfterAStageIsSolvedAnEraserChangeLeavesTheNextStageAsItIs) {
  Launch(5);  // two stages
  ASSERT_EQ(gc->levelController->StageCount(), 2);
  ASSERT_TRUE(SolutionReplayer::Play(Stroke(), *Camera::main()).completed);
  Steps(0.3);
  // Stage indices start at 0, so 1 is the second stage.
  ASSERT_EQ(gc->levelStageIndex, 1);
  // True after one of two stages, so this flag does not mean that the whole level is won.
  ASSERT_TRUE(gc->levelCompleted);

  const Vec2 held = RubHalfAndHold();
  // Both counts are taken after the rub, because this partial progress is what the eraser change
  // must leave alone.
  const int covered = CoveredValidPoints();
  const long erased = ErasedTexels();
  ASSERT_GT(erased, 0);
  ChangeEraser();
  EXPECT_EQ(ErasedTexels(), erased) << "no restart once a stage of the level is solved";
  EXPECT_EQ(CoveredValidPoints(), covered);
  input.QueueUp(0, held);
  Steps(0.2);
  ASSERT_TRUE(gc->IsPlayingStage());
  // Stroke now yields the second stage's solution, and finishing it on top of the half already
  // rubbed wins the level.
  EXPECT_TRUE(SolutionReplayer::Play(Stroke(), *Camera::main()).completed) << "the second stage is still solvable";
  EXPECT_TRUE(gc->IsWon());
}

}  // namespace
}  // namespace qv
