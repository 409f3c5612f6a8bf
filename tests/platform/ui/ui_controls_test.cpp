/*
 * Drives buttons, canvas groups, scroll views and an input field with injected pointer, wheel and
 * keyboard input, then checks how they react. A test builds its elements on the fixture's canvas,
 * injects pointer events in screen pixels and steps the engine before looking at the result. A
 * press that no element takes lands on the play-area probe, so its counters tell a swallowed press
 * from one that fell through. Points are written in canvas units with y up, and S turns them into
 * pixels with y down. The scroll tests share a derived fixture holding a long list in a masked
 * view.
 */
#include <cmath>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "ui_support.h"

namespace qv::uitest {

// Bound from content by name.
class ClickTarget : public Component {
  QV_COMPONENT(ClickTarget)
 public:
  int presses = 0;
  // Starts at -1, which the authored index 3 cannot be mistaken for, so a call that never came
  // shows.
  int lastIndex = -1;
  void Pressed() { ++presses; }
  void PressedIndex(int index) { lastIndex = index; }
};
// Content reaches the class and its methods by these registered names. The JSON further down
// spells them out as strings, so renaming a method means changing that text too.
QV_REGISTER_COMPONENT(ClickTarget)
QV_REGISTER_OPERATION(ClickTarget, Pressed)
QV_REGISTER_OPERATION(ClickTarget, PressedIndex)

namespace {

using Controls = UiFixture;

// The button is 120 high around y -600 and so ends at -540. The second tap, at -539, misses it by
// one unit and reaches the play area as one down and one up.
TEST_F(Controls, AButtonTakesItsPressAndAPressBesideItReachesThePlayArea) {
  int clicks = 0;
  MakeButton("Hint", nullptr, {0, -600}, {300, 120}, &clicks);
  Tap(S({0, -600}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(play->downs, 0) << "a button press must not erase";
  Tap(S({0, -600 + 61}));  // just above the button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(play->downs, 1);
  EXPECT_EQ(play->ups, 1);
}

// Under covers x -200 to 200 and Over covers 0 to 200, so a tap at 100 hits both and the later
// sibling wins, while -150 hits Under alone. The counts run on through the test: over goes 1, 2,
// 3.
TEST_F(Controls, TheTopmostTargetInDrawingOrderTakesThePress) {
  int under = 0, over = 0;
  MakeButton("Under", nullptr, {0, 0}, {400, 400}, &under);
  MakeButton("Over", nullptr, {100, 0}, {200, 200}, &over);
  Tap(S({100, 0}));
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  Tap(S({-150, 0}));  // only the lower one is there
  EXPECT_EQ(under, 1);
  // A child of the button (its label's backing) draws above it and passes the press up to it.
  auto* badge = Box("Badge", canvasGo->transform().Find("Over")->gameObject(), {0, 0}, {50, 50});
  badge->gameObject()->AddComponent<Image>();
  Tap(S({100, 0}));
  EXPECT_EQ(over, 2);
  // A later sibling that is not a raycast target does not block.
  auto* deco = Box("Decoration", nullptr, {100, 0}, {300, 300});
  // This image spans x -50 to 250 and covers Over completely, so only the cleared flag lets the
  // tap at 100 through.
  deco->gameObject()->AddComponent<Image>()->raycastTarget = false;
  Tap(S({100, 0}));
  EXPECT_EQ(over, 3);
  EXPECT_EQ(play->downs, 0);
}

// The finger goes down on the button and comes up at y 300, far past its edge at 60. The button
// gives no click, and the play area sees no down either, because the button had already taken the
// press.
TEST_F(Controls, AButtonClicksOnlyWhenTheFingerIsLiftedOverIt) {
  int clicks = 0;
  MakeButton("Next", nullptr, {0, 0}, {300, 120}, &clicks);
  inject.Down(S({0, 0}));
  Frame();
  inject.Move(S({0, 300}));
  Frame();
  inject.Up(S({0, 300}));
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(play->downs, 0);
}

// interactable decides whether the button reacts, blocksRaycasts whether the subtree is hit at
// all. With the first off a press is swallowed; with the second off it passes to the play area.
TEST_F(Controls, GroupsSwitchInputForTheirSubtree) {
  struct Case {
    const char* name;
    bool interactable, blocksRaycasts;
    int clicks, playDowns;
  };
  const Case cases[] = {
      {"open", true, true, 1, 0},
      {"fading in: controls dead, presses swallowed", false, true, 0, 0},
      {"not blocking: presses pass to the play area", true, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* dialog = Element("Dialog", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* outer = dialog->gameObject()->AddComponent<CanvasGroup>();
    auto* inner = Box("Inner", dialog->gameObject(), {0, 0}, {600, 600});
    auto* group = inner->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = c.interactable;
    group->blocksRaycasts = c.blocksRaycasts;
    int clicks = 0;
    Button* b = MakeButton("Ok", inner->gameObject(), {0, 0}, {200, 100}, &clicks);
    // The probe outlives the rounds, so its count is cleared here, while clicks is a new variable
    // in each round.
    play->downs = 0;
    Tap(S({0, 0}));
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(play->downs, c.playDowns);
    // IsInteractable follows interactable alone: in the third case it stays true although taps go
    // past the button.
    EXPECT_EQ(b->IsInteractable(), c.interactable);
    // The switch of an outer group reaches the button too.
    outer->interactable = false;
    EXPECT_FALSE(b->IsInteractable());
    // Removed at once, so that the next round's tap cannot meet this dialog and the button whose
    // listener points at clicks goes before clicks does.
    engine.DestroyImmediate(dialog->gameObject());
  }
}

// Open switches the inactive object on at once but holds its input back until the fade ends,
// swallowing presses meanwhile. Close finishes by switching the object off, after which a tap
// reaches the play area.
TEST_F(Controls, DialogOpensWithInputOffAndTakesInputAfterItsFade) {
  auto* dialog = Element("Dialog", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* group = dialog->gameObject()->AddComponent<CanvasGroup>();
  int clicks = 0;
  MakeButton("Close", dialog->gameObject(), {0, 0}, {200, 100}, &clicks);
  dialog->gameObject()->SetActive(false);
  bool opened = false;
  group->Open(0.2f, [&] { opened = true; });
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  Tap(S({0, 0}));  // during the fade
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(play->downs, 0);
  // At 1/60 s a frame, the tap's two frames and these twelve make 14, about 0.233 s, which is past
  // the 0.2 s fade.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_TRUE(opened);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  Tap(S({0, 0}));
  EXPECT_EQ(clicks, 1);
  bool closed = false;
  group->Close(0.2f, [&] { closed = true; });
  // No tap adds frames this time, so the loop itself runs the 14 needed to pass 0.2 s.
  for (int i = 0; i < 14; ++i) Frame();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  Tap(S({0, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(play->downs, 1);
}

// The button sets the image's tint during the engine step, so a change of state needs a Frame
// before its colour can be checked. The image's color is a separate field and keeps its value.
TEST_F(Controls, PressedAndDisabledLooksTintTheButtonsImage) {
  Button* b = MakeButton("Skip", nullptr, {0, 0}, {200, 100}, nullptr);
  Image* img = b->GetComponent<Image>();
  inject.Down(S({0, 0}));
  Frame();
  EXPECT_EQ(img->tint, b->pressedColor);
  inject.Up(S({0, 0}));
  Frame();
  EXPECT_EQ(img->tint, b->normalColor);
  b->interactable = false;
  Frame();
  EXPECT_EQ(img->tint, b->disabledColor);
  EXPECT_EQ(img->color, colors::White) << "the authored colour is left to the game";
}

TEST_F(Controls, ContentBindsButtonsToOperationsByName) {
  // The capture must be in place before the build, because the unknown method is reported while
  // the content is bound, not when C is pressed.
  log::LogCapture logs;
  const Json tree = Json::parse(R"({"name": "Root", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
      {"type": "ClickTarget", "id": "target"}],
    "children": [
      {"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [-100, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "target", "method": "Pressed"},
                                        {"target": "target", "method": "PressedIndex", "intArgument": 3}]}]},
      {"name": "B", "id": "b", "components": [{"type": "RectTransform", "anchoredPosition": [100, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "b", "method": "SetActive", "boolArgument": false}]}]},
      {"name": "C", "components": [{"type": "RectTransform", "anchoredPosition": [0, 150]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "target", "method": "NoSuchOperation"}]}]}]})");
  // A call that cannot be bound does not stop the build: C names an unknown method, yet the tree
  // comes back with its one root.
  auto roots = BuildFromJson(tree, "tests/platform/ui/inline.json", nullptr, &canvasGo->transform());
  ASSERT_EQ(roots.size(), 1u);
  auto* target = roots[0]->GetComponent<ClickTarget>();
  EXPECT_TRUE(logs.Contains(log::Level::Error, "NoSuchOperation"));
  Tap(S({-100, 0}));
  // One tap on A runs both of its authored calls: Pressed counts 1 and PressedIndex receives the
  // intArgument 3.
  EXPECT_EQ(target->presses, 1);
  EXPECT_EQ(target->lastIndex, 3);
  Tap(S({100, 0}));
  EXPECT_FALSE(roots[0]->transform().Find("B")->gameObject()->activeSelf());
  // Code listeners come and go without touching the authored calls.
  Button* a = roots[0]->transform().Find("A")->gameObject()->GetComponent<Button>();
  int extra = 0;
  a->onClick.AddListener([&] { ++extra; });
  a->onClick.RemoveAllListeners();
  // Click runs the button's calls directly, without pointer or frame. presses goes from 1 to 2
  // while extra stays 0, so only the code listener was dropped.
  a->Click();
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(target->presses, 2);
}

// ---- scroll view ----------------------------------------------------------------------------

struct Scroll : UiFixture {
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  RectTransform* view = nullptr;
  int itemClicks = 0;

  // A 600 x 800 view at the canvas centre over 2000 units of content: the content's
  // anchored Y runs from 0 (top shown) to 1200 (bottom shown).
  Scroll() {
    view = Box("View", nullptr, {0, 0}, {600, 800});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    // Top anchors and a top pivot make anchoredPosition.y the scrolled distance itself, up to 2000
    // - 800 = 1200.
    content = Element("Content", view->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 2000}, {0.5f, 1});
    scroll->content = Ref<RectTransform>(content);
    // The item's centre lies 100 below the content's top, so unscrolled it covers canvas y 225 to
    // 375.
    auto* item = Element("Item", content->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -100}, {500, 150});
    item->gameObject()->AddComponent<Image>();
    item->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { ++itemClicks; });
  }
  float Y() const { return content->anchoredPosition.y; }
  // Drags up by `step` pixels a frame for `frames` frames, then lifts.
  void Flick(Vec2 from, float step, int frames) {
    // Screen y grows downwards, hence the subtraction for an upward drag. The lift happens at the
    // last Move's point and adds no travel of its own.
    inject.Down(from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      inject.Move(from - Vec2(0, step * i));
      Frame();
    }
    inject.Up(from - Vec2(0, step * frames));
    Frame();
  }
};

TEST_F(Scroll, InertiaCarriesTheContentOnAndStopsInsideTheBounds) {
  Flick(S({0, -200}), 40, 5);  // 200 pixels up, fast
  const float atRelease = Y();
  EXPECT_GT(atRelease, 100);
  EXPECT_GT(scroll->velocity.y, 0);
  // 600 frames are 10 seconds, enough for the speed to reach exactly zero. The single frame
  // further down then shows that the content really rests.
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_GT(Y(), atRelease + 50) << "inertia should carry the list on";
  EXPECT_LE(Y(), 1200.0f);
  EXPECT_EQ(scroll->velocity, Vec2(0));
  const float rest = Y();
  Frame();
  EXPECT_EQ(Y(), rest);
}

TEST_F(Scroll, AFlingPastTheEndSpringsBackOntoTheEdge) {
  // Three drags of 5 x 120 = 600 pixels make 1800, more than the 1200 there is to scroll, with
  // half a second of frames after each.
  for (int k = 0; k < 3; ++k) {
    Flick(S({0, 300}), 120, 5);
    for (int i = 0; i < 30; ++i) Frame();
  }
  // The overshoot is gone by the time the final position is checked, so the highest Y has to be
  // collected frame by frame.
  float peak = Y();
  for (int i = 0; i < 600; ++i) {
    Frame();
    peak = std::max(peak, Y());
  }
  EXPECT_GT(peak, 1200.0f) << "it should have stretched past the end";
  EXPECT_FLOAT_EQ(Y(), 1200.0f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4);
  EXPECT_EQ(scroll->velocity, Vec2(0));
  // Dragging down past the top stretches less than the finger moves and springs back to 0.
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(Y(), 0.0f);
  inject.Down(S({0, 0}));
  Frame();
  // The finger moves 20 pixels, then 200 more. Content that followed it one to one over the last
  // stretch alone would stand at -200, so a Y above that shows the resistance past the edge.
  inject.Move(S({0, 0}) + Vec2(0, 20));
  Frame();
  inject.Move(S({0, 0}) + Vec2(0, 220));
  Frame();
  EXPECT_LT(Y(), 0.0f);
  EXPECT_GT(Y(), -200.0f);
  inject.Up(S({0, 0}) + Vec2(0, 220));
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_NEAR(Y(), 0.0f, 1e-3);
}

TEST_F(Scroll, DraggingOverAnItemScrollsInsteadOfClicking) {
  const Vec2 item = S({0, 400 - 100});  // the item sits 100 below the view's top
  Tap(item);
  EXPECT_EQ(itemClicks, 1);
  // The finger travels 6 x 20 = 120 pixels before lifting. The press has become a drag by then, so
  // itemClicks keeps the 1 from the tap before.
  Flick(item, 20, 6);
  EXPECT_EQ(itemClicks, 1);
  EXPECT_GT(Y(), 50);
  EXPECT_EQ(play->downs, 0);
  // The part of an item scrolled out of the view cannot be pressed through the mask.
  content->SetAnchoredPosition({0, 150});  // the item now spans 375 .. 525, the view ends at 400
  // Canvas y 470 is inside the item but 70 above the view's edge, so the press goes to the play
  // area.
  Tap(S({0, 470}));
  EXPECT_EQ(itemClicks, 1);
  EXPECT_EQ(play->downs, 1);
}

TEST_F(Scroll, TheWheelScrollsTheViewUnderThePointerAndStopsAtBothEnds) {
  struct Turn {
    Vec2 at;
    float notches;
    float expectY;
    const char* why;
  };
  const Vec2 inView = S({0, 300}), overItem = S({0, 300}), outside = S({0, 700});
  // The turns act on one list in order, each starting where the last ended, at 120 units a notch.
  // -1 gives 120, -2.5 adds 300 for 420, -20 would give 2820 and stops at 1200, 4 takes off 480
  // for 720, and 50 stops at 0. Reordering the rows changes the expected values.
  for (const Turn& t : {Turn{inView, -1, 120, "turning towards the player shows what comes next"},
                        Turn{overItem, -2.5f, 420, "over a button the view still takes it; part notches count"},
                        Turn{outside, -3, 420, "outside the view nothing moves"},
                        Turn{inView, -20, 1200, "never past the end"},
                        Turn{inView, 4, 720, "turning away goes back up"},
                        Turn{inView, 50, 0, "never past the top"}}) {
    inject.Wheel(t.at, t.notches);
    Frame();
    EXPECT_FLOAT_EQ(Y(), t.expectY) << t.why;
    // The whole distance is covered within the one frame, and no speed is left for inertia to
    // carry on.
    EXPECT_EQ(scroll->velocity, Vec2(0)) << t.why;
  }
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_FLOAT_EQ(Y(), 0.0f) << "a wheel turn leaves nothing to spring back";
  EXPECT_EQ(itemClicks, 0);
  EXPECT_EQ(play->downs, 0);
}

TEST_F(Scroll, AListThatOnlyScrollsAcrossTakesTheWheelAcross) {
  scroll->vertical = false;
  scroll->horizontal = true;
  // The content is laid on its side: pinned to the view's left edge, as high as the view and 2000
  // wide. Scrolling right takes x from 0 down to 600 - 2000 = -1400, so a notch that adds 120 to Y
  // in the upright list gives -120 here.
  content->anchorMin = {0, 0};
  content->anchorMax = {0, 1};
  content->pivot = {0, 0.5f};
  content->sizeDelta = {2000, 0};
  content->SetAnchoredPosition({0, 0});
  inject.Wheel(S({0, 0}), -1);
  Frame();
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -120.0f) << "towards the player: what lies to the right";
  EXPECT_FLOAT_EQ(Y(), 0.0f);
}

// ---- input field ------------------------------------------------------------------------------

TEST_F(Controls, InputFieldTakesTypedTextBackspaceAndEnter) {
  auto* rt = Box("Name", nullptr, {0, 0}, {600, 100});
  rt->gameObject()->AddComponent<Image>();
  auto* label = Element("Text", rt->gameObject(), {0, 0}, {1, 1}, {0, 0}, {-20, 0});
  Text* text = label->gameObject()->AddComponent<Text>();
  auto* ph = Element("Placeholder", rt->gameObject(), {0, 0}, {1, 1}, {0, 0}, {-20, 0});
  Text* placeholder = ph->gameObject()->AddComponent<Text>();
  auto* field = rt->gameObject()->AddComponent<InputField>();
  // The two children share the same place: one shows the typed text, the other is active only
  // while the field is empty.
  field->placeholder = Ref<Text>(placeholder);
  field->textComponent = Ref<Text>(text);
  field->characterLimit = 8;
  std::string submitted, changed;
  field->onSubmit = [&](const std::string& s) { submitted = s; };
  field->onValueChanged = [&](const std::string& s) { changed = s; };

  // Typing goes to the focused field; with none, the text is dropped and does not turn up once a
  // field gains focus.
  TextInput::Type("ignored");  // nothing focused
  EXPECT_EQ(field->text, "");
  Tap(S({0, 0}));
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(TextInput::Wanted());
  EXPECT_EQ(play->downs, 0);
  TextInput::Type("Zoë");
  TextInput::Type("\t!");  // control characters are dropped
  EXPECT_EQ(field->text, "Zoë!");
  EXPECT_EQ(changed, "Zoë!");
  EXPECT_EQ(text->text, "Zoë!");
  EXPECT_FALSE(ph->gameObject()->activeSelf());
  TextInput::Key(EditKey::Backspace);
  TextInput::Key(EditKey::Backspace);  // the two bytes of ë go together
  EXPECT_EQ(field->text, "Zo");
  // Zo leaves room for 6 of the 8 characters, so 012345 goes in and 6789 is dropped: input that is
  // too long is cut, not refused.
  TextInput::Type("0123456789");
  EXPECT_EQ(field->text, "Zo012345") << "limited to 8 characters";
  // Enter submits and gives up the focus but keeps the text, so the x typed afterwards changes
  // nothing.
  TextInput::Key(EditKey::Enter);
  EXPECT_EQ(submitted, "Zo012345");
  EXPECT_FALSE(field->isFocused());
  TextInput::Type("x");
  EXPECT_EQ(field->text, "Zo012345");
  // Emptied, the placeholder shows again; a press elsewhere ends the editing.
  Tap(S({0, 0}));
  // Eight backspaces remove the eight characters; the ninth, on the next line, meets an empty
  // field and must do nothing.
  for (int i = 0; i < 8; ++i) TextInput::Key(EditKey::Backspace);
  TextInput::Key(EditKey::Backspace);
  EXPECT_EQ(field->text, "");
  EXPECT_TRUE(ph->gameObject()->activeSelf());
  Tap(S({0, 500}));
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace qv::uitest
