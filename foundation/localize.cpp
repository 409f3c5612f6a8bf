/*
 * Turns a tab-separated table into the strings and fonts that labels show. LocalizeManager splits
 * the table, marks the usable lines and, on a language switch, copies that language's column into
 * a lookup map; it then tells the live TextLocalize components to refresh, and each pulls its text
 * and font back from the manager. The table has to be built before a language is set, because the
 * map is filled only at the switch. The free functions convert between language values, names,
 * codes and device settings, and check the table's encoding.
 */
#include "foundation/localize.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <unordered_set>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"

namespace qv {

QV_REGISTER_COMPONENT(LocalizeManager)
QV_REGISTER_COMPONENT(TextLocalize)

namespace {

// Ties an enumerator to its name and its ISO code. Codes must be lower case: ParseLanguageName and
// LanguageFromDevice compare them as they stand with lowered input.
struct LanguageInfo {
  LanguageType type;
  const char* name;
  const char* code;
};
constexpr LanguageInfo kLanguages[] = {
    {LanguageType::ENGLISH, "ENGLISH", "en"},       {LanguageType::VIETNAMESE, "VIETNAMESE", "vi"},
    {LanguageType::FRENCH, "FRENCH", "fr"},         {LanguageType::JAPANESE, "JAPANESE", "ja"},
    {LanguageType::KOREAN, "KOREAN", "ko"},         {LanguageType::CHINESE, "CHINESE", "zh"},
    {LanguageType::DUTCH, "DUTCH", "nl"},           {LanguageType::GERMAN, "GERMAN", "de"},
    {LanguageType::ITALIAN, "ITALIAN", "it"},       {LanguageType::PORTUGUESE, "PORTUGUESE", "pt"},
    {LanguageType::RUSSIAN, "RUSSIAN", "ru"},       {LanguageType::SPANISH, "SPANISH", "es"},
    {LanguageType::INDONESIAN, "INDONESIAN", "id"},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<LanguageType>& Override() {
  static std::optional<LanguageType> o;
  return o;
}

}  // namespace

const char* LanguageName(LanguageType language) {
  for (auto& l : kLanguages)
    if (l.type == language) return l.name;
  return "UNKNOWN";
}

const char* LanguageCode(LanguageType language) {
  for (auto& l : kLanguages)
    if (l.type == language) return l.code;
  return "";
}

// Tries a number first, then names and codes. "3" gives FRENCH and "14" gives nothing; "3x" stops
// from_chars before the end, so it goes on to the names and matches none.
std::optional<LanguageType> ParseLanguageName(std::string_view name) {
  const std::string n = Lower(name);
  if (n.empty()) return std::nullopt;
  int number = 0;
  auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), number);
  if (ec == std::errc() && end == n.data() + n.size())
    return IsDisplayLanguage(number) ? std::optional(static_cast<LanguageType>(number)) : std::nullopt;
  for (auto& l : kLanguages)
    if (n == Lower(l.name) || n == l.code) return l.type;
  return std::nullopt;
}

// Reduces the code to the part before the first dash: "pt_BR" becomes "pt-br", then "pt", which is
// PORTUGUESE. An empty code matches no row and gives ENGLISH.
LanguageType LanguageFromDevice(std::string_view deviceLanguage) {
  std::string code = Lower(deviceLanguage);
  std::replace(code.begin(), code.end(), '_', '-');
  // Only Chinese reported without script or region is offered; the simplified and traditional
  // variants fall to English with every language the game does not have.
  if (code == "zh") return LanguageType::CHINESE;
  const std::string base = code.substr(0, code.find('-'));
  // Has to return before the loop, where the table's "zh" row would match.
  if (base == "zh") return LanguageType::ENGLISH;
  if (base == "in") return LanguageType::INDONESIAN;  // Java's old code for Indonesian
  for (auto& l : kLanguages)
    if (base == l.code) return l.type;
  return LanguageType::ENGLISH;
}

void SetLanguageOverride(std::optional<LanguageType> language) { Override() = language; }
std::optional<LanguageType> LanguageOverride() { return Override(); }

bool SetLanguageOverrideByName(std::string_view name) {
  auto language = ParseLanguageName(name);
  if (!language) {
    log::Warning("Unknown language '{}'; the device's language is used (try a name such as FRENCH, a code "
                 "such as fr, or a number 1 to 13)", name);
    return false;
  }
  Override() = language;
  return true;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow. For C3 A9, 0xC3 >> 5 is 6, so one follows; 0xC3 &
    // 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
    int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // C0 and C1 could only begin overlong two-byte forms, which is why the range test below has no
    // case for more == 1.
    if (more < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4) return false;
    // Keeps s[i + k] in range in the loop below.
    if (s.size() - i <= static_cast<size_t>(more)) return false;  // cut short
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// There is no quoting, so a field cannot hold a tab or a line break. "a\tb\r\nc" gives {a, b} and
// {c}; a blank line in the middle gives a line with one empty field.
std::vector<std::vector<std::string>> SplitTextTable(std::string_view text) {
  std::vector<std::vector<std::string>> lines;
  if (text.empty()) return lines;  // no table at all, not one empty line
  // Starts with one field and is refilled with one after each line: fields.back() here and
  // line.front() in BuildLanguageData need it.
  std::vector<std::string> fields(1);
  auto endLine = [&] {
    lines.push_back(std::move(fields));
    fields.assign(1, std::string());
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endLine();
    } else if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  // The piece after the last break: an empty one there is the file's final line break.
  const bool endsWithBreak = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  if (!endsWithBreak) endLine();
  return lines;
}

// ---- the manager ------------------------------------------------------------------------------

void LocalizeManager::Initialize() {
  BuildFontData();
  BuildLanguageData();
  // Set even when the table was missing or empty, so ChooseStartupLanguage does not build it again
  // on a later call.
  isReady_ = true;
}

// A language without an entry is allowed: GetFont then returns null and labels keep the font they
// have.
void LocalizeManager::BuildFontData() {
  fontData_.clear();
  for (const LanguageFont& lf : languageFont) {
    if (!IsDisplayLanguage(static_cast<int>(lf.language))) {
      log::Warning("Language font for language {} ignored: not a display language", static_cast<int>(lf.language));
      continue;
    }
    if (!lf.font) {
      log::Warning("Language font for {} has no font", LanguageName(lf.language));
      continue;
    }
    if (!fontData_.emplace(lf.language, lf.font).second)
      log::Warning("Language font for {} listed twice; the first is kept", LanguageName(lf.language));
  }
}

void LocalizeManager::BuildLanguageData() {
  if (!textAsset) {
    log::Error("LocalizeManager has no text table; every text stays untranslated");
    BuildLanguageData(std::string_view());
    return;
  }
  BuildLanguageData(textAsset->text, Assets::PathOf(textAsset.get()));
}

void LocalizeManager::BuildLanguageData(std::string_view tableText, std::string_view source) {
  const std::string from = source.empty() ? std::string("text table") : std::string(source);
  // Editors add a byte-order mark; left in, it would become part of the first key.
  if (tableText.starts_with("\xEF\xBB\xBF")) tableText.remove_prefix(3);
  data_ = SplitTextTable(tableText);
  // Bad lines stay in data_ and are only left unmarked, so both vectors share one index and i + 1
  // is the line's number in the table.
  usable_.assign(data_.size(), false);
  skippedLines_ = 0;
  if (data_.empty()) log::Error("{} is empty; every text stays untranslated", from);
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < data_.size(); ++i) {
    const auto& line = data_[i];
    if (line.size() != static_cast<size_t>(kTextTableFields)) {
      log::Error("{} line {} has {} fields instead of {}, skipped: {}", from, i + 1, line.size(), kTextTableFields,
                 line.front());
      ++skippedLines_;
      continue;
    }
    if (!std::all_of(line.begin(), line.end(), [](const std::string& f) { return IsValidUtf8(f); })) {
      log::Error("{} line {} is not valid UTF-8, skipped", from, i + 1);
      ++skippedLines_;
      continue;
    }
    // Only well-formed lines get here, so a broken first listing does not claim its key and a
    // later good one is used. Repeats do not count as skipped.
    if (!seen.insert(line.front()).second) {
      log::Warning("{} line {}: key '{}' is listed again; the first is kept", from, i + 1, line.front());
      continue;
    }
    usable_[i] = true;
  }
}

void LocalizeManager::SetCurrentLanguage(LanguageType value) {
  if (value == currentLanguage_) return;
  const int column = static_cast<int>(value);
  if (!IsDisplayLanguage(column)) {
    // There is no such column: every label would go blank or stale.
    log::Warning("Language {} is not one of the {} display languages; staying in {}", column, kLanguageCount,
                 LanguageName(currentLanguage_));
    return;
  }
  // Set before the refresh, since labels ask GetFont() for the current language's font.
  currentLanguage_ = value;
  // emplace keeps an existing entry, so without the clear the old language's texts would survive
  // the switch.
  currentData_.clear();
  // A usable line has 14 fields and column is 1 to 13, so the index is in range. For FRENCH, field
  // 3 is stored under the key in field 0.
  for (size_t i = 0; i < data_.size(); ++i)
    if (usable_[i]) currentData_.emplace(data_[i][0], data_[i][static_cast<size_t>(column)]);
  // A label refreshed here may create or destroy others; only those still alive are visited.
  const std::vector<TextLocalize*> list = TextLocalize::instances();
  for (TextLocalize* t : list) {
    const auto& live = TextLocalize::instances();
    if (std::find(live.begin(), live.end(), t) != live.end()) t->UpdateTextAndFont();
  }
}

std::optional<std::string> LocalizeManager::GetText(const std::string& key) const {
  auto it = currentData_.find(key);
  if (it == currentData_.end()) return std::nullopt;
  return it->second;
}

FontPtr LocalizeManager::GetFont(LanguageType language) const {
  auto it = fontData_.find(language);
  return it == fontData_.end() ? nullptr : it->second;
}

LanguageType LocalizeManager::ChooseStartupLanguage() { return ChooseStartupLanguage(Prefs(), Device()); }

LanguageType LocalizeManager::ChooseStartupLanguage(PrefsStore& prefs, DeviceServices& device) {
  if (!isReady_) Initialize();
  const std::optional<LanguageType> forced = LanguageOverride();
  // The override or the device only supplies the default. A first start on "fr-CA" stores 3, and
  // later starts read that 3 whatever the device reports by then.
  const LanguageType fallback = forced ? *forced : LanguageFromDevice(device.SystemLanguage());
  int stored = prefs.GetInt(kLanguageKey, static_cast<int>(fallback));
  if (!IsDisplayLanguage(stored)) {
    log::Warning("Stored language {} names no display language; using {}", stored, LanguageName(fallback));
    stored = static_cast<int>(fallback);
  }
  prefs.SetInt(kLanguageKey, stored);
  SetCurrentLanguage(static_cast<LanguageType>(stored));
  return currentLanguage_;
}

// ---- the label ---------------------------------------------------------------------------------

Text* TextLocalize::Target() {
  if (!textObject) textObject = Ref<Text>(GetComponent<Text>());
  return textObject.get();
}

void TextLocalize::Awake() {
  instances_.push_back(this);
  listed_ = true;
  Target();
  LocalizeManager* m = LocalizeManager::Existing();
  // A label that wakes before the manager is ready stays as authored until SetCurrentLanguage
  // reaches it through instances_.
  if (!key.empty() && m && m->IsReady()) UpdateTextAndFont();
}

void TextLocalize::OnDestroy() {
  if (!listed_) return;
  // A pointer left in the list would be called at the next language switch.
  std::erase(instances_, this);
  listed_ = false;
}

void TextLocalize::UpdateTextAndFont() {
  LocalizeManager* m = LocalizeManager::Existing();
  if (!m) return;
  // Kept without the suffix, so SetPostFix can replace the old suffix instead of adding to it.
  text = m->GetText(key);
  Text* target = Target();
  if (!target) return;
  // A missing key or an empty cell leaves the label showing what it showed before.
  if (text && !text->empty()) target->text = *text + postFix;
  if (FontPtr f = m->GetFont(); f && target->font != f) target->font = f;
}

void TextLocalize::SetPostFix(std::string value) {
  postFix = std::move(value);
  if (text && !text->empty())
    if (Text* target = Target()) target->text = *text + postFix;
}

}  // namespace qv
