// Group alpha on the drawn frame: nested groups multiply, a group that ignores its parents
// starts afresh, a switched-off group counts for nothing, and the image's own alpha comes on top.
#include "ui_support.h"

namespace qv::uitest {
namespace {

using GroupAlpha = UiFixture;

TEST_F(GroupAlpha, NestedGroupsMultiplyOnTheDrawnFrame) {
  struct Case {
    const char* what;
    float outer, middle, inner;
    bool innerIgnoresParents, middleEnabled;
    float imageAlpha;
    float expected;  // white over black: the grey level drawn
  };
  const Case cases[] = {
      {"all opaque", 1, 1, 1, false, true, 1, 1},
      {"two levels", 0.6f, 1, 0.5f, false, true, 1, 0.3f},
      {"three levels", 0.5f, 0.5f, 0.5f, false, true, 1, 0.125f},
      {"image alpha on top", 0.5f, 1, 0.5f, false, true, 0.5f, 0.125f},
      {"inner ignores its parents", 0.2f, 0.3f, 0.5f, true, true, 1, 0.5f},
      {"switched-off group counts for nothing", 0.5f, 0.1f, 1, false, false, 1, 0.5f},
      {"transparent outer hides all", 0, 1, 1, false, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* outer = Element("Outer", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* middle = Box("Middle", outer->gameObject(), {0, 0}, {600, 600});
    auto* inner = Box("Inner", middle->gameObject(), {0, 0}, {400, 400});
    auto* image = Box("Image", inner->gameObject(), {0, 0}, {200, 200})->gameObject()->AddComponent<Image>();
    image->color = Color(1, 1, 1, c.imageAlpha);
    auto* go = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* gm = middle->gameObject()->AddComponent<CanvasGroup>();
    auto* gi = inner->gameObject()->AddComponent<CanvasGroup>();
    go->alpha = c.outer;
    gm->alpha = c.middle;
    gm->SetEnabled(c.middleEnabled);
    gi->alpha = c.inner;
    gi->ignoreParentGroups = c.innerIgnoresParents;

    EXPECT_NEAR(gi->EffectiveAlpha(), c.expected / c.imageAlpha, 1e-6);
    RenderTexture frame(1080, 1920, 0, TextureFormat::RGBA32);
    frame.Fill(colors::Black);
    canvas->Render(frame);
    const Color centre = frame.GetPixel(540, 960);
    for (float v : {centre.r, centre.g, centre.b}) EXPECT_NEAR(v, c.expected, 1.5f / 255);
    // Outside the image nothing is drawn, whatever the groups.
    const Color beside = frame.GetPixel(540 + 150, 960);
    EXPECT_EQ(beside.r + beside.g + beside.b, 0);
    engine.DestroyImmediate(outer->gameObject());
  }
}

}  // namespace
}  // namespace qv::uitest
