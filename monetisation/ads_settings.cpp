/*
 * Holds the one shared set of ad settings: read from the content file on first use, checked field
 * by field, then served from a cached pointer. A file that cannot be used is logged once and
 * replaced by an object with empty ids, so callers of Get always receive settings.
 */
#include "monetisation/ads_settings.h"

#include <algorithm>
#include <cctype>

#include "platform/services/device.h"
#include "platform/core/log.h"

namespace qv {
namespace {

// A function static, so the pointer exists before its first use whatever the order of static
// initialisation. Get and Set share it.
std::shared_ptr<AdsBuildSettings>& Current() {
  static std::shared_ptr<AdsBuildSettings> s;
  return s;
}

bool AllOf(const std::string& s, size_t length, int (*ok)(int)) {
  // The character goes through unsigned char because the ctype functions are undefined for
  // negative values.
  return s.size() == length && std::all_of(s.begin(), s.end(), [ok](unsigned char c) { return ok(c) != 0; });
}
int LowerHex(int c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }
int KeyChar(int c) { return std::isalnum(c) || c == '-' || c == '_'; }
int Digit(int c) { return std::isdigit(c); }

bool IsBannerUnit(const std::string& s) {
  static const std::string prefix = "ca-app-pub-";
  // 11 prefix characters, 16 digits, the slash at index 27 and 10 digits make 38. The size is
  // tested first, so the index and the substrings below stay in range.
  if (s.size() != 38 || s.rfind(prefix, 0) != 0 || s[27] != '/') return false;
  return AllOf(s.substr(11, 16), 16, Digit) && AllOf(s.substr(28), 10, Digit);
}

}  // namespace

void AdsBuildSettings::Reflect(FieldVisitor& v) {
  v("MediationSdkKey", MediationSdkKey);
  v("InterstitialAdUnitId", InterstitialAdUnitId);
  v("RewardedAdUnitId", RewardedAdUnitId);
  v("HeaderBiddingAppId", HeaderBiddingAppId);
  v("HeaderBiddingInterstitialSlotId", HeaderBiddingInterstitialSlotId);
  v("HeaderBiddingRewardedSlotId", HeaderBiddingRewardedSlotId);
  v("ad_id_banner", ad_id_banner);
  v("Network_Admob", Network_Admob);
  v("regionEndpoint", regionEndpoint);
  v("regionConnectTimeout", regionConnectTimeout);
  v("regionTimeout", regionTimeout);
}

void AdsBuildSettings::OnLoaded() {
  // Throws, so the first wrong field ends the check and is the one named in the log.
  auto bad = [this](const char* name, const char* form) {
    throw ContentError(assetPath + ": '" + name + "' is not " + form);
  };
  if (!AllOf(MediationSdkKey, 86, KeyChar)) bad("MediationSdkKey", "86 letters, digits, '-' or '_'");
  if (!AllOf(InterstitialAdUnitId, 16, LowerHex)) bad("InterstitialAdUnitId", "16 lowercase hexadecimal digits");
  if (!AllOf(RewardedAdUnitId, 16, LowerHex)) bad("RewardedAdUnitId", "16 lowercase hexadecimal digits");
  if (!IsValidUuid(HeaderBiddingAppId)) bad("HeaderBiddingAppId", "a UUID");
  if (!IsValidUuid(HeaderBiddingInterstitialSlotId)) bad("HeaderBiddingInterstitialSlotId", "a UUID");
  if (!IsValidUuid(HeaderBiddingRewardedSlotId)) bad("HeaderBiddingRewardedSlotId", "a UUID");
  if (!IsBannerUnit(ad_id_banner)) bad("ad_id_banner", "a banner unit id (ca-app-pub-<16 digits>/<10 digits>)");
  if (Network_Admob.size() != 4) bad("Network_Admob", "a list of four network names");
  if (regionEndpoint.rfind("https://", 0) != 0) bad("regionEndpoint", "an https:// address");
  // Written as a negated comparison so that a NaN is refused too.
  if (!(regionConnectTimeout > 0) || !(regionTimeout > 0)) bad("regionConnectTimeout/regionTimeout", "positive");
}

const AdsBuildSettings& AdsBuildSettings::Get() {
  auto& s = Current();
  if (!s) {
    try {
      s = Assets::Load<AdsBuildSettings>(kPath);
    } catch (const ContentError& e) {
      log::Error("Advertisement settings unusable, ads will not load: {}", e.what());
      // Cached like a good file, so the load is not tried again until Set(nullptr) clears it. This
      // object does not go through OnLoaded, whose checks its empty ids would fail.
      s = std::make_shared<AdsBuildSettings>();
      s->Network_Admob.assign(4, "");
    }
  }
  return *s;
}

void AdsBuildSettings::Set(std::shared_ptr<AdsBuildSettings> settings) { Current() = std::move(settings); }

QV_REGISTER_DATA_ASSET(AdsBuildSettings)

}  // namespace qv
