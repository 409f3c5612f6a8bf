/*
 * Tests built on this scene steer a live engine from outside: they add layers and points, inject
 * finger input, step frames, and then read what the controller left behind. Results come back
 * through the brush mesh, the layers' mask textures, the pool of audio sources and three event
 * counters. Positions are given in world units and turned into screen pixels by one helper, which
 * holds only while the camera keeps the place and size set up here. Setup wires the camera,
 * detector, sounds and brush first and starts the controller last.
 */
#pragma once
// A small erasing scene: a 540 x 960 camera at 100 pixels per world unit, the stroke controller
// on a full-screen input surface, the brush with a soft round stamp, the point detector, the
// audio manager with the two stroke sounds, and helpers to add layers and check points.
#include <gtest/gtest.h>

#include <cmath>

#include "erasing/eraser_brush.h"
#include "erasing/eraser_brush_stamp.h"
#include "erasing/erasing_controller.h"
#include "erasing/point_detect.h"
#include "erasing/renderer_mask.h"
#include "foundation/audio_manager.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "progress/eraser_catalogue.h"
#include "support/process_fixture.h"
#include "support/texture_pixels.h"

namespace qv::test {

// A soft disc: full inside 65 % of the radius, falling linearly to 0 at the rim.
inline TexturePtr SoftDisc(int size) {
  auto t = std::make_shared<Texture>(size, size, TextureFormat::R8);
  uint8_t* px = t->MutableData();
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
      // The distance d is measured from texel centres as a fraction of the radius, so d = 0.86
      // gives 0.14 / 0.35 = 0.4 and a value of 102. The corners lie beyond d = 1 and go negative,
      // and the clamp keeps them from wrapping in the byte.
      px[y * size + x] = static_cast<uint8_t>(std::lround(std::clamp((1 - d) / 0.35, 0.0, 1.0) * 255));
    }
  t->name = "soft disc";
  return t;
}

// Builds a mono clip of constant level; 0.5 s at 8000 samples a second is 4000 samples. Every call
// makes a new clip object, which lets Playing tell the sounds apart by pointer.
inline AudioClipPtr Tone(double seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 8000), 0.1f);
  return std::make_shared<AudioClip>("tone", 8000, 1, std::move(s));
}

class ErasingScene : public qv::test::ProcessFixture {
 protected:
  static constexpr int kW = 540, kH = 960;
  static constexpr float kPixelsPerUnit = 100;

  void SetUp() override {
    log::SetConsole(false);
    GameObject* camGo = engine.CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = Vec3(0, 0, -10);
    camera = camGo->AddComponent<Camera>();
    // Half the view height in world units: 480 / 100 = 4.8. Screen relies on this, because it
    // turns units into pixels with the same constant.
    camera->orthographicSize = kH / 2 / kPixelsPerUnit;
    camera->pixelWidth = kW;
    camera->pixelHeight = kH;
    camera->backgroundColor = Color(0, 0, 0, 1);

    detector = engine.CreateGameObject("PointDetectManager")->AddComponent<PointDetectManager>();
    MakeAudio();

    // The brush: the stamp renderer on the object (off), the skin shown by its first child.
    GameObject* brushGo = engine.CreateGameObject("Brush");
    auto* maskRenderer = brushGo->AddComponent<SpriteRenderer>();
    maskRenderer->SetEnabled(false);
    auto* display = engine.CreateGameObject("Display", &brushGo->transform())->AddComponent<SpriteRenderer>();
    // Far above the default order 0 that Layer gives its sprites.
    display->sortingOrder = 100;
    brush = brushGo->AddComponent<EraseBrushController>();
    brush->eraserProperty = Skin("eraser_0", 64, 1.0f, 0.2f);

    GameObject* ctlGo = engine.CreateGameObject("ErasingController");
    ctlGo->AddComponent<PointerInputSurface>();
    controller = ctlGo->AddComponent<ErasingController>();
    controller->camera = camera;
    controller->brushController = brush;
    controller->brushMaterial = Material::Create(shader_names::kBrushStamp);
    controller->uvSpaceMaskMaterial = Material::Create(shader_names::kUVSpaceMask);
    // The counters run over the whole test and are not reset by a new stage, so tests compare
    // running totals.
    controller->StageCompletedEvent = [this] { ++completed; };
    controller->PointerDownEvent = [this] { ++downs; };
    controller->PointerUpEvent = [this] { ++ups; };
    // The camera, brush, skin, materials and callbacks are all assigned by now; keep new wiring
    // above this call.
    controller->Initialize();
    controller->StartLevel();
  }
  // The active target is set through a static call and so outlives the fixture. Clearing it here
  // also covers a test that an ASSERT ended between setting and restoring it.
  void TearDown() override { RenderTexture::SetActive(nullptr); }

  void MakeAudio() {
    GameObject* go = engine.CreateGameObject("AudioManager");
    // The object is off while its table, spawn count and source are filled in, so that activation
    // at the end finds them set.
    go->SetActive(false);
    audio = go->AddComponent<AudioManager>();
    auto table = std::make_shared<AudioDataPool>();
    table->soundData = {{SFXId::Erase_Complete, successClip}, {SFXId::Erase_Failed, failClip}};
    audio->audioClipTable = table;
    audio->preSpawnCount = 2;
    audio->soundSource = engine.CreateGameObject("Sound", &go->transform())->AddComponent<AudioSource>();
    go->SetActive(true);
  }

  std::shared_ptr<EraserProperty> Skin(const std::string& id, int pixels, float scale, float radius) {
    auto p = std::make_shared<EraserProperty>();
    p->id = id;
    // At 100 pixels per unit a 64-pixel stamp is a sprite 0.64 units wide, before the skin's
    // scale.
    p->spriteMask = Sprite::Create(SoftDisc(pixels), Rect{0, 0, float(pixels), float(pixels)}, {0.5f, 0.5f}, kPixelsPerUnit);
    p->spriteDisplay = p->spriteMask;
    p->scale = scale;
    p->detectPointRadius = radius;
    return p;
  }

  // How many busy effect sources play `clip` now.
  int Playing(const AudioClipPtr& clip) const {
    int n = 0;
    // The null test comes first because the later terms dereference the entry. The whole condition
    // counts as 0 or 1.
    for (auto& m : audio->audioSourcePool) n += m && m->gameObject()->activeSelf() && m->clip == clip && m->isPlaying();
    return n;
  }

  // A layer: a solid square sprite with the erasable shader and a sprite mask.
  SpriteRendererMask* Layer(const char* name, Vec2 at, float size, Color c, int order = 0) {
    GameObject* go = engine.CreateGameObject(name);
    go->transform().localPosition = Vec3(at, 0);
    auto* sr = go->AddComponent<SpriteRenderer>();
    const int px = 128;
    auto t = std::make_shared<Texture>(px, px, TextureFormat::RGBA32);
    t->Fill(c);
    // The pixels per unit are derived from the wanted size: 128 / 4 = 32 makes the texture span 4
    // world units.
    sr->sprite = Sprite::Create(t, Rect{0, 0, float(px), float(px)}, {0.5f, 0.5f}, px / size);
    sr->material = Material::Create(shader_names::kSpriteErasable);
    sr->sortingOrder = order;
    return go->AddComponent<SpriteRendererMask>();
  }

  PointCollection* Points(std::vector<Vec2> pts, bool valid, bool isStatic = true, Transform* parent = nullptr) {
    GameObject* go = engine.CreateGameObject(valid ? "valid points" : "invalid points", parent);
    // The points and flags are set while the object is inactive, so the collection is complete
    // when it is switched on.
    go->SetActive(false);
    auto* c = go->AddComponent<PointCollection>();
    c->points = std::move(pts);
    c->valid = valid;
    c->isStatic = isStatic;
    go->SetActive(true);
    return c;
  }

  // Screen y runs downwards, so world y is subtracted: (1, -2) becomes (270 + 100, 480 + 200) =
  // (370, 680). This assumes the camera looks at the world origin.
  static Vec2 Screen(Vec2 world) { return Vec2(kW / 2 + world.x * kPixelsPerUnit, kH / 2 - world.y * kPixelsPerUnit); }

  void Frame(double dt = 1.0 / 60) { engine.Step(dt); }
  // A stroke through world points, one per frame.
  void Stroke(std::initializer_list<Vec2> world, double dt = 1.0 / 60, int finger = 0) {
    // The eraser covers only part of the remaining distance in a short frame, so callers repeat
    // the last point to let it arrive before the lift.
    std::vector<Vec2> screen;
    for (Vec2 w : world) screen.push_back(Screen(w));
    inject.Stroke(engine, screen, dt, finger);
  }
  // Brush positions of the last pass, read back from the strip (quad centres).
  std::vector<Vec2> LastStamps() const {
    std::vector<Vec2> out;
    const auto& v = brush->brushMesh->vertices;
    // Vertices k and k + 3 are opposite corners of a quad, so their mean is its centre. Adding 3
    // on the left avoids unsigned wrap-around when the mesh is empty.
    for (size_t k = 0; k + 3 < v.size(); k += 4) out.push_back(Vec2(v[k] + v[k + 3]) * 0.5f);
    return out;
  }
  static int NonZero(const Texture& t) {
    // Looks at the first byte of each pixel only, which is the whole pixel for a one-byte mask and
    // just the first channel for a colour texture.
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) n += t.data()[y * t.stride() + x * t.bytesPerPixel()] != 0;
    return n;
  }

  // The declaration order matters: the input system is built from the engine and the injector from
  // the input system, and they are destroyed in reverse.
  Engine engine;
  InputSystem input{engine};
  InputInjector inject{input};
  Camera* camera = nullptr;
  PointDetectManager* detector = nullptr;
  AudioManager* audio = nullptr;
  AudioClipPtr successClip = Tone(0.5), failClip = Tone(0.3);
  EraseBrushController* brush = nullptr;
  ErasingController* controller = nullptr;
  int completed = 0, downs = 0, ups = 0;
};

}  // namespace qv::test
