// The shipped text table and fonts: every key the game asks for has thirteen texts, each
// language's font draws every character of its texts, task lines fit one line, and the
// 13-language contact sheet (written when QV_CONTACT_SHEET names a PNG path).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "foundation/localize.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/ui/text.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Keys the code asks for by name.
const char* const kCodeKeys[] = {"level", "daily_reward", "day", "time_for_quorvel", "noti"};

// Exceptions are turned off, so malformed JSON comes back as a discarded value that the caller can
// test for.
Json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return Json::parse(in, nullptr, false);
}

// Design id -> the level's own description.
std::vector<std::pair<std::string, std::string>> LevelDescriptions() {
  std::vector<std::pair<std::string, std::string>> out;
  const fs::path levels = Assets::FullPath("levels/design/levels.json");
  // Without a level file the list is empty, and the loops over levels simply do nothing.
  if (!fs::exists(levels)) return out;
  Json j = ReadJson(levels);
  // The levels may sit under "levels" in an object or be the top-level array itself.
  const Json& list = j.is_object() && j.contains("levels") ? j["levels"] : j;
  // Ids may be strings or integers, and both become strings because table keys are text: 12 turns
  // into "12". Levels without an id are left out, and a missing description becomes empty.
  for (const Json& l : list)
    if (l.contains("designId"))
      out.emplace_back(l["designId"].is_string() ? l["designId"].get<std::string>()
                                                 : std::to_string(l["designId"].get<long long>()),
                       l.value("description", ""));
  return out;
}

std::vector<std::string> LevelDesignIds() {
  std::vector<std::string> ids;
  for (auto& [id, description] : LevelDescriptions()) ids.push_back(id);
  return ids;
}

// Keys set on TextLocalize components anywhere in the content.
void CollectLabelKeys(const Json& j, std::set<std::string>& out) {
  // The object itself is tested first and its values are then searched too, so labels nested at
  // any depth are found.
  if (j.is_object()) {
    if (j.value("type", "") == "TextLocalize" && j.contains("key") && j["key"].is_string() &&
        !j["key"].get<std::string>().empty())
      out.insert(j["key"].get<std::string>());
    for (auto& [k, v] : j.items()) CollectLabelKeys(v, out);
  } else if (j.is_array()) {
    for (const Json& v : j) CollectLabelKeys(v, out);
  }
}

// Joins the keys named in code, the level ids and the label keys found in content. The set merges
// a key that comes from several of them.
std::set<std::string> RequiredKeys() {
  std::set<std::string> keys(std::begin(kCodeKeys), std::end(kCodeKeys));
  for (auto& id : LevelDesignIds()) keys.insert(id);
  for (auto& e : fs::recursive_directory_iterator(Assets::Root()))
    if (e.is_regular_file() && e.path().extension() == ".json") {
      Json j = ReadJson(e.path());
      // A file that does not parse adds no keys.
      if (!j.is_discarded()) CollectLabelKeys(j, keys);
    }
  return keys;
}

// Loads the manager from its real prefab, with the table and fonts that content gives it.
// Initialize sets no language here, so tests that look up texts choose one first.
struct Shipped : qv::test::ProcessFixture {
  Engine engine;
  log::LogCapture logs;
  LocalizeManager* manager = nullptr;
  void SetUp() override {
    log::SetConsole(false);
    GameObject* go = Instantiate(*Assets::Load<Prefab>("text/localize_manager.json"));
    manager = go->GetComponent<LocalizeManager>();
    ASSERT_NE(manager, nullptr);
    manager->Initialize();
  }
};

TEST_F(Shipped, TableParsesCleanAndEveryUsedKeyHasThirteenTexts) {
  // Anything but an Info line fails, so a duplicate key or a font listed twice is caught here
  // through its warning.
  for (const auto& line : logs.Lines()) EXPECT_EQ(line.level, log::Level::Info) << line.text;
  EXPECT_EQ(manager->skippedLines(), 0);
  ASSERT_GT(manager->data().size(), 40u);

  const std::set<std::string> keys = RequiredKeys();
  // The five names from code and the level ids are the minimum; label keys can only add to them.
  EXPECT_GE(keys.size(), 5u + LevelDesignIds().size());
  for (int lang = 1; lang <= kLanguageCount; ++lang) {
    manager->SetCurrentLanguage(static_cast<LanguageType>(lang));
    for (const std::string& key : keys) {
      auto text = manager->GetText(key);
      EXPECT_TRUE(text && !text->empty()) << "'" << key << "' in " << LanguageName(static_cast<LanguageType>(lang));
    }
  }
  // The column really is the language (a shifted column would pass the checks above).
  manager->SetCurrentLanguage(LanguageType::GERMAN);
  EXPECT_EQ(manager->GetText("yes"), "Ja");
  manager->SetCurrentLanguage(LanguageType::RUSSIAN);
  EXPECT_EQ(manager->GetText("no"), "Нет");
  manager->SetCurrentLanguage(LanguageType::JAPANESE);
  EXPECT_EQ(manager->GetText("settings"), "設定");
}

TEST_F(Shipped, EachLanguageFontHasAGlyphForEveryCharacterOfItsTexts) {
  TextRasterizer& r = Rasterizer();
  // HasGlyph answers for whichever rasterizer is active, so the test stops unless it is the one
  // expected.
  ASSERT_STREQ(r.name(), "SDL2_ttf");
  for (int lang = 1; lang <= kLanguageCount; ++lang) {
    const auto type = static_cast<LanguageType>(lang);
    FontPtr font = manager->GetFont(type);
    ASSERT_TRUE(font) << LanguageName(type);
    // The set makes the font answer once per character and language, however often the character
    // occurs.
    std::set<char32_t> chars;
    // Walking the raw rows also covers texts that no key in use asks for. Rows with another field
    // count are passed over, which keeps the language index in range.
    for (const auto& line : manager->data())
      if (line.size() == static_cast<size_t>(kTextTableFields))
        for (char32_t c : DecodeUtf8(line[static_cast<size_t>(lang)])) chars.insert(c);
    for (char32_t c : chars)
      EXPECT_TRUE(r.HasGlyph(*font, c)) << LanguageName(type) << " lacks U+" << std::hex << static_cast<uint32_t>(c)
                                        << " in " << font->Describe();
  }
}

TEST_F(Shipped, FontFacesAreTheLanguagesOwn) {
  TextRasterizer& r = Rasterizer();
  FontPtr latin = manager->GetFont(LanguageType::ENGLISH);
  FontPtr jp = manager->GetFont(LanguageType::JAPANESE), sc = manager->GetFont(LanguageType::CHINESE);
  EXPECT_FALSE(r.HasGlyph(*latin, U'漢')) << "a Latin face shows CJK as boxes: the CJK languages need theirs";
  // 直 is drawn differently in Japanese and Simplified Chinese: the face index is honoured.
  Coverage a = r.RenderLine(*jp, 64, "直"), b = r.RenderLine(*sc, 64, "直");
  // Both images must have content, because one blank image would also differ from the other and
  // let the comparison pass.
  ASSERT_FALSE(a.Empty());
  ASSERT_FALSE(b.Empty());
  EXPECT_NE(a.pixels, b.pixels);
}

TEST_F(Shipped, EnglishTaskLinesAreTheLevelDescriptions) {
  // A changed description means its translations are stale too.
  manager->SetCurrentLanguage(LanguageType::ENGLISH);
  // A level id with no row in the table fails here too, since a lookup without a value never
  // equals a description.
  for (auto& [id, description] : LevelDescriptions()) EXPECT_EQ(manager->GetText(id), description) << id;
}

TEST_F(Shipped, TaskLinesFitOneLineAtPhoneWidth) {
  // The main screen's task label: 42-pixel text on the 1080-pixel reference width, 40 pixels
  // of margin each side.
  constexpr int kTaskFontSize = 42, kLineWidth = 1000;
  TextRasterizer& r = Rasterizer();
  for (int lang = 1; lang <= kLanguageCount; ++lang) {
    const auto type = static_cast<LanguageType>(lang);
    manager->SetCurrentLanguage(type);
    for (const std::string& id : LevelDesignIds()) {
      auto text = manager->GetText(id);
      // The text is dereferenced below, so a missing one has to end the test here.
      ASSERT_TRUE(text);
      // GetFont() without an argument follows the current language, so each text is measured in
      // the font it is shown with.
      EXPECT_LE(r.MeasureLine(*manager->GetFont(), kTaskFontSize, *text), kLineWidth)
          << LanguageName(type) << " " << id << ": " << *text;
    }
  }
}

TEST_F(Shipped, ContactSheetShowsEveryLanguage) {
  // Thirteen rows of 112 and two margins of 24 make the sheet 1504 pixels high. The last row
  // starts at 24 + 12 * 112 = 1368 and ends at 1480.
  constexpr int kWidth = 1080, kRow = 112, kTop = 24;
  auto sheet = std::make_shared<Texture>(kWidth, kTop * 2 + kRow * kLanguageCount, TextureFormat::RGBA32);
  sheet->Fill(Color(0.98f, 0.96f, 0.92f, 1));
  FontPtr labelFont = manager->GetFont(LanguageType::ENGLISH);
  // The first level's task line is the sample, or a key from code when there are no levels.
  const std::string key = LevelDesignIds().empty() ? "time_for_quorvel" : LevelDesignIds().front();
  for (int lang = 1; lang <= kLanguageCount; ++lang) {
    const auto type = static_cast<LanguageType>(lang);
    manager->SetCurrentLanguage(type);
    const int y = kTop + (lang - 1) * kRow;
    const std::string text = manager->GetText(key).value_or("");
    ASSERT_FALSE(text.empty());
    // Language names are drawn in the English font in all rows. The name takes 30 pixels from y +
    // 4 and the sample 72 from y + 34, so both end within the row's 112.
    Coverage label = RenderTextBlock(Rasterizer(), {labelFont, 22, TextAnchor::UpperLeft, false, 1}, LanguageName(type),
                                     400, 30);
    BlendCoverage(*sheet, label, 40, y + 4, Color(0.45f, 0.42f, 0.40f, 1));
    Coverage line =
        RenderTextBlock(Rasterizer(), {manager->GetFont(), 48, TextAnchor::UpperLeft, false, 1}, text, kWidth - 80, 72);
    EXPECT_GT(line.CoveredPixels(), 400) << LanguageName(type) << " drew no ink";
    BlendCoverage(*sheet, line, 40, y + 34, Color(0.16f, 0.18f, 0.28f, 1));
  }
  // The variable only decides whether a PNG is written; the drawing checks above run either way.
  if (const char* out = std::getenv("QV_CONTACT_SHEET")) EXPECT_TRUE(WritePng(out, *sheet));
}

}  // namespace
}  // namespace qv
