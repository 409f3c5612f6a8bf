/*
 * Sets the checker object's active state by whether "CMP" is stored, then marks loading done
 * before starting the ads, whatever comes of them.
 */
#include "monetisation/gdpr_script.h"

#include "monetisation/ads_manager_admob.h"
#include "platform/services/prefs.h"

namespace qv {

void GDPRScript::Awake() {
  loadCMP = !Prefs().HasKey("CMP");
  if (GameObject* checker = internetChecker.get()) {
    if (!loadCMP) checker->SetActive(true);
    else if (checker->activeSelf()) checker->SetActive(false);
  }
}

void GDPRScript::Start() {
  loadDone_ = true;
  AdsManagerAdmob::Instance()->InitAdmob();
}

QV_REGISTER_COMPONENT(GDPRScript)

}  // namespace qv
