// The real stroke controller under a canvas: a press on a button is the button's and erases
// nothing; a press beside it reaches the controller and stamps the brush target.
#include "erasing_fixture.h"
#include "platform/ui/ui.h"

namespace qv::test {
namespace {

class UiOverPlayArea : public ErasingScene {
 protected:
  void SetUp() override {
    ErasingScene::SetUp();
    FrameRenderer::Get().SetSize(kW, kH);
    GameObject* canvasGo = engine.CreateGameObject("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<CanvasScaler>();
    canvasGo->AddComponent<Canvas>();
    // A 300 x 120 canvas-unit button at the bottom centre; the canvas is at scale 0.5 here.
    auto* go = engine.CreateGameObject("Hint", &canvasGo->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.5f, 0);
    rt->anchoredPosition = Vec2(0, 200);
    rt->sizeDelta = Vec2(300, 120);
    go->AddComponent<Image>();
    go->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
  }
  void TearDown() override {
    FrameRenderer::Get().SetSize(1080, 1920);
    ErasingScene::TearDown();
  }
  void Tap(Vec2 screen) {
    inject.Down(screen);
    Frame();
    inject.Up(screen);
    Frame();
  }
  int clicks = 0;
};

TEST_F(UiOverPlayArea, AButtonPressNeverErasesAndAPressBesideItDoes) {
  SpriteRendererMask* layer = Layer("layer", {0, -3}, 4, Color(1, 0, 0, 1));
  controller->StartStage({Ref<RendererMask>(layer)});
  // The button's centre: 100 pixels above the bottom edge (200 canvas units at scale 0.5).
  const Vec2 onButton(kW / 2.0f, kH - 100.0f);
  Tap(onButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(ups, 0);
  EXPECT_EQ(controller->pointerDownCount, 0);
  EXPECT_EQ(NonZero(*controller->brushRenderTexture), 0) << "a button press must not stamp";
  EXPECT_EQ(NonZero(*layer->maskTexture()), 0);

  // 40 pixels above the button's top edge: the play area's.
  const Vec2 beside(kW / 2.0f, kH - 100.0f - 30.0f - 40.0f);
  Tap(beside);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_GT(NonZero(*controller->brushRenderTexture), 0);
  EXPECT_GT(NonZero(*layer->maskTexture()), 0) << "the layer under the press is erased";
}

}  // namespace
}  // namespace qv::test
