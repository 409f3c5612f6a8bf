/*
 * Runs one coroutine per component start that decides at once whether this launch is a new
 * session, waits out the engagement time, then raises the record's count and reports it.
 */
#include "monetisation/session_counter.h"

#include "foundation/date_text.h"
#include "monetisation/app_event_tracker.h"
#include "platform/core/log.h"
#include "progress/user_data.h"

namespace qv {

QV_REGISTER_COMPONENT(SessionCounter)

void SessionCounter::Start() { StartRoutine(Count()); }

Routine SessionCounter::Count() {
  if (!UserData::IsLoaded()) UserData::Load();
  isSessionRecorded = false;
  bool newSession = true;
  if (const auto& rec = UserData::current) {
    // An empty or unreadable time counts as long ago.
    if (auto last = ParseDateTime(rec->tempData.lastActiveTime))
      if (auto then = FromLocal(*last)) {
        // With the default 1800, a gap of 1799 s keeps the old session and 1800 s starts a new
        // one; a saved time in the future gives a negative gap and keeps the old.
        const auto gap = std::chrono::duration_cast<std::chrono::seconds>(ClockNow() - *then);
        if (gap < std::chrono::seconds(duration)) newSession = false;
      }
  }
  co_await WaitForSecondsRealtime(minEngageDuration);
  if (!newSession) co_return;
  const auto& rec = UserData::current;
  if (!rec) {
    log::Warning("SessionCounter: no player record; the session is not counted");
    co_return;
  }
  isSessionRecorded = true;
  rec->session += 1;
  AppEventTracker::PushEventSessionMilestone();
  if (OnSessionRecorded) OnSessionRecorded(rec->session);
}

}  // namespace qv
