#pragma once
// The game's texts in thirteen languages: the tab-separated text table, the current language
// with its texts and font, and TextLocalize, which keeps a label in the current language.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace qv {

class PrefsStore;
class DeviceServices;

// The value is also the column of the text table.
enum class LanguageType : int32_t {
  UNKNOWN = 0,
  ENGLISH = 1,
  VIETNAMESE = 2,
  FRENCH = 3,
  JAPANESE = 4,
  KOREAN = 5,
  CHINESE = 6,
  DUTCH = 7,
  GERMAN = 8,
  ITALIAN = 9,
  PORTUGUESE = 10,
  RUSSIAN = 11,
  SPANISH = 12,
  INDONESIAN = 13,
};
inline constexpr int kLanguageCount = 13;
inline constexpr int kTextTableFields = kLanguageCount + 1;

// A stored or authored value that names one of the thirteen languages.
inline bool IsDisplayLanguage(int value) { return value >= 1 && value <= kLanguageCount; }
// "ENGLISH", ..., "UNKNOWN" for anything else.
const char* LanguageName(LanguageType language);
// ISO 639-1 code ("en", "vi", ...); "" for UNKNOWN.
const char* LanguageCode(LanguageType language);
// The enumerator name in any case ("french"), the ISO code ("fr") or the number ("3").
std::optional<LanguageType> ParseLanguageName(std::string_view name);
// The default for a device language code: a plain "zh" is CHINESE; Chinese with a script or
// region ("zh-Hans", "zh_TW") and every language not offered are ENGLISH.
LanguageType LanguageFromDevice(std::string_view deviceLanguage);

// Replaces the device's language when choosing the start-up default (`--language NAME`).
void SetLanguageOverride(std::optional<LanguageType> language);
// The same from a command-line name (see ParseLanguageName); an unknown name is logged and
// leaves the override as it was.
bool SetLanguageOverrideByName(std::string_view name);
std::optional<LanguageType> LanguageOverride();

struct LanguageFont {
  FontPtr font;
  LanguageType language = LanguageType::UNKNOWN;
  void Reflect(FieldVisitor& v) {
    v("font", font);
    v("language", language);
  }
};

// Splits a table at CR LF, CR and LF, then at tabs, keeping empty pieces. One line break at
// the very end of the text ends the last line rather than starting an empty one.
std::vector<std::vector<std::string>> SplitTextTable(std::string_view text);
// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view s);

class TextLocalize;

class LocalizeManager : public SingletonComponent<LocalizeManager> {
  QV_COMPONENT(LocalizeManager)
 public:
  static constexpr const char* kLanguageKey = "language";

  TextAssetPtr textAsset;
  std::vector<LanguageFont> languageFont;

  void Reflect(FieldVisitor& v) override {
    SingletonComponent::Reflect(v);
    v("textAsset", textAsset);
    v("languageFont", languageFont);
  }

  // Fonts, then the table, then ready.
  void Initialize();
  void BuildFontData();
  // Parses textAsset (an absent asset is an empty table, logged).
  void BuildLanguageData();
  // `source` names the table in log lines (its content path).
  void BuildLanguageData(std::string_view tableText, std::string_view source = {});

  // The start-up choice: the stored "language", or the device's (or the override's) default
  // the first time or when the stored value names no language; written back, then made current.
  // Initializes first when not ready. Returns the language chosen.
  LanguageType ChooseStartupLanguage();
  LanguageType ChooseStartupLanguage(PrefsStore& prefs, DeviceServices& device);

  LanguageType CurrentLanguage() const { return currentLanguage_; }
  // Switching fills the current texts and refreshes every live TextLocalize; setting the
  // language already current does nothing.
  void SetCurrentLanguage(LanguageType value);
  bool IsReady() const { return isReady_; }

  // The text of `key` in the current language; none when the table has no such key.
  std::optional<std::string> GetText(const std::string& key) const;
  // The font of the current language; none when it has no entry.
  FontPtr GetFont() const { return GetFont(currentLanguage_); }
  FontPtr GetFont(LanguageType language) const;

  // The parsed table, one array of fields per line, in file order.
  const std::vector<std::vector<std::string>>& data() const { return data_; }
  // Lines of the table that were skipped (wrong field count) at the last build.
  int skippedLines() const { return skippedLines_; }

 private:
  LanguageType currentLanguage_ = LanguageType::UNKNOWN;
  std::unordered_map<std::string, std::string> currentData_;
  std::unordered_map<LanguageType, FontPtr> fontData_;
  std::vector<std::vector<std::string>> data_;
  std::vector<bool> usable_;  // per line of data_: 14 fields and the first line with its key
  int skippedLines_ = 0;
  bool isReady_ = false;
};

// Shows the text of its key in the current language, followed by a suffix, in the language's
// font. Every live one is refreshed when the language changes.
class TextLocalize : public Component {
  QV_COMPONENT(TextLocalize)
 public:
  Ref<Text> textObject;  // the label it drives; the object's own Text when not set
  std::string key;
  std::optional<std::string> text;  // last looked up for key; none when the key was missing
  std::string postFix;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("textObject", textObject);
    v("key", key);
    v("postFix", postFix);
  }

  void Awake() override;
  void OnDestroy() override;

  void UpdateTextAndFont();
  void SetPostFix(std::string value);

  // Live components in order of creation.
  static const std::vector<TextLocalize*>& instances() { return instances_; }

 private:
  Text* Target();
  bool listed_ = false;
  static inline std::vector<TextLocalize*> instances_;
};

}  // namespace qv
