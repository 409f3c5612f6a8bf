// The gallery: one of each control, loaded from content and rendered headless. Set
// QV_WRITE_GALLERY=1 to refresh docs/ui_gallery.png from it.
#include <cstdlib>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/image.h"
#include "support/process_fixture.h"
#include "ui_support.h"

namespace qv::uitest {
namespace {

Json ReadJson(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  return Json::parse(in);
}

struct Gallery : qv::test::ProcessFixture {
  Engine engine;
  InputSystem input{engine};
  std::vector<GameObject*> roots;
  log::LogCapture logs;

  Gallery() {
    FrameRenderer::Get().SetSize(540, 960);
    roots = BuildFromJson(ReadJson("tests/platform/ui/gallery.json"), "tests/platform/ui/gallery.json", engine.CreateScene("Gallery"),
                          nullptr);
  }
  ~Gallery() override { FrameRenderer::Get().SetSize(1080, 1920); }
  GameObject* Find(const std::string& path) {
    for (GameObject* r : roots)
      if (r->name == "Canvas")
        if (Transform* t = r->transform().Find(path)) return t->gameObject();
    return nullptr;
  }
  Vec2 Centre(const std::string& path) {
    const Rect r = Find(path)->GetComponent<RectTransform>()->ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }
  Color At(const Texture& f, Vec2 p) { return f.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
  const Texture& Render() {
    FrameRenderer::Get().Render();
    return *FrameRenderer::Get().frame();
  }
};

void ExpectColor(const Color& got, const Color& want, float tol, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
}

TEST_F(Gallery, RendersEveryControlOverTheWorld) {
  ASSERT_EQ(roots.size(), 2u);
  ASSERT_NE(Find("Panel/Play"), nullptr);
  Find("Panel/NameField")->GetComponent<InputField>()->ActivateInputField();  // caret shown
  const Texture& f = Render();
  ASSERT_EQ(f.width(), 540);

  // The world shows in the margins, the UI over it.
  ExpectColor(f.GetPixel(4, 950), Color(0.36f, 0.55f, 0.82f, 1), 0.02f, "camera background at the edge");
  ExpectColor(At(f, Centre("Header") + Vec2(200, 0)), Color(0.98f, 0.56f, 0.20f, 1), 0.02f, "header band");
  // A nine-sliced panel keeps round corners: its corner pixel is not the panel's, just inside is.
  const Rect panel = Find("Panel")->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_LT(f.GetPixel(static_cast<int>(panel.x) + 1, static_cast<int>(panel.y) + 1).r, 0.8f);
  ExpectColor(f.GetPixel(static_cast<int>(panel.x) + 12, static_cast<int>(panel.y) + 40), colors::White, 0.02f,
              "panel body");
  // The enabled button is its own colour; the disabled one is dimmed by its tint.
  ExpectColor(At(f, Centre("Panel/Play") + Vec2(-80, 20)), Color(0.30f, 0.74f, 0.42f, 1), 0.02f, "play button");
  const Color locked = At(f, Centre("Panel/Disabled") + Vec2(-80, 20));
  EXPECT_LT(locked.b, 0.95f * 0.95f);
  // Group alpha multiplies: purple at 0.6, white at 0.6 x 0.5 over it.
  const Color purple(0.52f, 0.35f, 0.85f, 1);
  const Color outer = At(f, Centre("Panel/Outer") + Vec2(-200, 25));
  ExpectColor(outer, colors::White * 0.4f + purple * 0.6f, 0.02f, "outer group");
  // The bar is filled to 65 percent: orange before, grey after.
  const Rect bar = Find("Panel/Bar")->GetComponent<RectTransform>()->ScreenRect();
  const int by = static_cast<int>(bar.y + bar.height * 0.5f);
  ExpectColor(f.GetPixel(static_cast<int>(bar.x + bar.width * 0.60f), by), Color(0.98f, 0.56f, 0.20f, 1), 0.02f,
              "bar fill");
  ExpectColor(f.GetPixel(static_cast<int>(bar.x + bar.width * 0.70f), by), Color(0.86f, 0.87f, 0.90f, 1), 0.02f,
              "bar rest");
  // The scroll view's mask: the first row is scrolled up under the view's top edge.
  const Rect view = Find("Panel/Scroll")->GetComponent<RectTransform>()->ScreenRect();
  const Rect row1 = Find("Panel/Scroll/Content/Row1")->GetComponent<RectTransform>()->ScreenRect();
  ASSERT_LT(row1.y, view.y);
  ASSERT_GT(row1.yMax(), view.y + 4);
  ExpectColor(f.GetPixel(static_cast<int>(view.x + view.width * 0.5f), static_cast<int>(view.y) - 2), colors::White,
              0.02f, "panel above the view, not the row");
  ExpectColor(f.GetPixel(static_cast<int>(view.x + view.width * 0.5f), static_cast<int>(view.y) + 3),
              Color(0.90f, 0.95f, 1, 1), 0.02f, "the row inside the view");
  // Text is drawn, antialiased: the title has both full ink and partial coverage.
  const Rect title = Find("Header/Title")->GetComponent<RectTransform>()->ScreenRect();
  int full = 0, partial = 0;
  for (int y = static_cast<int>(title.y); y < static_cast<int>(title.yMax()); ++y)
    for (int x = static_cast<int>(title.x); x < static_cast<int>(title.xMax()); ++x) {
      const float g = f.GetPixel(x, y).b;  // white ink over orange raises blue
      if (g > 0.95f) ++full;
      else if (g > 0.35f) ++partial;
    }
  EXPECT_GT(full, 200);
  EXPECT_GT(partial, 50);
  EXPECT_FALSE(logs.Contains(log::Level::Error, "")) << "no errors while loading and drawing";

  WritePng(::testing::TempDir() + "ui_gallery.png", f);
  if (const char* w = std::getenv("QV_WRITE_GALLERY"); w && std::string(w) == "1") {
    ASSERT_TRUE(WritePng("docs/ui_gallery.png", f));
  }
}

TEST_F(Gallery, ItsControlsRespondToTheFinger) {
  InputInjector inject(input);
  FrameRenderer::Get().Install();
  int plays = 0;
  Find("Panel/Play")->GetComponent<Button>()->onClick.AddListener([&] { ++plays; });
  auto* field = Find("Panel/EmptyField")->GetComponent<InputField>();
  inject.Down(Centre("Panel/Play"));
  engine.Step(1.0 / 60);
  inject.Up(Centre("Panel/Play"));
  engine.Step(1.0 / 60);
  EXPECT_EQ(plays, 1);
  inject.Down(Centre("Panel/EmptyField"));
  engine.Step(1.0 / 60);
  inject.Up(Centre("Panel/EmptyField"));
  engine.Step(1.0 / 60);
  ASSERT_TRUE(field->isFocused());
  TextInput::Type("Ann");
  EXPECT_EQ(Find("Panel/EmptyField/Text")->GetComponent<Text>()->text, "Ann");
  EXPECT_FALSE(Find("Panel/EmptyField/Placeholder")->activeSelf());
  FrameRenderer::Get().Uninstall();
}

}  // namespace
}  // namespace qv::uitest
