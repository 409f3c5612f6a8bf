// One erase pass over three kinds of layer, checked on the rendered frame: inside each disc
// (less the soft edge) the background shows, outside it (plus the soft edge) nothing changed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mask_fixture.h"
#include "platform/render/image.h"

namespace qv::test {

namespace {
// The ring between radius - margin and radius + margin is left unchecked, because rounding at the
// edge may fall either way there.
struct Disc {
  Vec2 centre;
  float radius;
  float margin;  // soft edge plus one projected mask texel
  const char* what;
};
}  // namespace

class GoldenTest : public MaskFixture {
 protected:
  // A square body on the root and a long arm on a second bone, which turns from 0 to 80 degrees
  // within a second.
  SkeletonDataPtr TwoBoneSkeleton() {
    auto tex = std::make_shared<Texture>(64, 64, TextureFormat::RGBA32);
    tex->Fill(Color(0.2f, 0.9f, 0.3f, 1));
    auto d = std::make_shared<SkeletonData>();
    d->texture = tex;
    d->bones = {{"root"}, {"arm", 0, 0.5f, 0, 0, 1, 1}};
    SlotData body;
    // Body and arm take separate halves of the texture, so no mask texel serves both quads and
    // erasing one cannot show up on the other.
    body.bone = 0, body.width = 2, body.height = 2, body.uv = Vec4(0, 0, 0.5f, 1);
    SlotData arm;
    arm.bone = 1, arm.x = 1.5f, arm.width = 3, arm.height = 1, arm.uv = Vec4(0.5f, 0, 1, 1);
    d->slots = {body, arm};
    AnimationData wave;
    wave.name = "wave";
    wave.duration = 1;
    wave.timelines.push_back({1, {{0, 0}, {1, 80}}, {}, {}});
    d->animations = {wave};
    return d;
  }
};

TEST_F(GoldenTest, DiscErasesEachLayerKindAndNothingElse) {
  const Vec2 bt = BrushTexelSize();
  // PaintDisc decides by texel centres, so the painted rim can be off by a fraction of a texel;
  // the full diagonal bounds that in any direction.
  const float brushEdge = glm::length(bt);
  const float framePixel = std::sqrt(2.0f) * 0.01f;  // 100 frame pixels per world unit
  std::vector<Disc> discs;

  // Sprite: rotated and scaled.
  GameObject* spriteGo = engine.CreateGameObject("sprite layer");
  spriteGo->transform().localPosition = Vec3(-2.5f, 4.5f, 0);
  spriteGo->transform().localEulerAngles = Vec3(0, 0, 25);
  spriteGo->transform().localScale = Vec3(1.4f, 1.1f, 1);
  auto* sr = spriteGo->AddComponent<SpriteRenderer>();
  sr->sprite = SolidSprite(256, Color(0.95f, 0.3f, 0.2f, 1));
  sr->material = Material::Create(shader_names::kSpriteErasable);
  auto* spriteMask = spriteGo->AddComponent<SpriteRendererMask>();
  // The margin adds up three diagonals: a brush texel, a mask texel and a frame pixel. The
  // 2.56-unit sprite at its larger scale 1.4 spreads 512 mask texels over 3.584 units, so a mask
  // texel is 0.007 wide and its diagonal about 0.0099.
  discs.push_back({Vec2(spriteGo->transform().position()), 0.7f, brushEdge + std::sqrt(2.0f) * 2.56f * 1.4f / 512 + framePixel, "sprite"});

  // Skeleton in an animated pose.
  GameObject* skelGo = engine.CreateGameObject("skeleton layer");
  skelGo->transform().localPosition = Vec3(1.5f, 3.0f, 0);
  auto* anim = skelGo->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = TwoBoneSkeleton();
  anim->Initialize();
  skelGo->GetComponent<MeshRenderer>()->material = Material::Create(shader_names::kSkeletonErasable);
  anim->state().SetAnimation(0, "wave", true);
  // The pose must be fixed before the disc is placed, since the arm's centre is read from the
  // posed bone below.
  anim->Advance(0.5f);
  auto* skelMask = skelGo->AddComponent<SkeletonAnimationMask>();
  const Mat4 armWorld = skelGo->transform().LocalToWorld() * anim->skeleton().bones[1].world;
  const Vec2 armCentre = Vec2(armWorld * Vec4(1.5f, 0, 0, 1));
  // The arm is 3 units long but owns only half the mask's width, so a texel covers 3 / 256 =
  // 0.0117 units; that is the factor 2.
  discs.push_back({armCentre, 0.35f, brushEdge + std::sqrt(2.0f) * 3.0f / 512 * 2 + framePixel, "skeleton arm"});

  // Skinned sprite, bent by a bone moved after binding.
  GameObject* skinGo = engine.CreateGameObject("skinned layer");
  skinGo->transform().localPosition = Vec3(0, -4, 0);
  auto* ssr = skinGo->AddComponent<SpriteRenderer>();
  ssr->sprite = SolidSprite(256, Color(0.3f, 0.5f, 1.0f, 1));
  ssr->sprite->MakeGrid(4, 4);
  ssr->material = Material::Create(shader_names::kSpriteSkinErasable);
  GameObject* left = engine.CreateGameObject("left", &skinGo->transform());
  GameObject* right = engine.CreateGameObject("right", &skinGo->transform());
  left->transform().localPosition = Vec3(-1.28f, 0, 0);
  right->transform().localPosition = Vec3(1.28f, 0, 0);
  auto* skin = skinGo->AddComponent<SpriteSkin>();
  skin->boneTransforms = {Ref<GameObject>(left), Ref<GameObject>(right)};
  // Binding comes before the right bone moves. Moved first, the bone would have its new place as
  // the rest pose and the sprite would not bend.
  skin->Bind();
  right->transform().localPosition = Vec3(1.6f, 0.8f, 0);
  skin->Deform();
  auto* skinMask = skinGo->AddComponent<SpriteSkinMask>();
  // A 4 x 4 grid has 5 vertices in a row, so 14 = 2 * 5 + 4 is the middle of the right edge. The
  // disc is centred 0.3 to the left of it to lie mostly on the layer.
  const Vec2 bent = Vec2(skinGo->transform().LocalToWorld() * Vec4(skin->deformedVertices()[14], 1));  // (4, 2) of the grid
  // The deformed grid stretches texels by up to about 1.5.
  discs.push_back({bent - Vec2(0.3f, 0), 0.45f, brushEdge + std::sqrt(2.0f) * 2.56f * 1.5f / 512 + framePixel, "skinned"});

  for (RendererMask* m : std::initializer_list<RendererMask*>{spriteMask, skelMask, skinMask}) StartStage(m);

  auto& fr = FrameRenderer::Get();
  fr.Render(camera);
  const int W = fr.width(), H = fr.height();
  // A copy is needed, because the second Render overwrites the renderer's frame.
  const std::vector<uint8_t> before(fr.frame()->data(), fr.frame()->data() + W * H * 4);
  // World position of a frame pixel's centre; pixel (0, 0) lies at (-5.395, 9.595).
  auto world = [&](int i, int j) { return Vec2(-5.4f + (i + 0.5f) / 100.0f, 9.6f - (j + 0.5f) / 100.0f); };
  for (const Disc& d : discs) {
    // The disc must lie on its layer, or the check below proves nothing.
    const Vec3 s = camera->WorldToScreenPoint(Vec3(d.centre, 0));
    const uint8_t* p = &before[(int(s.y) * W + int(s.x)) * 4];
    // The reference values are the camera's background colour in bytes, 0.05 * 255 = 13 and 0.1 *
    // 255 = 26 after rounding.
    EXPECT_GT(std::abs(p[0] - 13) + std::abs(p[1] - 13) + std::abs(p[2] - 26), 60) << d.what << " disc is off its layer";
  }

  // All discs go into one brush target that every layer then reads, so a disc may erase any layer
  // it overlaps. That is why each pixel below is tested against all discs.
  for (const Disc& d : discs) PaintDisc(d.centre, d.radius);
  for (RendererMask* m : std::initializer_list<RendererMask*>{spriteMask, skelMask, skinMask}) m->UpdateMask();
  fr.Render(camera);
  const uint8_t* after = fr.frame()->data();
  if (const char* out = std::getenv("QV_GOLDEN_OUT")) WritePng(out, *fr.frame());  // for a look by eye

  const uint8_t bg[3] = {13, 13, 26};
  int inside = 0, unchanged = 0;
  for (int j = 0; j < H; ++j) {
    for (int i = 0; i < W; ++i) {
      const Vec2 p = world(i, j);
      bool nearDisc = false;
      for (const Disc& d : discs) {
        const float dist = glm::length(p - d.centre);
        if (dist < d.radius - d.margin) {
          const uint8_t* px = &after[(j * W + i) * 4];
          for (int c = 0; c < 3; ++c) ASSERT_LE(std::abs(px[c] - bg[c]), 2) << d.what << " at pixel " << i << "," << j;
          ++inside;
        }
        nearDisc = nearDisc || dist <= d.radius + d.margin;
      }
      if (!nearDisc) {
        // Untouched pixels must match exactly, alpha included, while erased ones above may differ
        // by 2 per colour channel.
        for (int c = 0; c < 4; ++c) ASSERT_EQ(after[(j * W + i) * 4 + c], before[(j * W + i) * 4 + c]) << i << "," << j;
        ++unchanged;
      }
    }
  }
  // These floors keep the loops from passing without checking anything. The sprite disc alone
  // covers about 0.49 * 3.14 * 10000 = 15400 pixels before its margin is taken off.
  EXPECT_GT(inside, 3000);
  EXPECT_GT(unchanged, W * H / 2);
}

}  // namespace qv::test
