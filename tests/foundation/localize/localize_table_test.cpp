// The text table: line ends, field counts, duplicate keys.
#include <gtest/gtest.h>

#include "foundation/localize.h"
#include "platform/core/log.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Checks how the tab-separated text table is read, first by SplitTextTable alone and then through
// a manager that looks texts up by key. Rows are built as a key and thirteen numbered texts, so
// "g3" can only be the third language's text of the "good" row. The splitter returns fields
// without judging them; BuildLanguageData skips bad lines and logs them. Lookups answer in the
// current language, so the manager tests load a table, set a language and only then ask for texts.
std::string Row(const std::string& key, const std::string& prefix) {
  std::string s = key;
  for (int k = 1; k <= kLanguageCount; ++k) s += "\t" + prefix + std::to_string(k);
  return s;
}

TEST(TextTable, EveryLineEndingSplitsTheSame) {
  const std::string a = Row("one", "a"), b = Row("two", "b"), c = Row("three", "");  // empty texts kept
  const auto lf = SplitTextTable(a + "\n" + b + "\n" + c);
  ASSERT_EQ(lf.size(), 3u);
  ASSERT_EQ(lf[2].size(), 14u);
  EXPECT_EQ(lf[0][0], "one");
  // Field 0 is the key, so field n holds the text of language n.
  EXPECT_EQ(lf[1][13], "b13");
  EXPECT_EQ(lf[2][5], "5");
  // CRLF has to count as one break. Taken as two, it would put an empty line between the rows and
  // give five lines instead of three.
  for (const std::string& text : {a + "\r\n" + b + "\r\n" + c, a + "\r" + b + "\r" + c, a + "\r\n" + b + "\r" + c,
                                  a + "\n" + b + "\r\n" + c})
    EXPECT_EQ(SplitTextTable(text), lf) << "mixed or other line ends";
}

TEST(TextTable, OneFinalLineBreakEndsTheLastLine) {
  const std::string a = Row("one", "a");
  for (const char* end : {"\n", "\r\n", "\r"}) EXPECT_EQ(SplitTextTable(a + end).size(), 1u) << "end " << end;
  // A second break is an empty line of its own.
  const auto twice = SplitTextTable(a + "\n\n");
  ASSERT_EQ(twice.size(), 2u);
  // An empty line is one empty field, not zero fields, so the manager later rejects it for its
  // field count.
  EXPECT_EQ(twice[1], std::vector<std::string>{""});
  EXPECT_TRUE(SplitTextTable("").empty());
}

TEST(TextTable, FieldsAreTakenVerbatim) {
  // Two tabs in a row enclose an empty field. Spaces and quotes stay, and the backslash followed
  // by t is two ordinary characters, not a separator, so three fields result.
  const auto lines = SplitTextTable(" k \t\t x\"y \\t ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{" k ", "", " x\"y \\t "}));
}

// No text asset is assigned, so tests pass their text straight to BuildLanguageData, and
// Initialize can be tried without a table.
struct ManagerFixture : qv::test::ProcessFixture {
  Engine engine;
  LocalizeManager* manager = nullptr;
  log::LogCapture logs;
  ManagerFixture() {
    log::SetConsole(false);
    manager = engine.CreateGameObject("loc")->AddComponent<LocalizeManager>();
  }
};

TEST_F(ManagerFixture, WrongFieldCountIsLoggedAndSkipped) {
  // This row has 3 fields and the next one 15, one on each side of the required 14.
  std::string shortRow = "broken\tonly\ttwo";
  std::string longRow = Row("toolong", "x") + "\textra";
  manager->BuildLanguageData(Row("good", "g") + "\n" + shortRow + "\n" + longRow + "\n\n" + Row("after", "z") + "\n");
  EXPECT_EQ(manager->skippedLines(), 3) << "short, long and the empty line; the final break is no line";
  EXPECT_TRUE(logs.Contains(log::Level::Error, "broken"));
  EXPECT_TRUE(logs.Contains(log::Level::Error, "toolong"));
  EXPECT_EQ(logs.Count("fields instead of 14"), 3);
  manager->SetCurrentLanguage(LanguageType::FRENCH);
  EXPECT_EQ(manager->GetText("good"), "g3");
  EXPECT_EQ(manager->GetText("after"), "z3") << "lines after a bad one still load";
  EXPECT_FALSE(manager->GetText("broken"));
  EXPECT_FALSE(manager->GetText("toolong"));
  EXPECT_FALSE(manager->GetText(""));
}

TEST_F(ManagerFixture, DuplicateKeyKeepsTheFirstWithAWarning) {
  manager->BuildLanguageData(Row("dup", "first") + "\n" + Row("dup", "second"));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "dup"));
  manager->SetCurrentLanguage(LanguageType::GERMAN);
  EXPECT_EQ(manager->GetText("dup"), "first8");
  // Only the lookup drops the second row; data() still holds both.
  EXPECT_EQ(manager->data().size(), 2u) << "the parsed table keeps every line in file order";
}

TEST_F(ManagerFixture, AByteOrderMarkIsSkippedAndBadTextIsNamedWithItsFile) {
  // The byte C3 opens a two-byte sequence, and "(" cannot continue it, so the second line is
  // dropped. The file name passed in serves the log messages.
  manager->BuildLanguageData("\xEF\xBB\xBF" + Row("first", "f") + "\n" + Row("bad\xC3(", "b") + "\n", "text/t.tsv");
  manager->SetCurrentLanguage(LanguageType::FRENCH);
  EXPECT_EQ(manager->GetText("first"), "f3") << "the mark is not part of the first key";
  EXPECT_FALSE(manager->GetText("bad\xC3("));
  EXPECT_TRUE(logs.Contains(log::Level::Error, "text/t.tsv line 2 is not valid UTF-8"));
  manager->BuildLanguageData("", "text/empty.tsv");
  EXPECT_TRUE(logs.Contains(log::Level::Error, "text/empty.tsv is empty"));
}

TEST(Utf8, WellFormedOnly) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},         {"Màn 关卡 레벨", true}, {"\xF0\x9F\x98\x80", true},  // an emoji
      {"\xC3", false},         // cut short
      {"\xC0\xAF", false},     // overlong '/'
      {"\xED\xA0\x80", false}, // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\x80", false},         // a lone continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

// A missing table is logged but does not stop start-up: the manager still becomes ready and
// lookups return no value.
TEST_F(ManagerFixture, MissingTableLeavesEveryKeyUnknown) {
  manager->Initialize();
  EXPECT_TRUE(manager->IsReady());
  EXPECT_TRUE(logs.Contains(log::Level::Error, "no text table"));
  manager->SetCurrentLanguage(LanguageType::ENGLISH);
  EXPECT_FALSE(manager->GetText("level"));
}

}  // namespace
}  // namespace qv
