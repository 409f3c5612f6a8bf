/*
 * Builds the full-screen ad, its give-up question and the bottom banner strip once, all hidden,
 * and afterwards only switches them on and off and rewrites their looks and texts. ShowFullScreen
 * stores the kind and the handlers and restarts the clock; Update then adds up the watched time
 * frame by frame and reveals the close control or hands out the reward; Finish ends the ad and
 * reports it. kind_ says whether an ad is running, while granted_ and asking_ steer the rewarded
 * one. After Build the widgets are reached through Refs that are tested for null at each use.
 */
#include "monetisation/house_ads/house_ad_screen.h"

#include <algorithm>
#include <cmath>

#include "foundation/localize.h"
#include "platform/core/log.h"

namespace qv {
namespace {

const Color kInk{0.169f, 0.133f, 0.22f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kBackdrop{0.13f, 0.1f, 0.2f, 0.97f};
const Color kTag{1, 0.82f, 0.25f, 1};
const Color kGreen{0.27f, 0.72f, 0.35f, 1};
const Color kRed{0.9f, 0.36f, 0.36f, 1};
constexpr const char* kRounded = "ui/common/rounded.png";
constexpr const char* kBoldFont = "text/fonts/noto_sans_bold.json";

// Placement inside a parent. With both anchors at one point, size is the real size; with the
// anchors apart, size is added to the span between them, so 0 fills it and a negative value leaves
// a margin.
struct Box {
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pos{0}, size{100}, pivot{0.5f};
};
Box At(Vec2 anchor, Vec2 pos, Vec2 size) { return {anchor, anchor, pos, size, {0.5f, 0.5f}}; }
Box Stretch() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}}; }

GameObject* Node(const char* name, GameObject* parent, const Box& b) {
  GameObject* go = Engine::Get().CreateGameObject(name, &parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = b.anchorMin;
  rt->anchorMax = b.anchorMax;
  rt->anchoredPosition = b.pos;
  rt->sizeDelta = b.size;
  rt->pivot = b.pivot;
  return go;
}

// A picture that cannot be loaded costs a warning and a null sprite, not the whole ad.
SpritePtr LoadSprite(const std::string& path) {
  try {
    return Assets::Load<Sprite>(path);
  } catch (const ContentError& e) {
    log::Warning("House ads: {}", e.what());
    return nullptr;
  }
}

// With a sprite the image is nine-sliced with 40-unit borders, so the rounded corners keep their
// shape at whatever size the box has.
Image* Fill(GameObject* go, const Color& color, const char* sprite = nullptr) {
  auto* img = go->AddComponent<Image>();
  img->color = color;
  if (sprite) {
    img->sprite = LoadSprite(sprite);
    img->type = Image::Type::Sliced;
    img->border = Vec4(40);
  }
  return img;
}

// Falls back to the key itself when there is no manager or no text for it, so a missing
// translation shows up as its key and not as a blank.
std::string Localised(const std::string& key) {
  if (LocalizeManager* lm = LocalizeManager::Existing())
    if (auto t = lm->GetText(key)) return *t;
  return key;
}

// The bold font is loaded only when the localisation manager is absent or has no font; if that
// fails too, the result is null.
FontPtr LabelFont() {
  if (LocalizeManager* lm = LocalizeManager::Existing())
    if (FontPtr f = lm->GetFont()) return f;
  try {
    return Assets::Load<Font>(kBoldFont);
  } catch (const ContentError& e) {
    log::Warning("House ads: {}", e.what());
    return nullptr;
  }
}

// An empty key makes an empty label, used for the texts that ShowFullScreen and RefreshTimer fill
// in later.
Text* Label(GameObject* parent, const Box& b, const std::string& key, int size, const Color& color) {
  GameObject* go = Node("Text", parent, b);
  auto* t = go->AddComponent<Text>();
  t->text = key.empty() ? "" : Localised(key);
  t->font = LabelFont();
  t->fontSize = size;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  // Translations run longer than the English the boxes were drawn for.
  t->bestFit = true;
  // Best fit may shrink the text to half its size but not below 12: 62 can go down to 31, while
  // sizes under 24 stop at 12.
  t->minFontSize = std::max(12, size / 2);
  return t;
}

// The small "Ad" tag: one line, off its rounded ends.
Text* TagLabel(GameObject* tag, int size) {
  // The -24 leaves 12 units free at each end, so a tag 170 wide gives its text 146.
  Text* t = Label(tag, {{0, 0}, {1, 1}, {0, 0}, {-24, 0}, {0.5f, 0.5f}}, "ad_label", size, kInk);
  t->wrap = false;
  return t;
}

// The label is the only Text under the pill. Build counts on that when it looks up the close
// control's label among the children.
GameObject* Pill(const char* name, GameObject* parent, const Box& b, const Color& color, const std::string& key,
                 std::function<void()> onClick) {
  GameObject* go = Node(name, parent, b);
  Fill(go, color, kRounded);
  go->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
  Label(go, Stretch(), key, 38, color == kWhite ? kInk : kWhite);
  return go;
}

// Tests activeInHierarchy because a control's own flag can be on while a parent is hidden: the
// give-up buttons are never switched off themselves, only the confirm panel above them.
std::optional<Rect> RectOf(const Ref<GameObject>& ref) {
  GameObject* go = ref.get();
  if (!go || !go->activeInHierarchy()) return std::nullopt;
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return std::nullopt;
  return rt->ScreenRect();
}

double Now() { return Engine::Get().realtimeSinceStartup(); }

}  // namespace

// Rejects the asset at load time, so code that picks a card can count on at least one, each with a
// title and a body. The picture is not checked.
void HouseAdCards::OnLoaded() {
  if (cards.empty()) throw ContentError(assetPath + ": 'cards' lists no advertisement");
  for (auto& c : cards)
    if (c.title.empty() || c.body.empty()) throw ContentError(assetPath + ": card '" + c.id + "' needs a title and a body");
}

// Searches the roots of the engine's persistent scene and keeps no static pointer, so the answer
// follows the current engine. It creates nothing and gives null when no screen has been made.
HouseAdScreen* HouseAdScreen::Existing() {
  for (GameObject* root : Engine::Get().DontDestroyScene()->GetRootGameObjects())
    if (root->name == kHostName)
      if (auto* s = root->GetComponent<HouseAdScreen>()) return s;
  return nullptr;
}

HouseAdScreen* HouseAdScreen::Get() {
  if (HouseAdScreen* s = Existing()) return s;
  auto& engine = Engine::Get();
  GameObject* host = engine.CreateGameObject(kHostName);
  host->hideFlags = HideFlags::HideAndDontSave;
  engine.DontDestroyOnLoad(host);
  host->AddComponent<RectTransform>();
  auto* canvas = host->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  auto* scaler = host->AddComponent<CanvasScaler>();
  // Sizes and positions in Build are in units of this 1080 by 1920 layout; 0.5 weighs width and
  // height equally when the canvas is scaled.
  scaler->referenceResolution = Vec2(1080, 1920);
  scaler->matchWidthOrHeight = 0.5f;
  // Added last, because Awake looks up the Canvas on this same host.
  return host->AddComponent<HouseAdScreen>();
}

void HouseAdScreen::Awake() {
  canvas_ = Ref<Canvas>(GetComponent<Canvas>());
  Build();
}

// Creation order matters: later siblings are drawn over earlier ones, so the give-up question,
// made last under the full-screen node, covers the card and the close control.
void HouseAdScreen::Build() {
  GameObject* root = gameObject();
  GameObject* full = Node("FullScreen", root, Stretch());
  Fill(full, kBackdrop);  // takes every press the controls do not
  full_ = full;

  GameObject* card = Node("Card", full, At({0.5f, 0.5f}, {0, -20}, {880, 1240}));
  card_ = Fill(card, kWhite, kRounded);
  // The whole card does the same as its Play button. A click only reports; the ad stays until it
  // is closed.
  card->AddComponent<Button>()->onClick.AddListener([this] {
    if (handlers_.clicked) handlers_.clicked();
  });
  GameObject* picture = Node("Picture", card, At({0.5f, 0.5f}, {0, 230}, {600, 600}));
  picture_ = picture->AddComponent<Image>();
  picture_->preserveAspect = true;
  // Lets a press on the picture reach the card's button behind it.
  picture_->raycastTarget = false;
  title_ = Label(card, At({0.5f, 0.5f}, {0, -170}, {820, 120}), "", 62, kInk);
  body_ = Label(card, At({0.5f, 0.5f}, {0, -310}, {780, 170}), "", 42, kInk);
  Pill("Play", card, At({0.5f, 0.5f}, {0, -490}, {420, 120}), kGreen, "go", [this] {
    if (handlers_.clicked) handlers_.clicked();
  });

  GameObject* tag = Node("AdTag", full, At({0, 1}, {110, -80}, {170, 64}));
  Fill(tag, kTag, kRounded)->raycastTarget = false;
  TagLabel(tag, 32);
  timer_ = Label(full, At({0.5f, 1}, {0, -80}, {560, 80}), "", 42, kWhite);
  close_ = Pill("Close", full, At({1, 1}, {-130, -80}, {220, 90}), kWhite, "close", [this] { PressClose(); });
  closeLabel_ = close_->GetComponentInChildren<Text>();

  GameObject* confirm = Node("GiveUp", full, Stretch());
  // This sheet spans the screen and takes presses, so the close control and the card cannot be
  // used while the question is open.
  Fill(confirm, Color(0, 0, 0, 0.6f));
  GameObject* panel = Node("Panel", confirm, At({0.5f, 0.5f}, {0, 0}, {900, 600}));
  Fill(panel, kWhite, kRounded);
  Label(panel, At({0.5f, 0.5f}, {0, 180}, {820, 100}), "ad_give_up_title", 52, kInk);
  Label(panel, At({0.5f, 0.5f}, {0, 40}, {800, 150}), "ad_give_up_body", 40, kInk);
  // Giving up ends the ad through Finish, so closed is called without rewarded.
  giveUp_ = Pill("GiveUpYes", panel, At({0.5f, 0.5f}, {-210, -180}, {380, 120}), kRed, "ad_give_up_yes", [this] {
    asking_ = false;
    Finish();
  });
  keep_ = Pill("GiveUpNo", panel, At({0.5f, 0.5f}, {210, -180}, {380, 120}), kGreen, "ad_give_up_no", [this] {
    asking_ = false;
    if (GameObject* c = confirm_.get()) c->SetActive(false);
  });
  confirm_ = confirm;
  confirm->SetActive(false);
  full->SetActive(false);

  GameObject* banner = Node("Banner", root, {{0, 0}, {1, 0}, {0, 0}, {0, 150}, {0.5f, 0}});
  Fill(banner, Color(0.99f, 0.97f, 1, 1));
  banner->AddComponent<Button>()->onClick.AddListener([] { log::Info("House banner pressed"); });
  GameObject* icon = Node("Icon", banner, {{0, 0}, {0, 1}, {110, 0}, {180, -16}, {0.5f, 0.5f}});
  auto* iconImage = icon->AddComponent<Image>();
  iconImage->sprite = LoadSprite("ui/main/mascot.png");
  iconImage->preserveAspect = true;
  iconImage->raycastTarget = false;
  // On a strip 1080 wide the text runs from 250 to 910, clear of the icon, which ends at 200, and
  // of the tag, which begins at 925.
  Label(banner, {{0, 0}, {1, 1}, {40, 0}, {-420, 0}, {0.5f, 0.5f}}, "ad_banner", 40, kInk);
  GameObject* btag = Node("AdTag", banner, {{1, 0.5f}, {1, 0.5f}, {-90, 0}, {130, 52}, {0.5f, 0.5f}});
  Fill(btag, kTag, kRounded)->raycastTarget = false;
  TagLabel(btag, 28);
  banner_ = banner;
  banner->SetActive(false);
}

// The state is set before the widgets, since RefreshTimer reads kind_, granted_ and watched_ to
// choose its text. The question is hidden here because Finish leaves it as it was.
void HouseAdScreen::ShowFullScreen(Kind kind, const HouseAdCard& card, Handlers handlers) {
  kind_ = kind;
  handlers_ = std::move(handlers);
  // lastTick_ must restart too: Update leaves it alone while no ad is up, and the idle time would
  // otherwise count as watched.
  shownAt_ = lastTick_ = Now();
  watched_ = 0;
  granted_ = asking_ = false;
  if (Image* c = card_.get()) c->color = card.color;
  if (Image* p = picture_.get()) p->sprite = card.picture;
  if (Text* t = title_.get()) t->text = Localised(card.title);
  if (Text* t = body_.get()) t->text = Localised(card.body);
  if (GameObject* f = full_.get()) {
    f->SetActive(true);
    f->transform().SetAsLastSibling();  // over the banner strip too
  }
  if (GameObject* c = confirm_.get()) c->SetActive(false);
  if (GameObject* c = close_.get()) c->SetActive(kind == Kind::Rewarded);
  SetCloseLook(kind == Kind::Rewarded);
  gameObject()->transform().SetAsLastSibling();
  RefreshTimer();
}

// Before the reward a rewarded ad's control is a small cross; it reads Close once earned.
void HouseAdScreen::SetCloseLook(bool cross) {
  GameObject* c = close_.get();
  Text* t = closeLabel_.get();
  if (!c || !t) return;
  if (auto* rt = c->GetComponent<RectTransform>()) {
    // Both looks sit near the right edge: the cross is 96 wide with its centre 72 in, leaving 24,
    // and the wide pill is 220 with its centre 130 in, leaving 20.
    rt->sizeDelta = cross ? Vec2(96, 96) : Vec2(220, 90);
    rt->SetAnchoredPosition(cross ? Vec2(-72, -80) : Vec2(-130, -80));
  }
  t->text = cross ? "\u00D7" : Localised("close");
  t->fontSize = cross ? 64 : 38;
}

int HouseAdScreen::SecondsLeft() const {
  if (kind_ != Kind::Rewarded || granted_) return 0;
  // Rounds up, so 3.8 seconds left reads 4 and 0 appears only at the end. The tiny subtraction
  // stops floating-point residue such as 3.0000000001 from reading 4.
  return static_cast<int>(std::ceil(std::max(0.0, rewardedDuration - watched_) - 1e-9));
}

bool HouseAdScreen::IsGiveUpAsked() const { return asking_; }

std::string HouseAdScreen::CloseLabel() const {
  Text* t = closeLabel_.get();
  return t ? t->text : "";
}

void HouseAdScreen::RefreshTimer() {
  Text* t = timer_.get();
  if (!t) return;
  if (kind_ != Kind::Rewarded) t->text = "";
  else if (granted_) t->text = Localised("ad_reward_earned");
  else t->text = Localised("ad_reward_in") + " " + std::to_string(SecondsLeft());
}

void HouseAdScreen::Update() {
  // Runs ahead of the Kind test, so the hook is called even with no ad up, and an ad it shows is
  // handled in this same frame.
  if (onFrame) onFrame();
  if (kind_ == Kind::None) return;
  const double now = Now();
  // The countdown stands still while the player is asked whether to give up.
  if (!asking_) watched_ += now - lastTick_;
  // Moves on even while the question is open, so that time is dropped, not added later: with 2 s
  // watched, a 10 s pause resumes at 2 s.
  lastTick_ = now;
  if (kind_ == Kind::Interstitial) {
    if (GameObject* c = close_.get(); c && !c->activeSelf() && now - shownAt_ >= closeDelay) c->SetActive(true);
  } else if (!granted_ && watched_ >= rewardedDuration) {
    // Set before the handler runs, so the reward is given once per showing and a close from inside
    // the handler no longer asks.
    granted_ = true;
    SetCloseLook(false);
    if (handlers_.rewarded) handlers_.rewarded();
  }
  RefreshTimer();
}

// Only an unearned reward raises the question; an interstitial or an earned reward closes at once.
void HouseAdScreen::PressClose() {
  if (kind_ == Kind::Rewarded && !granted_) {
    asking_ = true;
    if (GameObject* c = confirm_.get()) c->SetActive(true);
    return;
  }
  Finish();
}

// The None test makes a second call harmless, so closed is reported once per showing.
void HouseAdScreen::Finish() {
  if (kind_ == Kind::None) return;
  kind_ = Kind::None;
  if (GameObject* f = full_.get()) f->SetActive(false);
  // Taken out and cleared before the call, so that closed may start the next ad without its new
  // handlers being wiped here.
  auto closed = std::move(handlers_.closed);
  handlers_ = {};
  if (closed) closed();
}

void HouseAdScreen::SetBanner(bool shown, int heightPixels) {
  GameObject* b = banner_.get();
  if (!b) return;
  if (shown) {
    const float k = canvas_ ? canvas_->scaleFactor() : 1.0f;
    // Turns screen pixels into canvas units: 100 pixels at a scale of 0.5 become 200 units. The
    // lower bound avoids dividing by a scale of zero, and width 0 keeps the strip as wide as the
    // screen.
    if (auto* rt = b->GetComponent<RectTransform>()) rt->sizeDelta = Vec2(0, heightPixels / std::max(k, 1e-3f));
  }
  b->SetActive(shown);
}

bool HouseAdScreen::IsBannerShown() const {
  GameObject* b = banner_.get();
  return b && b->activeSelf();
}

std::optional<Rect> HouseAdScreen::CloseButtonRect() const { return RectOf(close_); }
std::optional<Rect> HouseAdScreen::GiveUpButtonRect() const { return RectOf(giveUp_); }
std::optional<Rect> HouseAdScreen::KeepWatchingButtonRect() const { return RectOf(keep_); }

QV_REGISTER_COMPONENT(HouseAdScreen)
QV_REGISTER_DATA_ASSET(HouseAdCards)

}  // namespace qv
