/*
 * Maintains the shared IsLocationVietNam flag and a popup that follows the connection. Awake
 * settles the region from the device language or starts a lookup that ends in OnLookup; Start
 * launches a loop that tests the connection and picks its own next interval. When the connection
 * returns after the popup was shown, the region is checked again. Show, Close and Retry cooperate
 * through isShowPopup, canClose and isCanRetry, and their callbacks hold a Ref so that they do
 * nothing once the component is gone.
 */
#include "monetisation/internet_connection_manager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "monetisation/ads_manager_admob.h"
#include "monetisation/ads_settings.h"
#include "platform/services/device.h"
#include "platform/services/net.h"
#include "progress/user_data.h"

namespace qv {
namespace {

constexpr float kOnlineInterval = 25, kOfflineInterval = 1;
constexpr float kSlide = 0.35f;
constexpr float kHiddenOffset = 100;
constexpr size_t kMaxAnswerBytes = 64 * 1024;  // a country record is a few hundred bytes

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// Works on a lower-case copy, so the case of the scheme and host does not matter. Schemes other
// than https and http are refused.
bool InternetConnectionManager::IsAllowedEndpoint(const std::string& url) {
  const std::string u = Lower(url);
  if (u.rfind("https://", 0) == 0) return u.size() > 8;
  if (u.rfind("http://", 0) != 0) return false;
  std::string host = u.substr(7, u.find_first_of("/?#", 7) - 7);
  // Without this, "localhost:80@other" would be cut at the colon and pass as localhost, although
  // the host it names is other.
  if (auto at = host.rfind('@'); at != std::string::npos) return false;  // no credentials, no tricks
  // Has to come before the cut at the first colon, because this address contains colons itself. It
  // is 5 characters long, and only a port may follow.
  if (host.rfind("[::1]", 0) == 0) return host.size() == 5 || host[5] == ':';
  host = host.substr(0, host.find(':'));
  return host == "127.0.0.1" || host == "localhost";
}

void InternetConnectionManager::Awake() {
  CheckLocationVietnam();
  // Read before Show first moves the popup, since this is the place it slides back to. Without a
  // rectTransform it stays at zero.
  if (RectTransform* rt = rectTransform.get()) startAnchoredPosition = rt->anchoredPosition;
  hiddenAnchoredPosition = startAnchoredPosition + Vec2(0, kHiddenOffset);
}

void InternetConnectionManager::Start() {
  transform().localScale = Vec3(0, 0, 1);
  StartRoutine(CheckLoop());
}

Routine InternetConnectionManager::CheckLoop() {
  for (;;) {
    CheckInternetConnection();
    // The interval is read afresh on each turn, so the value the check has just set already
    // governs this wait.
    co_await WaitForSeconds(checkInternetInterval);
  }
}

void InternetConnectionManager::ReloadBanner() {
  if (AdsManagerAdmob* ads = AdsManagerAdmob::Existing()) ads->LoadBannerAdNoneDelay();
}

// A device language of exactly "vi" settles the matter without a request. If the lookup cannot be
// started, the flag keeps its earlier value.
void InternetConnectionManager::CheckLocationVietnam() {
  try {
    if (Device().SystemLanguage() == "vi") {
      IsLocationVietNam = true;
      ReloadBanner();
      return;
    }
    const AdsBuildSettings& s = AdsBuildSettings::Get();
    if (!IsAllowedEndpoint(s.regionEndpoint)) {
      log::Error("InternetConnectionManager: region endpoint '{}' refused (https only, plain http to this machine only)",
                 s.regionEndpoint);
      IsLocationVietNam = false;
      return;
    }
    HttpRequest request;
    request.url = s.regionEndpoint;
    request.connectTimeoutSeconds = s.regionConnectTimeout;
    request.timeoutSeconds = s.regionTimeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    ++lookups_;
    Ref<InternetConnectionManager> self(this);
    Http().Get(request, [self](const HttpResponse& r) {
      InternetConnectionManager* m = self.get();
      if (!m) return;
      m->OnLookup(static_cast<int>(r.result), r.error, r.body);
    });
  } catch (const std::exception& e) {
    log::Warning("InternetConnectionManager: region check not started: {}", e.what());
  }
}

// A failed request means not Vietnam and still reloads the banner; an empty body leaves the flag
// alone; an answer without a code clears it. Otherwise the code decides, and only a match reloads
// the banner.
void InternetConnectionManager::OnLookup(int result, const std::string& error, const std::string& body) {
  ++answered_;
  if (static_cast<HttpResponse::Result>(result) != HttpResponse::Result::Success) {
    log::Info("Region lookup failed: {}", error);
    IsLocationVietNam = false;
    ReloadBanner();
    return;
  }
  if (body.empty()) return;
  CountryData data;
  try {
    Json j = Json::parse(body);
    if (j.is_object()) {
      // The type is tested first because reading a non-string as a string would throw and lose the
      // other field as well.
      if (auto it = j.find("country"); it != j.end() && it->is_string()) data.country = it->get<std::string>();
      if (auto it = j.find("countryCode"); it != j.end() && it->is_string()) data.countryCode = it->get<std::string>();
    } else {
      log::Warning("Region lookup answered {} instead of an object; taken as no country", j.type_name());
    }
  } catch (const std::exception& e) {
    log::Warning("Region lookup answer is not JSON ({}); taken as no country", e.what());
  }
  // Answers that are not JSON or not an object also end here, since data is then still empty.
  if (data.countryCode.empty()) {
    IsLocationVietNam = false;
    return;
  }
  IsLocationVietNam = Lower(data.countryCode) == "vn";
  if (IsLocationVietNam) ReloadBanner();
}

void InternetConnectionManager::CheckInternetConnection() {
  // Without user data the player counts as level 1, and below level 2 being offline is treated
  // like being online, so no popup appears.
  const int level = UserData::current ? UserData::current->level : 1;
  if (Device().IsNetworkReachable() || level < 2) {
    if (isAlreadyCheck) {
      CheckLocationVietnam();
      isAlreadyCheck = false;
    }
    Close(false, false);
    checkInternetInterval = kOnlineInterval;
  } else {
    // isShowPopup turns true only when the fade-in ends. That takes 0.35 s, less than the 1 s to
    // the next offline check, so the popup is not started twice.
    if (!isShowPopup) {
      Show();
      isAlreadyCheck = true;
    }
    checkInternetInterval = kOfflineInterval;
  }
}

void InternetConnectionManager::Show() {
  log::Info("No internet connection: the popup slides in");
  if (GameObject* p = popup.get()) p->SetActive(true);
  transform().localScale = Vec3(1);
  // Close leaves the popup alone until the fade-in has finished and set this again.
  canClose = false;
  CanvasGroup* group = canvasGroup.get();
  if (group) group->alpha = 0;
  // Both fades are stopped, or an older one could go on changing alpha, and a fade-out could
  // switch the popup off when it ends.
  ShowTween.Kill();
  CloseTween.Kill();
  Ref<InternetConnectionManager> self(this);
  if (group) {
    ShowTween = UiTweens::Fade(*group, 1, kSlide).OnComplete([self] {
      if (InternetConnectionManager* m = self.get()) {
        m->canClose = true;
        m->isShowPopup = true;
        m->isCanRetry = true;
      }
    });
  } else {
    // With no canvas group there is no fade to wait for, so the state changes at once.
    canClose = isShowPopup = isCanRetry = true;
  }
  if (RectTransform* rt = rectTransform.get()) {
    rt->SetAnchoredPosition(hiddenAnchoredPosition);
    UiTweens::AnchorPos(*rt, startAnchoredPosition, kSlide).SetEase(Ease::OutQuad);
  }
}

void InternetConnectionManager::Close(bool isFast, bool isRetry) {
  if (canClose) {
    CanvasGroup* group = canvasGroup.get();
    ShowTween.Kill();
    CloseTween.Kill();
    Ref<InternetConnectionManager> self(this);
    auto done = [self, isRetry] {
      InternetConnectionManager* m = self.get();
      if (!m) return;
      if (GameObject* p = m->popup.get()) p->SetActive(false);
      // With a canvas group this runs after the fade-out, when isShowPopup is already false, so a
      // check that still finds no connection slides the popup in again.
      if (isRetry) {
        m->CheckInternetConnection();
        m->isCanRetry = false;
      }
    };
    if (group) {
      group->alpha = 1;
      CloseTween = UiTweens::Fade(*group, 0, kSlide).OnComplete(done);
    }
    if (RectTransform* rt = rectTransform.get()) {
      rt->SetAnchoredPosition(startAnchoredPosition);
      UiTweens::AnchorPos(*rt, hiddenAnchoredPosition, kSlide).SetEase(Ease::OutQuad);
    }
    if (!group) done();
  }
  isShowPopup = false;
}

void InternetConnectionManager::Retry() {
  if (isCanRetry) Close(true, true);
}

QV_REGISTER_COMPONENT(InternetConnectionManager)
QV_REGISTER_OPERATION(InternetConnectionManager, Retry)

}  // namespace qv
