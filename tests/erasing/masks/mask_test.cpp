/*
 * These tests check how brush content is carried into a layer's own mask, which is addressed by
 * the layer's UVs. Most of them paint a disc in world space, update the mask and read the texel
 * where the disc should land. Two skip the mask components and draw with the material directly, to
 * compare the dirty-rectangle pass with a full one and to look for gaps between triangles. The
 * last two make sure that the mask follows geometry deformed by bones.
 */
#include <gtest/gtest.h>

#include <random>

#include "mask_fixture.h"

namespace qv::test {

using MaskTest = MaskFixture;

namespace {
uint8_t MaskAt(const RenderTexture& t, Vec2 uv) {
  // Row 0 holds v = 1, hence the flip. The clamp matters at the border: u = 1 on a 512-wide mask
  // gives 512 and is brought back to 511.
  const int x = std::clamp(int(uv.x * t.width()), 0, t.width() - 1);
  const int y = std::clamp(int((1 - uv.y) * t.height()), 0, t.height() - 1);
  return t.data()[y * t.width() + x];
}
}  // namespace

TEST_F(MaskTest, AccumulationOnlyGrowsUntilReset) {
  GameObject* go = engine.CreateGameObject("layer");
  go->AddComponent<SpriteRenderer>()->sprite = SolidSprite(256, colors::White);  // 2.56 units
  auto* m = StartStage(go->AddComponent<SpriteRendererMask>());
  const RenderTexture& mask = *m->maskTexture();

  PaintDisc({-0.6f, 0}, 0.4f);
  m->UpdateMask();
  // A copy, since the mask changes in place; the 512 here is the mask's width and height.
  std::vector<uint8_t> afterA(mask.data(), mask.data() + 512 * 512);
  const int nA = CountAbove(mask, 0);
  EXPECT_GT(nA, 0);
  // The layer is centred on the origin and 2.56 units wide, so world x = -0.6 maps to u = 0.5 -
  // 0.234 = 0.266, the centre of the first disc.
  EXPECT_EQ(MaskAt(mask, {0.5f - 0.6f / 2.56f, 0.5f}), 255);

  // With the brush cleared, only the mask itself can still remember the first disc. The two
  // centres are about 1.24 units apart and the radii sum to 0.8, so the second disc cannot cover
  // the first one's texels.
  ClearBrush();
  PaintDisc({0.6f, 0.3f}, 0.4f);
  m->UpdateMask();
  for (int i = 0; i < 512 * 512; ++i) ASSERT_GE(mask.data()[i], afterA[i]) << "texel " << i << " shrank";
  EXPECT_GT(CountAbove(mask, 0), nA);
  EXPECT_EQ(MaskAt(mask, {0.5f - 0.6f / 2.56f, 0.5f}), 255) << "the first stroke stays erased";

  std::vector<uint8_t> afterB(mask.data(), mask.data() + 512 * 512);
  ClearBrush();
  m->UpdateMask();  // an empty brush pass changes nothing
  EXPECT_TRUE(std::equal(afterB.begin(), afterB.end(), mask.data()));

  m->ResetMask();
  EXPECT_EQ(CountAbove(mask, 0), 0);
  EXPECT_EQ(RenderTexture::active(), nullptr) << "the active target is restored";
}

TEST_F(MaskTest, ResetLayerRendersIntact) {
  GameObject* go = engine.CreateGameObject("layer");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = SolidSprite(256, Color(1, 0.5f, 0, 1));
  sr->material = Material::Create(shader_names::kSpriteErasable);
  auto* m = StartStage(go->AddComponent<SpriteRendererMask>());
  auto& fr = FrameRenderer::Get();
  fr.Render(camera);
  std::vector<uint8_t> intact(fr.frame()->data(), fr.frame()->data() + fr.frame()->width() * fr.frame()->height() * 4);
  PaintDisc({0, 0}, 0.8f);
  m->UpdateMask();
  fr.Render(camera);
  // Without this check the comparison after the reset would also pass if erasing had no visible
  // effect.
  EXPECT_FALSE(std::equal(intact.begin(), intact.end(), fr.frame()->data()));
  m->ResetMask();
  fr.Render(camera);
  EXPECT_TRUE(std::equal(intact.begin(), intact.end(), fr.frame()->data()));
}

TEST_F(MaskTest, MovedLayerErasedWhereItStoodOrWhereItIs) {
  for (bool follows : {false, true}) {
    SCOPED_TRACE(follows ? "flag on" : "flag off");
    GameObject* go = engine.CreateGameObject("layer");
    go->AddComponent<SpriteRenderer>()->sprite = SolidSprite(256, colors::White);
    auto* m = go->AddComponent<SpriteRendererMask>();
    m->transformChangedOvertime = follows;
    StartStage(m);
    // The layer now spans x from 1.72 to 4.28, so the disc at the origin misses its present place
    // and the disc at x = 3 misses its old one. Each disc can therefore erase through one of the
    // two matrices only.
    go->transform().localPosition = Vec3(3, 0, 0);  // moved after stage start

    ClearBrush();
    PaintDisc({0, 0}, 0.3f);  // where the layer stood
    m->UpdateMask();
    EXPECT_EQ(MaskAt(*m->maskTexture(), {0.5f, 0.5f}), follows ? 0 : 255);

    // The mask accumulates, so the first disc's 255 would otherwise remain and spoil the second
    // check.
    m->ResetMask();
    ClearBrush();
    PaintDisc({3, 0}, 0.3f);  // where the layer is
    m->UpdateMask();
    EXPECT_EQ(MaskAt(*m->maskTexture(), {0.5f, 0.5f}), follows ? 255 : 0);
    engine.DestroyImmediate(go);
  }
}

// The dirty-rectangle pass must equal the full pass texel for texel, whatever the mesh, its
// placement (partly off screen included) and the brush content.
TEST_F(MaskTest, DirtyRectanglePassEqualsFullPass) {
  // The reference material reads the same brush, but its flag makes it ignore the dirty rectangle.
  auto full = Material::Create(shader_names::kUVSpaceMask);
  full->SetTexture("_MainTex", brush);
  full->SetFloat("_FullPass", 1);
  // A fixed seed repeats the same sequence on every run, so a failing trial can be reproduced by
  // its number.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> U(0, 1);
  auto grid = SolidSprite(256, colors::White);
  grid->MakeGrid(4, 8);  // 64 triangles
  int erasedTrials = 0;
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE(trial);
    Mesh mesh;
    mesh.uv = grid->uv();
    // Each vertex moves by up to 0.15 units per axis while its UV stays put, so every triangle
    // gets a different mapping from mask to brush.
    for (Vec2 v : grid->vertices())
      mesh.vertices.emplace_back(v.x + (U(rng) - 0.5f) * 0.3f, v.y + (U(rng) - 0.5f) * 0.3f, 0);
    mesh.SetTriangles(std::span<const uint16_t>(grid->triangles()));
    // Offsets reach 6 and 10 units.
    const Vec3 where((U(rng) - 0.5f) * 12.0f, (U(rng) - 0.5f) * 20.0f, 0);  // sometimes off screen
    Mat4 model = glm::translate(Mat4(1), where);
    model = glm::rotate(model, U(rng) * 6.28f, Vec3(0, 0, 1));
    model = glm::scale(model, Vec3(0.5f + U(rng) * 2, 0.5f + U(rng) * 2, 1));
    const Mat4 mvp = camera->viewProjectionMatrix() * model;

    ClearBrush();
    // Disc centres stay within 1.5 units of the mesh origin on each axis, so that many of them hit
    // the mesh.
    for (int s = 0; s < 12; ++s) PaintDisc(Vec2(where) + Vec2(U(rng) - 0.5f, U(rng) - 0.5f) * 3.0f, 0.1f + U(rng) * 0.4f);
    auto a = RenderTexture::Create(512, 512, 0, TextureFormat::R8);
    auto b = RenderTexture::Create(512, 512, 0, TextureFormat::R8);
    for (auto [target, mat] : {std::pair{a, maskMaterial}, std::pair{b, full}}) {
      mat->SetMatrix("_MVPMatrix", mvp);
      RenderTexture::SetActive(target);
      ASSERT_TRUE(mat->SetPass(0));
      // The identity is passed because the whole transform is already in _MVPMatrix.
      Graphics::DrawMeshNow(mesh, Mat4(1));
    }
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(std::equal(a->data(), a->data() + 512 * 512, b->data()));
    // Counted on the full pass, the reference, so two equally empty masks do not pass for a useful
    // trial.
    erasedTrials += CountAbove(*b, 0) > 0;
  }
  EXPECT_GE(erasedTrials, 6) << "most trials must actually erase something";
}

// A fully brushed view must mark every texel of a mesh whose UVs tile the whole mask, seams
// between irregular triangles included.
TEST_F(MaskTest, FullBrushLeavesNoTexelOnTheSeams) {
  // With every brush texel set, a hole in the mask can only come from the way triangles are
  // filled.
  brush->Fill(colors::White);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> J(-0.4f, 0.4f);
  const int n = 6;
  Mesh mesh;
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) {
      // Border vertices stay in place so that the UVs still cover the square from 0 to 1 exactly;
      // only inner ones shift, by up to 0.4 of a cell.
      const bool border = r == 0 || c == 0 || r == n || c == n;
      const Vec2 uv = Vec2(c + (border ? 0 : J(rng)), r + (border ? 0 : J(rng))) / float(n);
      mesh.uv.push_back(uv);
      // The position is computed from the shifted UV, so both stay in step: u = 0.4 lies at x =
      // 0.4 * 4 - 2 = -0.4.
      mesh.vertices.emplace_back(uv * 4.0f - 2.0f, 0);  // on screen, 4 x 4 units
    }
  std::vector<uint32_t> tris;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      // A row has 7 vertices, so the first cell has a = 0 and b = 7 and gives the triangles 0, 7,
      // 1 and 1, 7, 8. They share the edge from 1 to 7, one of the seams under test.
      const uint32_t a = r * (n + 1) + c, b = a + n + 1;
      tris.insert(tris.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  mesh.SetTriangles(std::span<const uint32_t>(tris));
  auto mask = RenderTexture::Create(300, 200, 0, TextureFormat::R8);  // odd sizes on purpose
  maskMaterial->SetMatrix("_MVPMatrix", camera->viewProjectionMatrix());
  RenderTexture::SetActive(mask);
  maskMaterial->SetPass(0);
  Graphics::DrawMeshNow(mesh, Mat4(1));
  RenderTexture::SetActive(nullptr);
  // Above 254 means exactly 255, so all 60000 texels must be fully marked.
  EXPECT_EQ(CountAbove(*mask, 254), 300 * 200);
}

TEST_F(MaskTest, SkeletonMaskSharesTheGeneratedMeshAndFollowsThePose) {
  auto data = std::make_shared<SkeletonData>();
  data->bones = {{"root"}, {"arm", 0, 0, 0, 0, 1, 1}};
  SlotData slot;
  slot.bone = 1, slot.x = 2, slot.width = 1, slot.height = 1;
  data->slots = {slot};
  AnimationData swing;
  swing.name = "swing";
  swing.duration = 1;
  swing.timelines.push_back({1, {{0, 0}, {1, 90}}, {}, {}});
  data->animations = {swing};
  GameObject* go = engine.CreateGameObject("skeleton");
  auto* anim = go->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = data;
  anim->Initialize();
  auto* m = StartStage(go->AddComponent<SkeletonAnimationMask>());
  // Both must point to one mesh object, so that a new pose reaches the mask without a copy.
  EXPECT_EQ(m->mesh, go->GetComponent<MeshFilter>()->sharedMesh);
  anim->state().SetAnimation(0, "swing", false);
  anim->Advance(1.0f);  // the quad swings from (2, 0) to (0, 2)
  PaintDisc({0, 2}, 0.3f);
  m->UpdateMask();
  EXPECT_EQ(MaskAt(*m->maskTexture(), {0.5f, 0.5f}), 255);
  // The mesh belongs to the skeleton's filter, which goes on using it after the mask component is
  // gone.
  engine.DestroyImmediate(go->GetComponent<SkeletonAnimationMask>());
  EXPECT_FALSE(go->GetComponent<MeshFilter>()->sharedMesh->vertices.empty()) << "the shared mesh is not released";
}

TEST_F(MaskTest, SkinMaskBufferFollowsTheDeformer) {
  GameObject* go = engine.CreateGameObject("skinned");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = SolidSprite(200, colors::White);
  sr->sprite->MakeGrid(2, 2);
  GameObject* bone = engine.CreateGameObject("bone", &go->transform());
  auto* skin = go->AddComponent<SpriteSkin>();
  skin->boneTransforms = {Ref<GameObject>(bone)};
  auto* m = StartStage(go->AddComponent<SpriteSkinMask>());
  // One entry for each grid vertex, which is 3 * 3 = 9 here.
  ASSERT_EQ(m->vertexBuffer.size(), sr->sprite->uv().size());
  EXPECT_EQ(Vec2(m->vertexBuffer[0]), sr->sprite->vertices()[0]) << "filled at once, not left at zero";
  bone->transform().localPosition = Vec3(1.5f, 0, 0);
  // The full step lets the deformer run and the mask pick up its result; neither is called by
  // hand.
  engine.Step(1.0 / 60);
  for (size_t i = 0; i < m->vertexBuffer.size(); ++i) {
    // The only bone moves by 1.5 and carries all vertices with it, so the shape stays the same and
    // merely shifts.
    EXPECT_NEAR(m->vertexBuffer[i].x, sr->sprite->vertices()[i].x + 1.5f, 1e-4);
    EXPECT_EQ(m->mesh->vertices[i], m->vertexBuffer[i]);
  }
  // The undeformed sprite ends at x = 1, so this disc, from 1.3 to 1.7, would miss a mask still
  // using the old vertices.
  PaintDisc({1.5f, 0}, 0.2f);
  m->UpdateMask();
  EXPECT_EQ(MaskAt(*m->maskTexture(), {0.5f, 0.5f}), 255);
}

}  // namespace qv::test
