#pragma once
// The game's senders of level events, the level user property, counter milestones and the
// one-off attribution events. Tokens come from content/config/attribution_tokens.json.
#include <array>
#include <memory>
#include <string>

#include "monetisation/tracking_records.h"
#include "platform/core/content.h"

namespace qv {

// The 34 attribution tokens, each six lowercase letters or digits, by the name of what they
// count: the milestone event names, and the six one-off events.
class AttributionTokens : public DataAsset {
  QV_DATA_ASSET(AttributionTokens)
 public:
  static constexpr size_t kCount = 34;
  static const std::array<const char*, kCount>& Names();
  static constexpr const char* kPath = "config/attribution_tokens.json";

  std::array<std::string, kCount> tokens;

  void Reflect(FieldVisitor& v) override;
  void OnLoaded() override;
  // Token of a name; "" when unknown.
  std::string Of(std::string_view name) const;
};

struct AppEventTracker {
  static void PushEvent_Level(int level, float duration, bool useHint, bool start);
  static void PushEventProperty(int value);
  static void PushEventLevelMilestone();
  static void PushEventInterMilestone();
  static void PushEventRewardMilestone();
  static void PushEventBannerMilestone();
  static void PushEventSessionMilestone();
  static void PushEventAttribution(const std::string& token);

  static void PushEvent_WinLevel50();
  static void PushEvent_WinLevel100();
  static void PushEvent_WinLevel150();
  static void PushEvent_5Hints();
  static void PushEvent_7RewardedAds();
  static void PushEvent_ActiveDay3rd();
  // Records nothing.
  static void PushEvent_Rewarded_Ads(const std::string& position, bool succeeded) {}

  // The token table in use (loaded on first need; an unreadable file is logged once and leaves
  // every token empty, so attribution events are skipped while analytics still goes out).
  static const AttributionTokens& Tokens();
  static void SetTokens(std::shared_ptr<AttributionTokens> tokens);

  // Shortest text that reads back as the same float, with a point ("0", "12.5", "0.1").
  static std::string DurationText(float seconds);
};

}  // namespace qv
