#include <gtest/gtest.h>

#include <filesystem>

#include "level/game_controller.h"
#include "monetisation/remote_config_control.h"
#include "platform/render/asset_memory.h"
#include "platform/render/render_scene.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"

namespace qv {
namespace {

// Shows nothing; hands the level flow its start at once.
class QuietScreen : public Component, public MainScreen {
  QV_COMPONENT(QuietScreen)
 public:
  void PlayLoadStartAnimation(std::function<void()> complete) override { complete(); }
  void OnLevelStart(int, int, const std::string&) override {}
  void OnLevelWin() override {}
  void HideHintButton() override {}
};
QV_REGISTER_COMPONENT(QuietScreen)

// Four tiny levels in two subscenes (tests/level/wrap_content): each level draws its own
// picture and one they share, each subscene a backdrop of its own.
struct AssetLifetimeTest : ::testing::Test {
  std::string oldRoot = Assets::Root();
  Engine engine;
  GameController* gc = nullptr;

  void SetUp() override {
    // Tests run from the source tree.
    Assets::SetRoot(std::filesystem::absolute("tests/level/wrap_content").string());
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    RemoteConfigControl::ResetStatics();
    FrameRenderer::Get().SetSize(108, 192);
    FrameRenderer::Get().Install();
  }
  void TearDown() override {
    FrameRenderer::Get().Uninstall();
    UserData::Unload();
    Assets::SetRoot(oldRoot);
  }

  void Launch() {
    UserData::Load();
    UserData::current->level = 1;
    auto* camera = engine.CreateGameObject("Camera")->AddComponent<Camera>();
    camera->pixelWidth = 108;
    camera->pixelHeight = 192;
    auto* screen = engine.CreateGameObject("Canvas")->AddComponent<QuietScreen>();
    GameObject* go = engine.CreateGameObject("GameController");
    engine.SuspendAwake();
    gc = go->AddComponent<GameController>();
    gc->levelIndexData = Assets::Load<LevelIndexData>("levels/index.json");
    gc->canvasController = Ref<Component>(screen);
    engine.ResumeAwake(go);
    FramesUntilPlaying();
  }
  void FramesUntilPlaying() {
    for (int i = 0; i < 120 && !gc->IsPlayingStage(); ++i) engine.Step(1.0 / 60);
    ASSERT_TRUE(gc->IsPlayingStage()) << "level " << UserData::current->level << " did not start";
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);  // drawn a few times
  }
  // Wins the level in play and steps frames until the next one is in play.
  void PlayOn() {
    gc->OnStageCompleted();
    gc->NextLevel(false);
    FramesUntilPlaying();
  }
  std::weak_ptr<Texture> ArtTexture() {
    Transform* art = gc->levelController->transform().Find("Art");
    return art->gameObject()->GetComponent<SpriteRenderer>()->sprite->texture();
  }
};

TEST_F(AssetLifetimeTest, WrappingRoundTwiceHoldsWhatTheFirstRoundHeld) {
  Launch();
  ASSERT_EQ(gc->levelController->designId, 101);
  std::weak_ptr<Texture> firstArt = ArtTexture();
  for (int i = 0; i < 3; ++i) PlayOn();
  ASSERT_EQ(gc->levelController->designId, 104);
  // Level 1's picture went with its level and its subscene.
  EXPECT_TRUE(firstArt.expired());

  PlayOn();  // level 5: the first round wrapped
  ASSERT_EQ(gc->levelController->designId, 101);
  const AssetMemory firstWrap = LiveAssetMemory();
  EXPECT_GT(firstWrap.textureBytes, 0u);
  EXPECT_GT(firstWrap.assets, 0u);
  for (int i = 0; i < 4; ++i) PlayOn();
  ASSERT_EQ(gc->levelController->designId, 101);  // level 9: wrapped again
  EXPECT_EQ(LiveAssetMemory(), firstWrap) << Describe(LiveAssetMemory()) << " vs " << Describe(firstWrap);
}

TEST_F(AssetLifetimeTest, LevelLoadsLogWhatTheirAssetsHold) {
  log::LogCapture logs;
  Launch();
  EXPECT_TRUE(logs.Contains(log::Level::Debug, "Level 1 loaded:"));
  EXPECT_TRUE(logs.Contains(log::Level::Debug, "textures,"));
}

}  // namespace
}  // namespace qv
