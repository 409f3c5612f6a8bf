// The start-up language choice, switching languages and the labels that follow.
#include <gtest/gtest.h>

#include "foundation/localize.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// key, then one text per language: "<key>-<column>".
std::string Table(std::initializer_list<std::string> keys) {
  // Rows are joined by CRLF with no break after the last one. Table({"hello"}) gives the key, then
  // "hello-1" to "hello-13", so the number at the end of a text tells which language column it
  // came from.
  std::string t;
  for (const std::string& k : keys) {
    if (!t.empty()) t += "\r\n";
    t += k;
    for (int c = 1; c <= kLanguageCount; ++c) t += "\t" + k + "-" + std::to_string(c);
  }
  return t;
}

// Each test gets an engine with one manager whose table is assigned but not yet loaded, so the
// test decides when Initialize or ChooseStartupLanguage runs. The engine owns the objects; manager
// and the labels are plain pointers into it.
struct Localize : qv::test::ProcessFixture {
  Engine engine;
  MemoryPrefs prefs;
  FakeDevice device;
  LocalizeManager* manager = nullptr;
  log::LogCapture logs;

  Localize() {
    log::SetConsole(false);
    // The override is process-wide, so it is cleared here and again in the destructor. Otherwise
    // the Spanish set by one test would decide the language in the next.
    SetLanguageOverride(std::nullopt);
    manager = engine.CreateGameObject("loc")->AddComponent<LocalizeManager>();
    manager->textAsset = Asset(Table({"hello", "level"}));
  }
  static TextAssetPtr Asset(std::string text) { return std::make_shared<TextAsset>(TextAsset{"test", std::move(text)}); }
  ~Localize() override { SetLanguageOverride(std::nullopt); }

  // The shown text stands in for what content had before localization, which lets a test tell an
  // untouched label from a refreshed one. Nothing here assigns textObject, so the Text has to be
  // on the object before activation for the label to find it.
  TextLocalize* Label(const std::string& key, const std::string& shown = "authored") {
    GameObject* go = engine.CreateGameObject("label");
    go->SetActive(false);  // fields first, as content sets them, then creation
    Text* t = go->AddComponent<Text>();
    t->text = shown;
    auto* l = go->AddComponent<TextLocalize>();
    l->key = key;
    go->SetActive(true);
    return l;
  }
};

// A stored number from 1 to 13 wins, any other stored number warns and gives way to the device
// language, and a device language that is not offered becomes English. The result is written back
// to the preferences in every case.
TEST_F(Localize, StartUpChoice) {
  struct Case {
    const char* what;
    // No value means the key is never written. That is a silent first launch, while a stored 0 is
    // a bad value and warns.
    std::optional<int> stored;
    const char* deviceLanguage;
    LanguageType expected;
    bool warns;
  };
  // The bad stored values are paired with devices that are not English, so falling back to the
  // device can be told from falling back to English. 0 and 14 sit just outside the range, 13 just
  // inside.
  const Case cases[] = {
      {"stored French on an English device", 3, "en", LanguageType::FRENCH, false},
      {"first launch on a German device", std::nullopt, "de", LanguageType::GERMAN, false},
      {"first launch, plain Chinese", std::nullopt, "zh", LanguageType::CHINESE, false},
      {"first launch, simplified Chinese", std::nullopt, "zh-Hans", LanguageType::ENGLISH, false},
      {"first launch, traditional Chinese", std::nullopt, "zh_TW", LanguageType::ENGLISH, false},
      {"first launch, a language not offered", std::nullopt, "sv", LanguageType::ENGLISH, false},
      {"stored 0", 0, "it", LanguageType::ITALIAN, true},
      {"stored 99", 99, "ru", LanguageType::RUSSIAN, true},
      {"stored 14", 14, "ja", LanguageType::JAPANESE, true},
      {"stored negative", -2, "ko", LanguageType::KOREAN, true},
      {"stored 13 is in range", 13, "en", LanguageType::INDONESIAN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Choosing a language writes it to the preferences, so sharing them would turn the first
    // launch cases into stored ones.
    Engine e;
    MemoryPrefs p;
    FakeDevice d;
    // The capture is shared by the cases. Without clearing it, the warning from "stored negative"
    // would still be there for "stored 13 is in range", which expects none.
    logs.Clear();
    d.language = c.deviceLanguage;
    if (c.stored) p.SetInt("language", *c.stored);
    auto* m = e.CreateGameObject("loc")->AddComponent<LocalizeManager>();
    m->textAsset = Asset(Table({"hello"}));
    EXPECT_EQ(m->ChooseStartupLanguage(p, d), c.expected);
    EXPECT_EQ(m->CurrentLanguage(), c.expected);
    // The default of -100 matches no language, so a choice that was not written cannot pass.
    EXPECT_EQ(p.GetInt("language", -100), static_cast<int>(c.expected)) << "the choice is stored";
    // No Initialize call comes before this, so choosing the language has to load the table as
    // well. Stored 3 must give "hello-3".
    EXPECT_EQ(m->GetText("hello"), "hello-" + std::to_string(static_cast<int>(c.expected)));
    EXPECT_EQ(logs.Contains(log::Level::Warning, "names no display language"), c.warns);
  }
}

TEST_F(Localize, OverrideReplacesTheDeviceButNotTheStoredChoice) {
  device.language = "en";
  // A name that cannot be parsed returns false, warns and leaves the override unset.
  EXPECT_FALSE(SetLanguageOverrideByName("klingon"));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "Unknown language 'klingon'"));
  EXPECT_EQ(LanguageOverride(), std::nullopt);
  EXPECT_TRUE(SetLanguageOverrideByName("spanish"));
  EXPECT_EQ(manager->ChooseStartupLanguage(prefs, device), LanguageType::SPANISH);

  // The Spanish override is still in force here. New preferences are needed because the call above
  // has already stored Spanish in the fixture's own.
  Engine e;
  MemoryPrefs stored;
  stored.SetInt("language", 7);
  auto* m = e.CreateGameObject("loc")->AddComponent<LocalizeManager>();
  EXPECT_EQ(m->ChooseStartupLanguage(stored, device), LanguageType::DUTCH);
}

TEST_F(Localize, LanguageNames) {
  EXPECT_EQ(ParseLanguageName("FRENCH"), LanguageType::FRENCH);
  EXPECT_EQ(ParseLanguageName("vi"), LanguageType::VIETNAMESE);
  EXPECT_EQ(ParseLanguageName("12"), LanguageType::SPANISH);
  EXPECT_EQ(ParseLanguageName("0"), std::nullopt);
  EXPECT_EQ(ParseLanguageName("klingon"), std::nullopt);
  // A region is ignored for Portuguese, but Chinese with a region or script does not count as
  // plain "zh" and becomes English. "in" is the older code for Indonesian.
  EXPECT_EQ(LanguageFromDevice("pt-BR"), LanguageType::PORTUGUESE);
  EXPECT_EQ(LanguageFromDevice("in"), LanguageType::INDONESIAN);
  EXPECT_EQ(LanguageFromDevice("ZH_cn"), LanguageType::ENGLISH);
  EXPECT_EQ(LanguageFromDevice(""), LanguageType::ENGLISH);
}

TEST_F(Localize, SwitchingRefreshesLabelsAndTheSameLanguageRefreshesNothing) {
  TextLocalize* early = Label("hello");
  EXPECT_EQ(early->textObject->text, "authored") << "nothing to show before the first language";
  manager->Initialize();
  manager->SetCurrentLanguage(LanguageType::ENGLISH);
  EXPECT_EQ(early->textObject->text, "hello-1") << "the first language refreshes labels made before it";

  // This label takes its text on activation, with no language change to trigger it.
  TextLocalize* late = Label("level");
  EXPECT_EQ(late->textObject->text, "level-1") << "a label made once ready shows its text at once";

  manager->SetCurrentLanguage(LanguageType::VIETNAMESE);
  EXPECT_EQ(early->textObject->text, "hello-2");
  EXPECT_EQ(late->textObject->text, "level-2");

  // The hand-made text is a marker: any refresh would overwrite it with "hello-2".
  early->textObject->text = "changed by hand";
  manager->SetCurrentLanguage(LanguageType::VIETNAMESE);
  EXPECT_EQ(early->textObject->text, "changed by hand") << "setting the current language again refreshes nothing";

  // The list of instances holds raw pointers and is what a language switch relies on, so a
  // destroyed label must leave it at once.
  engine.DestroyImmediate(late->gameObject());
  EXPECT_EQ(TextLocalize::instances(), std::vector<TextLocalize*>{early});
  manager->SetCurrentLanguage(LanguageType::FRENCH);  // a destroyed label is not visited
  EXPECT_EQ(early->textObject->text, "hello-3");
}

TEST_F(Localize, OutOfRangeLanguageIsRefused) {
  manager->Initialize();
  manager->SetCurrentLanguage(LanguageType::ENGLISH);
  // The cast makes a value one past the last language. Refusing it must leave both the language
  // and its texts as they were.
  manager->SetCurrentLanguage(static_cast<LanguageType>(14));
  EXPECT_EQ(manager->CurrentLanguage(), LanguageType::ENGLISH);
  EXPECT_EQ(manager->GetText("hello"), "hello-1");
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "not one of the 13"));
}

TEST_F(Localize, SuffixSurvivesAKeyMissingInTheNewLanguage) {
  std::string table = Table({"level"});
  table += "\r\npartial";  // a text only in English and German
  // Columns 1 and 8 are English and German. The others still get their tab, so the row keeps its
  // 14 fields and is not skipped.
  for (int c = 1; c <= kLanguageCount; ++c) table += c == 1 || c == 8 ? "\tSome" : "\t";
  manager->textAsset = Asset(table);
  manager->Initialize();
  manager->SetCurrentLanguage(LanguageType::ENGLISH);

  TextLocalize* label = Label("partial");
  label->SetPostFix(" 12");
  EXPECT_EQ(label->textObject->text, "Some 12");
  manager->SetCurrentLanguage(LanguageType::FRENCH);
  EXPECT_EQ(label->textObject->text, "Some 12") << "an empty text keeps what is shown, suffix included";
  // An empty string means the key exists but has no text in this language; an unknown key leaves
  // text without a value, as checked at the end.
  EXPECT_EQ(label->text, "");
  // The suffix is remembered although nothing on screen changes, which is why German then shows
  // "Some 13".
  label->SetPostFix(" 13");
  EXPECT_EQ(label->textObject->text, "Some 12") << "no text to put the new suffix after";
  manager->SetCurrentLanguage(LanguageType::GERMAN);
  EXPECT_EQ(label->textObject->text, "Some 13");

  TextLocalize* unknown = Label("no_such_key", "as authored");
  unknown->SetPostFix(" 5");
  EXPECT_EQ(unknown->textObject->text, "as authored");
  EXPECT_FALSE(unknown->text.has_value());
}

TEST_F(Localize, LabelsTakeTheLanguageFont) {
  auto latin = Font::FromFile("latin.ttf"), cjk = Font::FromFile("cjk.ttc", 2), other = Font::FromFile("x.ttf");
  manager->languageFont = {{latin, LanguageType::ENGLISH}, {cjk, LanguageType::CHINESE}, {other, LanguageType::CHINESE}};
  manager->Initialize();
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "listed twice"));
  EXPECT_EQ(manager->GetFont(LanguageType::CHINESE), cjk) << "the first of a duplicate language is kept";

  TextLocalize* label = Label("hello");
  manager->SetCurrentLanguage(LanguageType::CHINESE);
  EXPECT_EQ(label->textObject->font, cjk);
  manager->SetCurrentLanguage(LanguageType::ENGLISH);
  EXPECT_EQ(label->textObject->font, latin);
  // French has no entry in the list, so GetFont() returns null while the label goes on using the
  // Latin font.
  manager->SetCurrentLanguage(LanguageType::FRENCH);
  EXPECT_EQ(label->textObject->font, latin) << "a language without a font keeps the current one";
  EXPECT_EQ(manager->GetFont(), nullptr);
}

}  // namespace
}  // namespace qv
