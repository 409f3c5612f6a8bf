/*
 * Checks the renderer from single pixels up to skinned sprites: triangle coverage, blending,
 * clears, padded rows, property lookup, PNG files, sprite geometry, camera mapping, draw order and
 * skeletal animation. The immediate drawing tests bind a target with SetActive, select a material
 * with SetPass, draw with DrawMeshNow and unbind before reading pixels. Scene tests share an
 * engine and a camera with a black background, and several of them judge the result by the middle
 * pixel of a small frame. Where an error is expected, a LogCapture is in place before the call
 * that logs it.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/render/image.h"
#include "platform/render/render_scene.h"
#include "platform/render/skeletal.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Adds up the predicate's bool results, each counting as 0 or 1.
int Count(const Texture& t, auto pred) {
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += pred(t.GetPixel(x, y));
  return n;
}

// Two triangles that share the diagonal between vertices 1 and 2; uv runs from (0, 0) at lo to (1,
// 1) at hi.
Mesh Quad(Vec2 lo, Vec2 hi) {
  Mesh m;
  m.vertices = {Vec3(lo.x, lo.y, 0), Vec3(lo.x, hi.y, 0), Vec3(hi.x, lo.y, 0), Vec3(hi.x, hi.y, 0)};
  m.uv = {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0), Vec2(1, 1)};
  const uint32_t t[6] = {0, 1, 2, 2, 1, 3};
  m.SetTriangles(std::span<const uint32_t>(t));
  return m;
}

// Clip space maps straight onto a 64 x 64 target: pixel edges at multiples of 1/32.
TEST(Raster, CoversPixelCentresOnceAcrossSharedEdges) {
  auto target = RenderTexture::Create(64, 64, 0, TextureFormat::RGBA32);
  Material m(shader_names::kSpriteDefault);
  // Half alpha makes double drawing visible: one blend over the empty target leaves 0.5, a second
  // would go past the 0.51 tested below.
  m.SetColor("_Color", Color(1, 1, 1, 0.5f));
  Graphics::SetViewProjection(Mat4(1));
  RenderTexture::SetActive(target);
  ASSERT_TRUE(m.SetPass(0));
  // 16 x 8 pixels: x from pixel 16 to 32, y rows 8 to 16 from the top.
  Graphics::DrawMeshNow(Quad({-0.5f, 0.5f}, {0.0f, 0.75f}), Mat4(1));
  RenderTexture::SetActive(nullptr);
  const int half = Count(*target, [](Color c) { return std::abs(c.a - 0.5f) < 0.01f; });
  const int more = Count(*target, [](Color c) { return c.a > 0.51f; });
  EXPECT_EQ(half, 16 * 8);
  EXPECT_EQ(more, 0) << "the diagonal shared by the two triangles was blended twice";
  // Upper limits are exclusive: columns 16 to 31, rows 8 to 15. Rows count down from the top, so y
  // = 0.75 gives (1 - 0.75) * 32 = 8.
  EXPECT_EQ(target->dirtyRect(), (IntRect{16, 8, 32, 16}));
  // The pixel centre at 16.5 lies inside the edge at 16, while the one at 15.5 lies outside.
  EXPECT_GT(target->GetPixel(16, 8).a, 0.4f);
  EXPECT_EQ(target->GetPixel(15, 8).a, 0.0f);
  EXPECT_EQ(target->GetPixel(16, 7).a, 0.0f);
}

TEST(Raster, ClearKeepsDepthAndResetsTheDirtyRectangle) {
  auto t = RenderTexture::Create(8, 8, 24, TextureFormat::R8);
  // A marker value: a clear that touched depth would overwrite it.
  std::fill(t->depthBuffer().begin(), t->depthBuffer().end(), 0.25f);
  t->SetPixel(3, 4, colors::White);
  EXPECT_EQ(t->dirtyRect(), (IntRect{3, 4, 4, 5}));
  RenderTexture::SetActive(t);
  // The first flag is for depth, the second for colour. Clearing the colour to zero also empties
  // the dirty rectangle, as nothing drawn is left.
  Graphics::Clear(false, true, colors::Clear);
  RenderTexture::SetActive(nullptr);
  EXPECT_TRUE(t->dirtyRect().Empty());
  EXPECT_EQ(t->GetPixel(3, 4).r, 0.0f);
  EXPECT_EQ(t->depthBuffer()[0], 0.25f);
  // A clear to a non-zero colour makes everything dirty.
  t->Fill(Color(0.5f));
  EXPECT_EQ(t->dirtyRect(), (IntRect{0, 0, 8, 8}));
}

TEST(Raster, BrushKeepsTheMaximumOfOverlappingStamps) {
  // Both texels carry the same alpha, so the result does not depend on where a pixel samples the
  // stamp.
  auto stamp = std::make_shared<Texture>(2, 1, TextureFormat::RGBA32);
  stamp->SetPixel(0, 0, Color(1, 1, 1, 0.4f));
  stamp->SetPixel(1, 0, Color(1, 1, 1, 0.4f));
  auto target = RenderTexture::Create(16, 16, 0, TextureFormat::R8);
  Material brush(shader_names::kBrush);
  brush.SetTexture("_MainTex", stamp);
  // The brush takes its view-projection as a material property; with the identity, the quad from
  // -1 to 1 covers the whole target.
  brush.SetMatrix("_VPMatrix", Mat4(1));
  RenderTexture::SetActive(target);
  brush.SetPass(0);
  Graphics::DrawMeshNow(Quad({-1, -1}, {1, 1}), Mat4(1));
  Graphics::DrawMeshNow(Quad({-1, -1}, {1, 1}), Mat4(1));
  RenderTexture::SetActive(nullptr);
  // 0.4 * 255 = 102. The index assumes one byte a pixel and packed rows of 16 bytes.
  EXPECT_EQ(target->data()[5 * 16 + 5], 102);  // 0.4, not 0.8
}

// A texture with padded rows reads, writes, draws and saves the same pixels as a packed one; a
// row length that cannot hold the pixels is refused (rows packed).
TEST(Texture, PaddedRowsHoldTheSamePixels) {
  struct Case {
    TextureFormat format;
    int stride;  // 0: packed
    int want;    // the stride it gets
  };
  const auto dir = std::filesystem::temp_directory_path() / "qv_render_stride_test";
  std::filesystem::create_directories(dir);
  log::SetConsole(false);
  // A packed row of 1024 pixels takes 1024, 3072 or 4096 bytes. 3102 is kept and makes 1034 whole
  // RGB24 pixels. 4098 is longer than needed but no whole number of 4-byte pixels, and 1000 is too
  // short for R8: both fall back to packed.
  for (Case c : {Case{TextureFormat::R8, 1088, 1088}, Case{TextureFormat::RGB24, 3 * 1024 + 30, 3 * 1024 + 30},
                 Case{TextureFormat::RGBA32, 4 * 1024 + 256, 4 * 1024 + 256}, Case{TextureFormat::RGBA32, 4 * 1024 + 2, 4 * 1024},
                 Case{TextureFormat::R8, 1000, 1024}}) {
    SCOPED_TRACE(c.stride);
    log::LogCapture cap;
    auto packed = RenderTexture::Create(1024, 6, 0, c.format);
    auto padded = RenderTexture::Create(1024, 6, 0, c.format, c.stride);
    EXPECT_EQ(padded->stride(), c.want);
    // Compares two bools: the error must appear when the request was changed, and must be absent
    // when it was kept.
    EXPECT_EQ(cap.Contains(log::Level::Error, "row stride"), c.want != c.stride);
    // Both textures go through the same fill, pixel writes and brush draw, so a difference can
    // only come from the row length.
    for (auto* t : {packed.get(), padded.get()}) {
      t->Fill(Color(0.1f, 0.2f, 0.3f, 0.4f));
      // Starts in the last column, right beside the padding, and moves 7 to the left each row,
      // down to x = 988 on row 5.
      for (int y = 0; y < 6; ++y) t->SetPixel(1023 - y * 7, y, Color(1, 0.5f, 0.25f, 1));
      Material brush(shader_names::kBrush);
      brush.SetTexture("_MainTex", std::make_shared<Texture>(2, 2, TextureFormat::R8));
      brush.GetTexture("_MainTex")->Fill(Color(0.6f));
      brush.SetMatrix("_VPMatrix", Mat4(1));
      // Covers the right quarter of the lower half: columns 768 to 1023, rows 3 to 5.
      Graphics::DrawMesh(*t, Quad({0.5f, -1}, {1, 0}), Mat4(1), brush);
    }
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 1024; ++x) ASSERT_EQ(padded->GetPixel(x, y), packed->GetPixel(x, y)) << x << ", " << y;
    // Compared as one flat run of 4 bytes a pixel, so padding left between the rows would show as
    // a difference.
    if (c.format != TextureFormat::R8)
      EXPECT_TRUE(std::equal(packed->rgbaData(), packed->rgbaData() + 1024 * 6 * 4, padded->rgbaData()));
    const std::string path = (dir / "padded.png").string();
    ASSERT_TRUE(WritePng(path, *padded));
    TexturePtr back = LoadPng(path);
    ASSERT_TRUE(back);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(back->GetPixel(1023 - y * 7, y), packed->GetPixel(1023 - y * 7, y));
  }
  // 1024 + 64 = 1088.
  EXPECT_EQ(PaddedStride(1024, TextureFormat::R8), 1088) << "rows 1 KiB apart get a cache line more";
  EXPECT_EQ(PaddedStride(1000, TextureFormat::R8), 1000) << "other rows stay packed";
}

TEST(Properties, BlockOverridesMaterialAndIdsAreStable) {
  const int id = Shader::PropertyToID("_SomeValue");
  EXPECT_EQ(Shader::PropertyToID("_SomeValue"), id);
  EXPECT_EQ(Shader::PropertyName(id), "_SomeValue");
  Material m(shader_names::kSpriteDefault);
  m.SetFloat(id, 1);
  MaterialPropertyBlock b;
  DrawCall c;
  c.material = &m;
  c.block = &b;
  // The lookup tries the block, then the material, then the default passed in: 1 comes from the
  // material, 2 from the block once it holds the value, and 7 for a name that neither has.
  EXPECT_EQ(c.Float(id, 0), 1);
  b.SetFloat(id, 2);
  EXPECT_EQ(c.Float(id, 0), 2);
  EXPECT_EQ(c.Float(Shader::PropertyToID("_Absent"), 7), 7);
}

TEST(Properties, UnknownShaderIsLoggedAndDrawsNothing) {
  log::SetConsole(false);
  // Must exist before the material, because the constructor is what logs the error.
  log::LogCapture cap;
  Material m("No/Such/Shader");
  EXPECT_TRUE(cap.Contains(log::Level::Error, "No/Such/Shader"));
  EXPECT_FALSE(m.SetPass(0));
}

TEST(Image, PngRoundTripKeepsPixelsAndFormat) {
  const auto dir = std::filesystem::temp_directory_path() / "qv_render_test";
  std::filesystem::create_directories(dir);
  for (TextureFormat f : {TextureFormat::R8, TextureFormat::RGB24, TextureFormat::RGBA32}) {
    Texture t(5, 3, f);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) t.SetPixel(x, y, Color(x / 4.0f, y / 2.0f, 0.25f, 0.5f + x / 10.0f));
    const std::string path = (dir / "t.png").string();
    ASSERT_TRUE(WritePng(path, t));
    TexturePtr back = LoadPng(path);
    ASSERT_TRUE(back);
    // The channel count has to survive the file: a grey image comes back as R8, not widened to
    // RGBA32.
    EXPECT_EQ(back->format(), f);
    // Exact equality is possible because PNG is lossless and t already holds values rounded to
    // bytes.
    EXPECT_TRUE(std::equal(t.data(), t.data() + 5 * 3 * t.bytesPerPixel(), back->data()));
  }
  log::SetConsole(false);
  log::LogCapture cap;
  std::FILE* bad = std::fopen((dir / "bad.png").string().c_str(), "wb");
  std::fputs("not a png", bad);
  std::fclose(bad);
  // Unreadable content yields a null texture and an error that names the file.
  EXPECT_EQ(LoadPng((dir / "bad.png").string()), nullptr);
  EXPECT_TRUE(cap.Contains(log::Level::Error, "bad.png"));
}

TEST(Image, OnlyPngIsReadAndItsSizeIsBounded) {
  // The process id keeps test runs going on at the same time out of each other's directory, which
  // is deleted at the end.
  const auto dir = std::filesystem::temp_directory_path() / ("qv_png_kinds_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  log::SetConsole(false);
  // A BMP under a .png name used to be decoded as if it were one.
  const unsigned char pixels[4 * 4 * 3] = {};
  // stb writes BMP data whatever the file is called, so only the content can tell the loader that
  // this is no PNG.
  ASSERT_TRUE(stbi_write_bmp((dir / "bmp.png").string().c_str(), 4, 4, 3, pixels));
  // A PNG whose header claims 100000 x 100000 pixels.
  unsigned char huge[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                            0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0};
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded. No pixel data follows the header, so the claimed size must be refused from the header
  // alone; at 4 bytes a pixel it would take 40 GB.
  std::ofstream(dir / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof huge);
  struct Case {
    const char* file;
    const char* logged;
  };
  for (const Case& c : {Case{"bmp.png", "not a PNG file"}, Case{"huge.png", "is too large: 100000x100000"}}) {
    log::LogCapture cap;
    EXPECT_EQ(LoadPng((dir / c.file).string()), nullptr) << c.file;
    EXPECT_TRUE(cap.Contains(log::Level::Error, c.logged)) << c.file;
  }
  std::filesystem::remove_all(dir);
}

TEST(Sprite, GeometryFollowsPixelsPerUnitAndPivot) {
  auto tex = std::make_shared<Texture>(200, 100, TextureFormat::RGBA32);
  auto s = Sprite::Create(tex, Rect{0, 0, 200, 100}, {0.0f, 0.5f}, 100);
  // 200 x 100 pixels at 100 per unit make 2 x 1 units. With the pivot in the middle of the left
  // edge, the centre lies 1 unit to its right; extents are half sizes.
  EXPECT_EQ(s->bounds().center, Vec3(1, 0, 0));
  EXPECT_EQ(s->bounds().extents, Vec3(1, 0.5f, 0));
  // Given as a fraction, returned in pixels: 0 * 200 and 0.5 * 100.
  EXPECT_EQ(s->pivot(), Vec2(0, 50));
  // The right half of the texture: 100 pixels at 50 per unit make 2 units a side, and the smallest
  // u is 100 / 200 = 0.5.
  auto half = Sprite::Create(tex, Rect{100, 0, 100, 100}, {0.5f, 0.5f}, 50);
  EXPECT_EQ(half->bounds().extents, Vec3(1, 1, 0));
  EXPECT_FLOAT_EQ(std::min_element(half->uv().begin(), half->uv().end(), [](Vec2 a, Vec2 b) { return a.x < b.x; })->x, 0.5f);
  // 4 x 2 cells need 5 * 3 = 15 vertices and two triangles, six indices, for each cell.
  s->MakeGrid(4, 2);
  EXPECT_EQ(s->vertices().size(), 15u);
  EXPECT_EQ(s->triangles().size(), 4u * 2 * 6);
}

// Gives each test a fresh engine with a camera 10 units in front of the z = 0 plane, plus helpers
// to add a coloured square and to read the pixel where it lands.
class SceneTest : public qv::test::ProcessFixture {
 protected:
  void SetUp() override {
    log::SetConsole(false);
    GameObject* go = engine.CreateGameObject("Main Camera");
    go->transform().localPosition = Vec3(0, 0, -10);
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = colors::Black;
  }
  // The texture is plain white, so the renderer's colour alone decides what is drawn. Left
  // unmoved, squares stack on the same spot, and only the draw order decides which one shows.
  SpriteRenderer* Square(const std::string& name, Color c, int order, Transform* parent = nullptr) {
    auto tex = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32);
    tex->Fill(colors::White);
    GameObject* go = engine.CreateGameObject(name, parent);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(tex, Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 4);  // 1 x 1 unit
    r->color = c;
    r->sortingOrder = order;
    return r;
  }
  // Renders again on every call, so changes made to the scene between two calls show. The frame is
  // a tenth of the 1080 x 1920 reference, which makes a 1-unit square about 10 pixels wide around
  // (54, 96).
  Color CentrePixel() {
    auto& f = FrameRenderer::Get();
    f.SetSize(108, 192);
    f.Render(camera);
    return f.frame()->GetPixel(54, 96);
  }
  Engine engine;
  Camera* camera = nullptr;
};

TEST_F(SceneTest, CameraMapsTheReferenceScreen) {
  EXPECT_FLOAT_EQ(camera->aspect(), 1080.0f / 1920.0f);
  // The view is 9.6 units high and 9.6 * 1080 / 1920 = 5.4 wide on either side of the centre.
  // Screen y runs down, so (0, 0) is the top left. The z of 10 is the distance from the camera at
  // -10, which puts the point on z = 0.
  const Vec3 tl = camera->ScreenToWorldPoint(Vec3(0, 0, 10));
  EXPECT_NEAR(tl.x, -5.4f, 1e-4);
  EXPECT_NEAR(tl.y, 9.6f, 1e-4);
  EXPECT_NEAR(tl.z, 0.0f, 1e-4);
  const Vec3 c = camera->ScreenToWorldPoint(Vec3(540, 960, 0));
  EXPECT_NEAR(c.x, 0, 1e-4);
  EXPECT_NEAR(c.y, 0, 1e-4);
  camera->transform().localPosition = Vec3(2, 1, -10);  // a moved camera shifts the view
  // One unit is 100 pixels: 1 to the right of the camera adds 100 to x, and 0.5 below it adds 50
  // to y.
  const Vec3 s = camera->WorldToScreenPoint(Vec3(2 + 1, 1 - 0.5f, 0));
  EXPECT_NEAR(s.x, 540 + 100, 1e-2);
  EXPECT_NEAR(s.y, 960 + 50, 1e-2);
}

TEST_F(SceneTest, HigherSortingOrderDrawsOnTopEqualOrderFollowsHierarchy) {
  Square("red", Color(1, 0, 0, 1), 5);
  Square("green", Color(0, 1, 0, 1), 1);
  EXPECT_EQ(CentrePixel(), Color(1, 0, 0, 1)) << "created first but sorted above";
  SpriteRenderer* blue = Square("blue", Color(0, 0, 1, 1), 5);
  EXPECT_EQ(CentrePixel(), Color(0, 0, 1, 1)) << "same order: later in the hierarchy on top";
  blue->gameObject()->SetActive(false);
  EXPECT_EQ(CentrePixel(), Color(1, 0, 0, 1)) << "inactive renderers are not drawn";
}

TEST_F(SceneTest, UiHooksDrawAfterTheWorld) {
  Square("red", Color(1, 0, 0, 1), 100);
  auto& f = FrameRenderer::Get();
  // Paints the very pixel that CentrePixel reads, over a square of high sorting order. Keep the
  // id: the renderer is shared through Get, so a hook that is not removed stays for later frames.
  const int id = f.AddAfterWorld([](RenderTexture& frame) { frame.SetPixel(54, 96, Color(1, 1, 0, 1)); });
  EXPECT_EQ(CentrePixel(), Color(1, 1, 0, 1));
  f.RemoveAfterWorld(id);
  EXPECT_EQ(CentrePixel(), Color(1, 0, 0, 1));
}

TEST_F(SceneTest, RendererColourTintsAndAlphaBlends) {
  Square("white", colors::White, 0);
  Square("half red", Color(1, 0, 0, 0.5f), 1);
  // Red over white at half alpha: r = 0.5 * 1 + 0.5 * 1 = 1, g = 0.5 * 0 + 0.5 * 1 = 0.5.
  const Color c = CentrePixel();
  EXPECT_NEAR(c.r, 1.0f, 0.01f);
  EXPECT_NEAR(c.g, 0.5f, 0.01f);
}

// ---- skeletal runtime ---------------------------------------------------------------------

SkeletonDataPtr Arm() {
  auto d = std::make_shared<SkeletonData>();
  // The arm hangs on bone 0 at (1, 0) and the slot sits one unit further out, so turning the arm
  // swings the slot round (1, 0).
  d->bones = {{"root"}, {"arm", 0, 1, 0, 0, 1, 1}};
  SlotData s;
  s.bone = 1, s.x = 1;
  d->slots = {s};
  // Each animation turns bone 1 evenly from 0 to its angle within 1 s.
  for (auto [name, deg] : {std::pair{"up", 90.0f}, std::pair{"down", -90.0f}}) {
    AnimationData a;
    a.name = name;
    a.duration = 1;
    a.timelines.push_back({1, {{0, 0}, {1, deg}}, {}, {}});
    d->animations.push_back(a);
  }
  return d;
}

TEST_F(SceneTest, SkeletonRewritesOneMeshInPlaceWithTint) {
  GameObject* go = engine.CreateGameObject("skeleton");
  auto* anim = go->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = Arm();
  anim->Initialize();
  const Mesh* mesh = go->GetComponent<MeshFilter>()->sharedMesh.get();
  ASSERT_NE(mesh, nullptr);
  // Taken after Initialize, so the checks below catch an Advance that swaps the mesh or
  // reallocates its vertices.
  const Vec3* storage = mesh->vertices.data();
  anim->skeleton().SetColor(Color(1, 0, 0, 0.5f));
  anim->state().SetAnimation(0, "up", false);
  anim->Advance(0.5f);
  EXPECT_EQ(go->GetComponent<MeshFilter>()->sharedMesh.get(), mesh);
  EXPECT_EQ(mesh->vertices.data(), storage) << "rewritten in place";
  EXPECT_EQ(mesh->colors[0], Color(1, 0, 0, 0.5f));
  // The slot centre sits 1 along the arm, rotated 45 degrees about (1, 0).
  const Vec3 centre = (mesh->vertices[0] + mesh->vertices[3]) * 0.5f;
  // Halfway through a 90 degree turn is 45. Vertices 0 and 3 are opposite corners, so their mean
  // is the centre.
  EXPECT_NEAR(centre.x, 1 + std::cos(glm::radians(45.0f)), 1e-4);
  EXPECT_NEAR(centre.y, std::sin(glm::radians(45.0f)), 1e-4);
}

TEST(AnimationStateTest, QueuedEntriesFollowInOrderWithDelays) {
  AnimationState st(Arm());
  ASSERT_TRUE(st.SetAnimation(0, "up", false));
  st.AddAnimation(0, "down", true, 0);    // after "up" ends
  st.AddAnimation(0, "up", false, 0.25f);  // 0.25 s into "down"
  int completes = 0;
  // Belongs to this one entry, so the later "up" does not add to the count.
  st.GetCurrent(0)->Complete = [&] { ++completes; };
  st.Update(0.9f);
  EXPECT_EQ(st.GetCurrent(0)->animation->name, "up");
  st.Update(0.2f);  // 0.1 s into "down"
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(st.GetCurrent(0)->animation->name, "down");
  EXPECT_NEAR(st.GetCurrent(0)->trackTime, 0.1f, 1e-5);
  // "down" would now be at 0.1 + 0.2 = 0.3 s, but the next entry was due at 0.25, so that one
  // starts with the remaining 0.05. Although "down" loops, the queued entry ends it.
  st.Update(0.2f);
  EXPECT_EQ(st.GetCurrent(0)->animation->name, "up");
  EXPECT_NEAR(st.GetCurrent(0)->trackTime, 0.05f, 1e-5);
  log::SetConsole(false);
  log::LogCapture cap;
  // An unknown name gives no entry, so a caller has to test the result before using it.
  EXPECT_EQ(st.SetAnimation(0, "missing", true), nullptr);
  EXPECT_TRUE(cap.Contains("missing"));
}

TEST(AnimationStateTest, LoopingTrackPosesByWrappedTime) {
  auto data = Arm();
  AnimationState st(data);
  Skeleton sk(data);
  st.SetAnimation(0, "up", true);
  // 2.25 s is 0.25 s into the third pass: 0.25 * 90 = 22.5 degrees. Update only moves the time;
  // Apply writes the pose to the skeleton.
  st.Update(2.25f);
  st.Apply(sk);
  EXPECT_NEAR(sk.bones[1].rotation, 22.5f, 1e-3);
}

TEST_F(SceneTest, SpriteSkinMovesVerticesWithTheirBones) {
  auto tex = std::make_shared<Texture>(200, 100, TextureFormat::RGBA32);
  GameObject* go = engine.CreateGameObject("skinned");
  go->transform().localPosition = Vec3(3, 0, 0);
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Create(tex, Rect{0, 0, 200, 100});
  // Three columns by two rows, stored row by row from the bottom, so index % 3 is the column.
  sr->sprite->MakeGrid(2, 1);  // vertices at x = -1, 0, 1
  GameObject* l = engine.CreateGameObject("l", &go->transform());
  GameObject* r = engine.CreateGameObject("r", &go->transform());
  l->transform().localPosition = Vec3(-1, 0, 0);
  r->transform().localPosition = Vec3(1, 0, 0);
  auto* skin = go->AddComponent<SpriteSkin>();
  // The order matters: positions in this list are the bone indices used by the weights.
  skin->boneTransforms = {Ref<GameObject>(l), Ref<GameObject>(r)};
  std::vector<BoneWeight> w(6);
  for (int i = 0; i < 6; ++i) {
    const int col = i % 3;
    // Four bone indices, then their four weights, which add up to 1: the outer columns follow one
    // bone, the middle one takes half from each.
    w[i] = col == 0 ? BoneWeight{0, 0, 0, 0, 1, 0, 0, 0} : col == 2 ? BoneWeight{1, 0, 0, 0, 1, 0, 0, 0} : BoneWeight{0, 1, 0, 0, 0.5f, 0.5f, 0, 0};
  }
  skin->boneWeights = w;
  // The bones' places at this step count as the rest pose, so they must be set before it; only
  // later movement deforms the sprite.
  engine.Step(1.0 / 60);  // binds
  r->transform().localPosition = Vec3(1, 1, 0);
  engine.Step(1.0 / 60);
  const auto& d = skin->deformedVertices();
  EXPECT_NEAR(d[0].y, -0.5f, 1e-5);        // left column stays
  EXPECT_NEAR(d[1].y, -0.5f + 0.5f, 1e-5);  // middle follows halfway
  EXPECT_NEAR(d[2].y, -0.5f + 1.0f, 1e-5);  // right column follows its bone
  // The top of the right column rises from 0.5 to 1.5.
  EXPECT_NEAR(sr->bounds().Max().y, 1.5f, 1e-4) << "the renderer draws the deformed shape";
}

}  // namespace
}  // namespace qv
