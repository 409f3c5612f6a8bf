// The shipped game scene (content/scenes/Game.json) as a launch runs it: the start loading
// screen, level 1 with its tutorial hand, a win with confetti and the next button pressed by a
// tap, and the texts the scene shows in every language.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "game_scene_fixture.h"
#include "erasing/erasing_controller.h"
#include "foundation/localize.h"
#include "level/game_controller.h"
#include "level/tutorial_controller.h"
#include "platform/core/input.h"
#include "platform/render/particles.h"
#include "platform/render/render_scene.h"
#include "platform/services/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"
#include "ui/canvas_controller.h"
#include "ui/daily_reward_view.h"
#include "ui/dialogs.h"
#include "ui/erasers_view.h"
#include "ui/screen_fitting.h"

namespace qv {
namespace {

constexpr double kFrame = 1.0 / 60;

struct GameSceneTest : test::GameScene {
  InputSystem input{engine};

  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    FrameRenderer::Get().SetSize(540, 960);
    LoadGame();
  }
  void TearDown() override {
    UserData::Unload();
    PrefsSlot().Set(nullptr);
    FrameRenderer::Get().SetSize(1080, 1920);
  }
  void Tap(const RectTransform& rt) {
    const Rect r = rt.ScreenRect();
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    input.QueueDown(0, centre);
    engine.Step(kFrame);
    input.QueueUp(0, centre);
    engine.Step(kFrame);
  }
  void WinLevel() {
    while (gc->IsPlayingStage()) gc->OnStageCompleted();
  }
};

TEST_F(GameSceneTest, EveryControlOfTheMainScreenIsWired) {
  // The screens of other features join the scene later; every other authored field of the main
  // screen is set.
  const std::set<std::string> toCome = {"eventLevelViewController"};
  SaveContext outside;  // references written by instance, so only an unset one writes null
  const Json fields = WriteFields(*cc, outside);
  for (const std::string& name : toCome) EXPECT_TRUE(fields.contains(name)) << name << " is an authored field";
  for (const auto& [name, value] : fields.items())
    if (!toCome.contains(name)) {
      EXPECT_FALSE(value.is_null()) << name;
    }
  ASSERT_TRUE(cc->crossPromo);
  EXPECT_EQ(cc->crossPromo->titles.size(), 2u);
  EXPECT_TRUE(gc->tutorialController) << "the game controller reaches the tutorial";
  EXPECT_TRUE(gc->particleConfetti) << "the game controller reaches the confetti";

  // Every authored button call names an operation that exists.
  int calls = 0;
  for (auto& go : engine.objects())
    for (Button* b : go->GetComponents<Button>())
      for (const AuthoredCall& c : b->onClick.calls) {
        ++calls;
        EXPECT_TRUE(HasOperation(c.method)) << go->name << ": " << c.method;
        EXPECT_TRUE(c.target) << go->name << ": " << c.method;
      }
  EXPECT_GE(calls, 10);
}

TEST_F(GameSceneTest, EverySceneTextHasAllThirteenLanguages) {
  LocalizeManager* lm = LocalizeManager::Existing();
  ASSERT_NE(lm, nullptr);
  std::set<std::string> keys;
  for (auto& go : engine.objects())
    for (TextLocalize* t : go->GetComponents<TextLocalize>())
      if (!t->key.empty()) keys.insert(t->key);
  ASSERT_GE(keys.size(), 5u);
  for (const std::string& key : keys) {
    bool found = false;
    for (const auto& line : lm->data()) {
      if (line.empty() || line[0] != key) continue;
      found = true;
      ASSERT_EQ(line.size(), static_cast<size_t>(kTextTableFields)) << key;
      for (int lang = 1; lang <= kLanguageCount; ++lang)
        EXPECT_FALSE(line[static_cast<size_t>(lang)].empty())
            << key << " has no text in " << LanguageName(static_cast<LanguageType>(lang));
    }
    EXPECT_TRUE(found) << "no line for the key \"" << key << "\"";
  }
}

// Every text a label can show, in every language, fits it at the size it is drawn at (a button's
// label shrinks to fit): one line within its width, or for a wrapping label its lines within its
// height (canvas units at the 1080 x 1920 reference, where one canvas unit is one pixel).
TEST_F(GameSceneTest, EveryLabelFitsInEveryLanguage) {
  LocalizeManager* lm = LocalizeManager::Existing();
  ASSERT_NE(lm, nullptr);
  TextRasterizer& r = Rasterizer();
  if (std::string(r.name()) == "null") GTEST_SKIP() << "no font rasteriser";
  struct Slot {
    Text* label;
    std::vector<std::string> keys;
    std::string postFix;
  };
  std::vector<std::string> tasks;
  for (const auto& line : lm->data())
    if (!line.empty() && !line[0].empty() && std::isdigit(static_cast<unsigned char>(line[0][0]))) tasks.push_back(line[0]);
  ASSERT_GE(tasks.size(), 30u);
  std::vector<Slot> slots = {{cc->textDesc.get(), tasks, ""}, {cc->textLevel.get(), {"level"}, " 9999"}};
  for (auto& go : engine.objects())
    for (TextLocalize* t : go->GetComponents<TextLocalize>())
      if (!t->key.empty() && t->gameObject()->GetComponent<Text>())
        slots.push_back({t->gameObject()->GetComponent<Text>(), {t->key}, t->key == "version" ? " 10.20.30" : ""});
  // Captions the skin screens set by code.
  for (auto& go : engine.objects()) {
    for (ButtonEraser* b : go->GetComponents<ButtonEraser>()) {
      slots.push_back({b->txtLevel.get(), {"level"}, " 30"});
      slots.push_back({b->txtLevel.get(), {"daily_reward"}, ""});
    }
    for (ItemDailyReward* item : go->GetComponents<ItemDailyReward>()) slots.push_back({item->txtDay.get(), {"day"}, " 7"});
  }
  for (const Slot& slot : slots) {
    ASSERT_NE(slot.label, nullptr);
    auto* rt = slot.label->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    // Drawn at scale 1 for the measure: lay the canvas out at the reference size.
    const float width = rt->rect().width;
    ASSERT_GT(width, 0) << slot.label->name();
    for (int lang = 1; lang <= kLanguageCount; ++lang) {
      FontPtr font = lm->GetFont(static_cast<LanguageType>(lang));
      ASSERT_TRUE(font) << LanguageName(static_cast<LanguageType>(lang));
      for (const std::string& key : slot.keys) {
        for (const auto& line : lm->data()) {
          if (line.empty() || line[0] != key || line.size() != static_cast<size_t>(kTextTableFields)) continue;
          const std::string text = line[static_cast<size_t>(lang)] + slot.postFix;
          // The size the label itself would draw this text at.
          const std::string shown = slot.label->text;
          const FontPtr shownFont = slot.label->font;
          slot.label->text = text;
          slot.label->font = font;
          const int size = slot.label->DrawnPixelSize(static_cast<int>(width), static_cast<int>(rt->rect().height));
          slot.label->text = shown;
          slot.label->font = shownFont;
          const int w = r.MeasureLine(*font, size, text);
          ASSERT_GT(w, 0) << "the font of " << LanguageName(static_cast<LanguageType>(lang)) << " measures nothing";
          if (slot.label->wrap) {
            // A wrapping label fits by height: its lines within its rectangle.
            LineMetrics m;
            ASSERT_TRUE(r.Metrics(*font, size, m));
            const size_t lines = BreakLines(r, *font, size, text, static_cast<int>(width)).size();
            EXPECT_LE(static_cast<float>(lines) * m.lineSkip * slot.label->lineSpacing, rt->rect().height)
                << slot.label->gameObject()->name << " \"" << text << "\" in "
                << LanguageName(static_cast<LanguageType>(lang)) << ": " << lines << " lines";
            continue;
          }
          EXPECT_LE(w, width) << slot.label->gameObject()->transform().parent()->gameObject()->name << " \"" << text
                              << "\" in " << LanguageName(static_cast<LanguageType>(lang)) << " at " << size;
        }
      }
    }
  }
}

// A button's label shrinks to fit it and keeps clear of its rounded ends, whatever the
// language; without that, "Siguiente" and "Перейти" run over their buttons.
TEST_F(GameSceneTest, EveryButtonLabelShrinksToFitInsideItsButton) {
  int labels = 0;
  for (auto& go : engine.objects()) {
    if (!go->GetComponent<qv::Button>()) continue;
    auto* box = go->GetComponent<RectTransform>();
    for (Text* t : go->GetComponentsInChildren<Text>(true)) {
      const qv::Button* owner = nullptr;
      for (Transform* up = &t->transform(); up && !owner; up = up->parent()) owner = up->gameObject()->GetComponent<qv::Button>();
      if (owner != go->GetComponent<qv::Button>()) continue;  // a button inside fits its own
      ++labels;
      EXPECT_TRUE(t->bestFit) << go->name << "/" << t->gameObject()->name;
      EXPECT_LT(t->minFontSize, t->fontSize) << go->name;
      auto* rt = t->GetComponent<RectTransform>();
      if (box && rt && box->rect().width > 0 && t->gameObject()->transform().parent() == &go->transform())
        EXPECT_LE(rt->rect().width, box->rect().width) << go->name;
    }
  }
  EXPECT_GT(labels, 40);
}

// The language grid names each language in its own script, all in one weight, in any language.
TEST_F(GameSceneTest, EveryNameInTheLanguageGridHasTheSameWeight) {
  LocalizeManager* lm = LocalizeManager::Existing();
  ASSERT_NE(lm, nullptr);
  for (LanguageType shown : {LanguageType::ENGLISH, LanguageType::JAPANESE, LanguageType::RUSSIAN}) {
    lm->SetCurrentLanguage(shown);
    std::set<std::string> weights;
    int names = 0;
    for (auto& go : engine.objects())
      if (go->GetComponent<LanguageSelection>())
        for (Text* t : go->GetComponentsInChildren<Text>(true)) {
          ASSERT_TRUE(t->font) << go->name;
          const std::string file = std::filesystem::path(t->font->ResolvedFile()).stem().string();
          weights.insert(file.substr(file.rfind('-') + 1));
          ++names;
        }
    EXPECT_EQ(names, kLanguageCount);
    EXPECT_EQ(weights, std::set<std::string>{"Bold"}) << "shown in " << LanguageName(shown);
  }
}

TEST_F(GameSceneTest, LaunchShowsTheTutorialHandAndAWinGoesOnThroughNext) {
  GameObject* loading = cc->canvasGroupLoadingStart->gameObject();
  EXPECT_TRUE(loading->activeInHierarchy());
  // The gate opens on the first frame; the screen fills and fades in about 3 s.
  ASSERT_TRUE(StepUntil([&] { return InPlay() && !loading->activeSelf(); }, 5.0));
  ASSERT_EQ(UserData::current->level, 1);
  EXPECT_EQ(cc->textLevel->text, *LocalizeManager::Existing()->GetText("level") + " 1");
  EXPECT_EQ(cc->textDesc->text, *LocalizeManager::Existing()->GetText(std::to_string(gc->levelController->designId)));

  // The hand of level 1 fades in after 0.4 s and travels.
  TutorialController* tc = gc->tutorialController.get();
  ASSERT_TRUE(tc && tc->gameObject()->activeInHierarchy());
  ASSERT_TRUE(tc->currentTutorial);
  GameObject* hand = tc->currentTutorial->handObject.get();
  ASSERT_TRUE(hand && hand->activeInHierarchy());
  const Vec3 from = hand->transform().position();
  Steps(1.0);
  EXPECT_GT(tc->currentTutorial->handRenderer->color.a, 0.5f);
  EXPECT_GT(glm::length(hand->transform().position() - from), 0.1f) << "the hand moves along its stroke";

  WinLevel();
  ParticleSystem* confetti = gc->particleConfetti.get();
  Steps(0.2);
  EXPECT_TRUE(confetti->isPlaying());
  EXPECT_GT(confetti->particleCount(), 0);
  EXPECT_FALSE(hand->activeInHierarchy()) << "the hand goes with the first solved stage";
  ASSERT_EQ(UserData::current->level, 2);

  GameObject* next = cc->buttonNext->gameObject();
  ASSERT_TRUE(next->activeInHierarchy());
  // While the button fades in, its label fades with it.
  ASSERT_EQ(next->transform().childCount(), 1);
  auto* labelGroup = next->transform().GetChild(0)->gameObject()->GetComponent<CanvasGroup>();
  ASSERT_NE(labelGroup, nullptr);
  EXPECT_FLOAT_EQ(labelGroup->alpha, 0.0f);
  Steps(0.5);  // 0.7 s after the win: 0.1 s into the fade
  EXPECT_GT(cc->buttonNext->color.a, 0.1f);
  EXPECT_LT(cc->buttonNext->color.a, 0.9f);
  EXPECT_FLOAT_EQ(labelGroup->alpha, cc->buttonNext->color.a);
  Steps(0.3);  // pressable from 0.95 s after the win
  EXPECT_FLOAT_EQ(labelGroup->alpha, 1.0f);
  auto* nextRect = next->GetComponent<RectTransform>();
  ASSERT_NE(nextRect, nullptr);
  Tap(*nextRect);
  Tap(*nextRect);  // a second tap on the hidden button does nothing
  EXPECT_FALSE(next->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return InPlay(); }, 3.0));
  EXPECT_EQ(UserData::current->level, 2);
  EXPECT_EQ(gc->levelController->designId, 1002);
  EXPECT_EQ(confetti->particleCount(), 0) << "the confetti is cleared with the level";
  ASSERT_TRUE(tc->currentTutorial) << "level 2 has its own hand";
  EXPECT_TRUE(tc->currentTutorial->handObject->activeInHierarchy());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A phone with a notch: 90 of its 2400 rows are covered at the top.
TEST(GameSceneSafeAreaTest, NothingOfTheTopBandSitsUnderTheNotch) {
  PrefsSlot().Install<MemoryPrefs>();
  UserData::Unload();
  FrameRenderer::Get().SetSize(1080, 2400);
  Screen::SetSafeArea(Rect{0, 0, 1080, 2310});
  AvoidSafeArea::unsafeAreaRatio = -1;
  {
    Engine engine;
    engine.LoadScene("Game");
    engine.Step(1.0 / 60);
    CanvasController* cc = CanvasController::current();
    ASSERT_NE(cc, nullptr);
    int checked = 0;
    for (auto& go : engine.objects()) {
      if (go->name != "TopBar") continue;
      for (Transform* child : go->transform().children()) {
        auto* rt = child->gameObject()->GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect r = rt->ScreenRect();  // pixels, y down from the top
        EXPECT_GE(r.y, 90.0f - 0.5f) << child->gameObject()->name << " reaches into the notch";
        EXPECT_GE(r.x, -0.5f) << child->gameObject()->name;
        EXPECT_LE(r.x + r.width, 1080.5f) << child->gameObject()->name << " runs off the side";
        ++checked;
      }
    }
    EXPECT_GE(checked, 8);
  }
  Screen::ResetSafeArea();
  AvoidSafeArea::unsafeAreaRatio = -1;
  FrameRenderer::Get().SetSize(1080, 1920);
  UserData::Unload();
  PrefsSlot().Set(nullptr);
}

}  // namespace
}  // namespace qv
