// Feedback a player can read, over the real stroke controller: a protected object reacts while
// the finger is down, a failed lift fades a picture of the stroke back and pulses the missed
// spots (for the set times, never blocking a new stroke), and a won stage loses what is left of
// its cover while protected layers stay.
#include <gtest/gtest.h>

#include "level/stroke_feedback.h"
#include "tools/level_fixture.h"
#include "tools/play_rig.h"

namespace qv::test {
namespace {

// A plain white sprite made in memory, so the feedback's spots, crumbs and sparkle need no image
// files.
SpritePtr Dot() {
  auto t = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32);
  t->Fill(colors::White);
  return Sprite::Create(t, Rect{0, 0, 8, 8});
}

// Plays stage 0 of an edited fixture level through the rig, with the feedback component listening
// to the rig's own eraser. Tests drive it only through injected touches and stepped frames, then
// read the feedback's counters and the renderers it changes.
class StrokeFeedbackTest : public LevelContentFixture {
 protected:
  void SetUp() override {
    LevelContentFixture::SetUp();
    // A protected picture above the cover, a layer of the stage that must stay, with a point on it.
    level["children"].push_back(Json::parse(R"({"name": "keep", "id": "keep", "position": [0, 2, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "levels/lid.png", "material": "materials/SpriteErasable.json", "sortingOrder": 12},
      {"type": "SpriteRendererMask"}],
      "children": [{"name": "Keep_Invalid", "components": [{"type": "PointCollection", "valid": false, "points": [[0, 0]]}]}]})"));
    // Listing keep beside cover puts the protected layer under the eraser too. The edits have to
    // be written before the prefab is loaded below, since the level is read back by its asset
    // path.
    Stage(0)["rendererMasks"] = Json::parse(R"(["cover", "keep"])");
    Write();
    rig = std::make_unique<PlayRig>();
    instance = rig->StartLevel(*Assets::Load<Prefab>("levels/level.json"));
    lc = instance->GetComponent<LevelController>();
    rig->StartStage(*lc, 0);
    // Created once the stage is running, then given one frame before any test sends input.
    feedback = engine.CreateGameObject("feedback")->AddComponent<StrokeFeedback>();
    feedback->erasingController = Ref<ErasingController>(&rig->controller());
    feedback->spotSprite = feedback->crumbSprite = feedback->sparkleSprite = Dot();
    rig->Step();
  }
  void TearDown() override {
    // The rig goes before the base fixture cleans up the content it was playing.
    rig.reset();
    LevelContentFixture::TearDown();
  }
  // Strokes are written in world units on the z = 0 plane, but input arrives in screen
  // coordinates.
  Vec2 Screen(Vec2 world) const {
    const Vec3 s = rig->camera().WorldToScreenPoint(Vec3(world, 0));
    return {s.x, s.y};
  }
  // A finger along `path`, one point a frame, left down at the end.
  void Drag(std::initializer_list<Vec2> path) {
    // The injector is only a handle: the touch stays down in the input system when this local goes
    // away, which is why Lift can end it with a new injector.
    InputInjector in(rig->input());
    bool first = true;
    for (Vec2 p : path) {
      first ? in.Down(Screen(p)) : in.Move(Screen(p));
      first = false;
      rig->Step();
    }
    for (int i = 0; i < 30; ++i) rig->Step();  // the eraser catches up
  }
  void Lift(Vec2 at) {
    InputInjector(rig->input()).Up(Screen(at));
    rig->Step();
  }
  // Steps whole frames, rounding up. The small margin keeps summed rounding error from adding a
  // frame: with a frameTime of 1/60, 0.15 s takes nine frames.
  void Seconds(double s) {
    for (double t = 0; t < s - 1e-9; t += rig->frameTime) rig->Step();
  }
  // Reads the mask the renderer is actually given through its property block. During a fade this
  // is a different texture from the one the erasing rules work on.
  static TexturePtr ShownMask(RendererMask& m) {
    MaterialPropertyBlock block;
    m.maskRenderer()->GetPropertyBlock(block);
    return block.GetTexture(RendererMask::shaderId_MaskTex);
  }
  // Looks at one byte per pixel, so it suits single-channel masks. All zero means that nothing is
  // erased.
  static bool AllZero(const Texture& t) {
    for (int i = 0; i < t.width() * t.height(); ++i)
      if (t.data()[i]) return false;
    return true;
  }
  // The name has to belong to a child of the level that carries a RendererMask, as both lookups
  // are dereferenced unchecked.
  RendererMask& Mask(const char* name) { return *instance->transform().Find(name)->gameObject()->GetComponent<RendererMask>(); }

  // Declared before the rig, so the engine is destroyed after it.
  Engine engine;
  std::unique_ptr<PlayRig> rig;
  GameObject* instance = nullptr;
  LevelController* lc = nullptr;
  StrokeFeedback* feedback = nullptr;
};

TEST_F(StrokeFeedbackTest, AFailedLiftFadesAPictureOfTheStrokeAndPulsesTheMissedSpot) {
  RendererMask& cover = Mask("cover");
  Drag({{-0.9f, 0}, {-0.6f, 0}, {-0.3f, 0}});  // uncovers (-0.5, 0), misses (0.5, 0)
  Lift({-0.3f, 0});
  ASSERT_FALSE(rig->controller().IsCompleted());
  // The rules ran at the lift: the mask is whole again; what shows is the fading picture.
  EXPECT_TRUE(AllZero(*cover.maskTexture()));
  EXPECT_NE(ShownMask(cover).get(), cover.maskTexture());
  EXPECT_TRUE(feedback->coverFading());
  EXPECT_GT(feedback->coverFadeAlpha(), 0.9f);
  EXPECT_EQ(feedback->pulsingSpots(), 1) << "one valid point was missed";
  // Half of the 0.3 s fade gives an alpha near 1 - 0.15 / 0.3 = 0.5; the tolerance leaves room for
  // about two frames.
  Seconds(0.15);
  EXPECT_NEAR(feedback->coverFadeAlpha(), 0.5f, 0.12f);
  // 0.32 s since the lift: the fade is over and the renderer shows the working mask again, but the
  // longer pulse is still running. The last wait brings the total to 0.52 s and ends that too.
  Seconds(0.17);
  EXPECT_FALSE(feedback->coverFading()) << "the cover is back after about 0.3 s";
  EXPECT_EQ(ShownMask(cover).get(), cover.maskTexture());
  EXPECT_EQ(feedback->pulsingSpots(), 1) << "the spot pulses for about half a second";
  Seconds(0.2);
  EXPECT_EQ(feedback->pulsingSpots(), 0);
}

TEST_F(StrokeFeedbackTest, AStrokeBegunDuringTheFadeStartsOnTheWholeCover) {
  RendererMask& cover = Mask("cover");
  Drag({{-0.9f, 0}, {-0.3f, 0}});
  Lift({-0.3f, 0});
  Seconds(0.1);
  ASSERT_TRUE(feedback->coverFading());
  // The new touch lands away from the old stroke. It has to end the fade within one frame,
  // otherwise the player would be erasing behind a picture of the previous attempt.
  InputInjector(rig->input()).Down(Screen({0.8f, -0.8f}));  // input is taken at once
  rig->Step();
  EXPECT_FALSE(feedback->coverFading());
  EXPECT_EQ(ShownMask(cover).get(), cover.maskTexture());
  EXPECT_EQ(rig->controller().pointerDownCount, 1);
  Lift({0.8f, -0.8f});
}

TEST_F(StrokeFeedbackTest, AProtectedObjectShakesAndFlashesWhileTheFingerIsDown) {
  GameObject* keep = instance->transform().Find("keep")->gameObject();
  auto* sr = keep->GetComponent<SpriteRenderer>();
  const Vec3 home = keep->transform().localPosition;
  const Color before = sr->color;
  InputInjector in(rig->input());
  // The stroke runs from x = -0.3 to 0.3 at y = 2 and so crosses the invalid point at (0, 2).
  in.Down(Screen({-0.3f, 2}));
  rig->Step();
  in.Move(Screen({0.3f, 2}));
  for (int i = 0; i < 3; ++i) rig->Step();
  EXPECT_EQ(feedback->reactingObjects(), 1) << "reacts before the lift";
  EXPECT_GT(feedback->liveCrumbs(), 0) << "crumbs come off the cover being rubbed";
  // Comparing red with green detects the tint itself: a white or grey colour gives 0 whatever its
  // brightness.
  EXPECT_GT(sr->color.r - sr->color.g, 0.2f) << "a red flash";
  EXPECT_TRUE(Mask("keep").transformChangedOvertime) << "erasing follows the shaking layer";
  // The finger is still down here, so the reaction ends by its own time and not by the lift.
  // Position and colour must return exactly, or repeated touches would make the layer drift.
  Seconds(0.32);
  EXPECT_EQ(feedback->reactingObjects(), 0);
  EXPECT_EQ(keep->transform().localPosition, home);
  EXPECT_EQ(sr->color, before);
  EXPECT_FALSE(Mask("keep").transformChangedOvertime);
  Lift({0.3f, 2});
  EXPECT_FALSE(rig->controller().IsCompleted());
}

TEST_F(StrokeFeedbackTest, ASparkleShowsOnceLiftingWouldSolveTheStage) {
  InputInjector in(rig->input());
  in.Down(Screen({-0.9f, 0}));
  rig->Step();
  EXPECT_FALSE(feedback->sparkling());
  in.Move(Screen({0.9f, 0}));
  // The eraser trails the finger, so the single jump across both valid points takes several frames
  // to uncover them. The loop stops at the first frame that sparkles, or after 30.
  for (int i = 0; i < 30 && !feedback->sparkling(); ++i) rig->Step();
  EXPECT_TRUE(feedback->sparkling()) << "every valid point uncovered, nothing protected touched";
  EXPECT_FALSE(rig->controller().IsCompleted()) << "the rules still wait for the lift";
  Lift({0.9f, 0});
  EXPECT_TRUE(rig->controller().IsCompleted());
}

TEST_F(StrokeFeedbackTest, AWonStageFadesItsLeftoverCoverAndKeepsProtectedLayers) {
  auto* cover = instance->transform().Find("cover")->gameObject()->GetComponent<SpriteRenderer>();
  auto* keep = instance->transform().Find("keep")->gameObject()->GetComponent<SpriteRenderer>();
  // Called directly with no stroke made, so the whole cover counts as leftover. It is partly faded
  // after 0.2 s and at exactly zero alpha after 0.4 s.
  feedback->ClearStageCover(*lc, 0);
  Seconds(0.2);
  EXPECT_GT(cover->color.a, 0.05f);
  EXPECT_LT(cover->color.a, 0.95f);
  Seconds(0.2);
  EXPECT_EQ(cover->color.a, 0.0f);
  EXPECT_EQ(keep->color.a, 1.0f) << "the protected layer stays";
}

}  // namespace
}  // namespace qv::test
