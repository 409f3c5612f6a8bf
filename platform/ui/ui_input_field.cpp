// The text input field and the keyboard text that reaches it.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace qv {

// Edits text fields through one static reference to the focused field, so at most one field takes
// text at a time. TextInput hands characters and keys to that field, which changes its string,
// restarts the caret blink, refreshes its display and calls its listener. A press on a field
// focuses it. A press elsewhere, Escape, a single-line Enter, disabling the field or losing
// interactability ends the edit. Characters are added and removed only at the end of the text, so
// DrawOverlay puts the caret after the last line.
QV_REGISTER_COMPONENT(InputField)

namespace {
Ref<InputField>& Focused() {
  static Ref<InputField> focused;
  return focused;
}

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as é counts once.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Drops trailing continuation bytes, then the lead byte, so one backspace turns the four bytes of
// "a€" into "a".
void PopCodePoint(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}
}  // namespace

InputField* InputField::focused() { return Focused().get(); }

bool InputField::isFocused() const { return Focused().get() == this; }

void InputField::Awake() {
  if (!textComponent) {
    // The placeholder must be passed over, or Refresh would write the typed text into it.
    for (Text* t : gameObject()->GetComponentsInChildren<Text>(true))
      if (t != placeholder.get()) {
        textComponent = Ref<Text>(t);
        break;
      }
  }
  Refresh();
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || isFocused()) return;
  // The other field is closed while it still holds the focus, because DeactivateInputField does
  // nothing for an unfocused field.
  if (InputField* other = Focused().get()) other->DeactivateInputField();
  Focused() = Ref<InputField>(this);
  focusTime_ = Engine::Get().realtimeSinceStartup();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // Focus is dropped before onEndEdit runs, so a handler that deactivates the field again returns
  // at once.
  Focused().reset();
  Refresh();
  if (onEndEdit) onEndEdit(text);
}

void InputField::SetTextWithoutNotify(std::string value) {
  text = std::move(value);
  Refresh();
}

void InputField::Changed() {
  focusTime_ = Engine::Get().realtimeSinceStartup();  // the caret shows at once after a key
  Refresh();
  if (onValueChanged) onValueChanged(text);
}

void InputField::AppendText(std::string_view utf8) {
  if (!isFocused()) return;
  const std::u32string cps = DecodeUtf8(utf8);
  bool changed = false;
  for (char32_t c : cps) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      if (lineType != LineType::MultiLineNewline) continue;
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    }
    // Checked for each character: with a limit of 5 and 4 present, a longer paste adds one and
    // drops the rest. Zero or less means no limit.
    if (characterLimit > 0 && CodePoints(text) >= static_cast<size_t>(characterLimit)) break;
    text += EncodeUtf8(std::u32string_view(&c, 1));
    changed = true;
  }
  // One notification covers the whole call, and none is sent when every character was filtered
  // out.
  if (changed) Changed();
}

void InputField::ProcessKey(EditKey key) {
  if (!isFocused()) return;
  switch (key) {
    case EditKey::Backspace:
      if (text.empty()) return;
      PopCodePoint(text);
      Changed();
      break;
    case EditKey::Enter:
      if (lineType == LineType::MultiLineNewline) {
        // Going through AppendText keeps the newline under the character limit.
        AppendText("\n");
        return;
      }
      if (onSubmit) onSubmit(text);
      DeactivateInputField();
      break;
    case EditKey::Escape:
      DeactivateInputField();
      break;
  }
}

void InputField::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Marks this frame's press as the field's own, so Update does not take it for a press elsewhere.
  pressFrame_ = Engine::Get().frameCount();
  ActivateInputField();
}

void InputField::Update() {
  if (!isFocused()) return;
  // A press anywhere else ends the editing.
  if (!IsInteractable() || (Input::GetMouseButtonDown(0) && pressFrame_ != Engine::Get().frameCount()))
    DeactivateInputField();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) t->text = text;
  if (Text* p = placeholder.get()) {
    const bool show = text.empty();
    // A placeholder on the field's own object is left alone, since deactivating it would switch
    // off the field too.
    if (p->gameObject() != gameObject() && p->gameObject()->activeSelf() != show) p->gameObject()->SetActive(show);
  }
}

void InputField::DrawOverlay(Texture& target, const UiNode& node) {
  if (!isFocused()) return;
  Text* t = textComponent.get();
  if (!t || !t->font || !t->isActiveAndEnabled()) return;
  const double period = caretBlinkRate > 0 ? 1.0 / caretBlinkRate : 0.0;
  // The caret shows in the first half of each period: a rate of 2 gives 0.5 s, drawn for 0.25 s.
  if (period > 0 && std::fmod(Engine::Get().realtimeSinceStartup() - focusTime_, period) >= period * 0.5) return;
  auto* rt = t->GetComponent<RectTransform>();
  const Rect box = rt ? rt->ScreenRect() : Rect{};
  if (box.width <= 0 || box.height <= 0) return;
  const float scale = node.pixelScale;
  const int px = std::max(1, static_cast<int>(std::lround(t->fontSize * scale)));
  TextRasterizer& r = Rasterizer();
  LineMetrics m;
  if (!r.Metrics(*t->font, px, m)) return;
  const auto lines = BreakLines(r, *t->font, px, text, t->wrap ? static_cast<int>(box.width) : 0);
  const int n = std::max<int>(1, static_cast<int>(lines.size()));
  const std::string last = lines.empty() ? std::string() : lines.back();
  const float lineW = static_cast<float>(r.MeasureLine(*t->font, px, last));
  const float skip = m.lineSkip * t->lineSpacing;
  const float blockH = (n - 1) * skip + m.height;
  // Alignment counts three columns per row, so 5 means column 2, row 1: right, middle.
  const int col = static_cast<int>(t->alignment) % 3, row = static_cast<int>(t->alignment) / 3;
  float x = box.x + lineW;
  if (col == 1) x = box.x + (box.width + lineW) * 0.5f;
  if (col == 2) x = box.xMax();
  float top = box.y;
  if (row == 1) top = box.y + (box.height - blockH) * 0.5f;
  if (row == 2) top = box.yMax() - blockH;
  // Moves from the top of the text block to its last line.
  top += (n - 1) * skip;
  const int w = std::max(1, static_cast<int>(std::lround(caretWidth * scale)));
  const IntRect caret{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(top)),
                      static_cast<int>(std::lround(x)) + w, static_cast<int>(std::lround(top + m.height))};
  Color c = caretColor;
  c.a *= node.alpha;
  ui_detail::FillScreenRect(target, caret.Intersect(node.clip), c);
}

namespace TextInput {
void Type(std::string_view utf8) {
  if (InputField* f = InputField::focused()) f->AppendText(utf8);
}
void Key(EditKey key) {
  if (InputField* f = InputField::focused()) f->ProcessKey(key);
}
bool Wanted() { return InputField::focused() != nullptr; }
}  // namespace TextInput

}  // namespace qv
