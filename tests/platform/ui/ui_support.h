#pragma once
// A canvas over a play area, built in code, with pointer injection.
#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"
#include "support/process_fixture.h"

namespace qv::uitest {

// Counts the presses that fall through to the play area (as the stroke controller would get them).
class PlayAreaProbe : public Component, public IPointerDownHandler, public IPointerUpHandler {
  QV_COMPONENT(PlayAreaProbe)
 public:
  int downs = 0, ups = 0;
  void OnPointerDown(const PointerEventData&) override { ++downs; }
  void OnPointerUp(const PointerEventData&) override { ++ups; }
};

struct UiFixture : qv::test::ProcessFixture {
  Engine engine;
  InputSystem input{engine};
  InputInjector inject{input};
  PlayAreaProbe* play = nullptr;
  GameObject* canvasGo = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;

  UiFixture() {
    FrameRenderer::Get().SetSize(1080, 1920);
    auto* area = engine.CreateGameObject("PlayArea");
    area->AddComponent<PointerInputSurface>();
    play = area->AddComponent<PlayAreaProbe>();
    canvasGo = engine.CreateGameObject("Canvas");
    canvasGo->AddComponent<RectTransform>();
    scaler = canvasGo->AddComponent<CanvasScaler>();
    canvas = canvasGo->AddComponent<Canvas>();
  }
  ~UiFixture() override { FrameRenderer::Get().SetSize(1080, 1920); }

  // An element under `parent` (the canvas when none).
  RectTransform* Element(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                         Vec2 pivot = Vec2(0.5f)) {
    auto* go = engine.CreateGameObject(name, &(parent ? parent : canvasGo)->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return rt;
  }
  // A centred fixed-size element.
  RectTransform* Box(const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
    return Element(name, parent, Vec2(0.5f), Vec2(0.5f), pos, size);
  }
  Button* MakeButton(const char* name, GameObject* parent, Vec2 pos, Vec2 size, int* clicks) {
    auto* rt = Box(name, parent, pos, size);
    rt->gameObject()->AddComponent<Image>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Frame(double dt = 1.0 / 60) { engine.Step(dt); }
  void Tap(Vec2 screen) {
    inject.Down(screen);
    Frame();
    inject.Up(screen);
    Frame();
  }
  // Canvas point to screen pixels for the fixture's 1080 x 1920 screen at scale 1.
  static Vec2 S(Vec2 canvasPoint) { return {canvasPoint.x + 540.0f, 960.0f - canvasPoint.y}; }
};

}  // namespace qv::uitest
