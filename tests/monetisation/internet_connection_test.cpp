// The no-connection popup: offline past level 1 it slides in, checks every second, closes when
// the connection returns, and retry closes it and checks again when the close has finished.
#include <gtest/gtest.h>

#include "monetisation/cmp_flow.h"
#include "monetisation/internet_connection_manager.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/device.h"
#include "platform/services/net.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

class InternetConnectionTest : public qv::test::ProcessFixture {
 public:
  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    // Unloading first makes Load read the empty store just installed instead of keeping a previous
    // test's player.
    UserData::Unload();
    UserData::Load();
    device = &DeviceSlot().Install<FakeDevice>();
    http = &HttpSlot().Install<FakeHttp>();
    GameObject* root = engine.CreateGameObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    checker = engine.CreateGameObject("InternetChecker", &root->transform());
    // Holds Awake back until the manager's popup, rectangle and group are all set.
    engine.SuspendAwake();
    checker->AddComponent<RectTransform>();
    auto* group = checker->AddComponent<CanvasGroup>();
    popup = engine.CreateGameObject("Popup", &checker->transform());
    popup->AddComponent<RectTransform>();
    popup->SetActive(false);
    GameObject* panel = engine.CreateGameObject("Panel", &popup->transform());
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchoredPosition = Vec2(0, -470);
    icm = checker->AddComponent<InternetConnectionManager>();
    icm->popup = popup;
    icm->rectTransform = rect;
    icm->canvasGroup = group;
    engine.ResumeAwake(checker);
  }
  void TearDown() override {
    // The region flag is static and would carry over into later tests.
    InternetConnectionManager::IsLocationVietNam = false;
    UserData::Unload();
    HttpSlot().Set(nullptr);
    DeviceSlot().Set(nullptr);
    PrefsSlot().Set(nullptr);
  }
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine.Step(1.0 / 60);
  }

  Engine engine;
  FakeDevice* device = nullptr;
  FakeHttp* http = nullptr;
  GameObject* checker = nullptr;
  GameObject* popup = nullptr;
  InternetConnectionManager* icm = nullptr;
};

TEST_F(InternetConnectionTest, ALevelOnePlayerNeverSeesThePopupEvenOffline) {
  device->reachable = false;
  // Sixty seconds cover two of the 25-second checks as well as the first.
  Step(60);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(icm->checkInternetInterval, 25);
  EXPECT_EQ(checker->transform().localScale.x, 0) << "shrunk until first shown";
}

TEST_F(InternetConnectionTest, OfflinePastLevelOneSlidesInAndTheConnectionClosesIt) {
  UserData::current->level = 2;
  device->reachable = false;
  engine.Step(1.0 / 60);
  EXPECT_TRUE(popup->activeSelf());
  // Hidden means 100 units above the resting place.
  EXPECT_EQ(icm->hiddenAnchoredPosition, icm->startAnchoredPosition + Vec2(0, 100));
  // After one frame the panel has covered less than 10 of those 100 units.
  EXPECT_GT(icm->rectTransform->anchoredPosition.y, icm->startAnchoredPosition.y + 90) << "it starts above";
  Step(0.4);
  EXPECT_TRUE(icm->isShowPopup);
  EXPECT_TRUE(icm->canClose);
  EXPECT_NEAR(icm->rectTransform->anchoredPosition.y, icm->startAnchoredPosition.y, 0.01);
  // While the popup is up the check runs every second instead of every 25, so a returning
  // connection is noticed soon.
  EXPECT_EQ(icm->checkInternetInterval, 1);
  const int lookups = icm->lookups();
  device->reachable = true;
  // Leaves up to a second for the next check and the rest for the fade.
  Step(1.5);
  EXPECT_FALSE(icm->isShowPopup);
  EXPECT_FALSE(popup->activeSelf()) << "the close fades out and deactivates the popup";
  EXPECT_EQ(icm->lookups(), lookups + 1) << "back online after the popup, the region is asked again";
  EXPECT_EQ(icm->checkInternetInterval, 25);
}

TEST_F(InternetConnectionTest, RetryClosesThenChecksAndStillOfflineSlidesInAgain) {
  UserData::current->level = 5;
  device->reachable = false;
  // Just after a check of the once-a-second loop, so the next one comes after the retries.
  Step(1.05);
  ASSERT_TRUE(icm->isShowPopup);
  icm->Retry();
  // The flag drops as soon as the close begins, while the popup object stays active until the fade
  // ends.
  EXPECT_FALSE(icm->isShowPopup);
  Step(0.2);
  icm->Retry();  // pressed again while closing: the close restarts
  // The restart puts the fade back to full opacity rather than going on from where it was.
  EXPECT_EQ(icm->canvasGroup->alpha, 1);
  // Half a second after the first press, but just 0.3 s into the restarted close.
  Step(0.3);
  EXPECT_TRUE(popup->activeSelf()) << "the restarted close is still running";
  Step(0.1);
  EXPECT_FALSE(icm->isCanRetry) << "no retry until the popup is shown again";
  // The close ends within this time, its check finds the device still offline, and the popup
  // slides in again. The one-second loop is not due yet, so the retry must have done it.
  Step(0.4);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(icm->isShowPopup);
  EXPECT_TRUE(icm->isCanRetry);
}

TEST(CMPFlowTest, AsksTheConsentServiceOnceOnCreation) {
  Engine engine;
  auto& mediation = AdMediationSlot().Install<FakeAdMediation>();
  engine.CreateGameObject("CMP")->AddComponent<CMPFlow>();
  // No frame has been stepped yet, so the request comes from creating the component.
  EXPECT_EQ(mediation.consent.requests, 1);
  mediation.consent.Complete(std::string("consent service unavailable"));  // an error changes nothing
  engine.Step(1.0 / 60);
  EXPECT_EQ(mediation.consent.requests, 1);
  AdMediationSlot().Set(nullptr);
}

}  // namespace
}  // namespace qv
