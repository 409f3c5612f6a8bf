// The record's folder on IndexedDB (emscripten's IDBFS), the preferences that write it back on
// every flush, and the browser's answers to the device questions.
#include <emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "platform/web/browser.h"

namespace qv {
namespace {

bool g_persistent = false;
std::function<void(bool)> g_ready;
std::function<void()> g_lost;

// IndexedDB may be refused outright (some private modes throw from open) or fail the read-back.
EM_JS(void, qv_idb_mount, (const char* folder), {
  const path = UTF8ToString(folder);
  try {
    FS.mkdirTree(path);
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser gives the page no IndexedDB');
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    _qv_idb_ready(0, allocateUTF8(String(e && e.message || e)));
    return;
  }
  FS.syncfs(true, (err) => {
    if (err) {
      // The mount stays in memory: unmount so no write-back is tried against a refused store.
      try { FS.unmount(path); FS.mkdirTree(path); } catch (e) {}
    }
    _qv_idb_ready(err ? 0 : 1, err ? allocateUTF8(String(err && err.message || err)) : 0);
  });
});

EM_JS(void, qv_idb_sync, (), {
  if (Module.qvSyncing) { Module.qvSyncAgain = true; return; }
  Module.qvSyncing = true;
  const done = (err) => {
    Module.qvSyncing = false;
    if (err) _qv_idb_failed(allocateUTF8(String(err && err.message || err)));
    if (Module.qvSyncAgain) { Module.qvSyncAgain = false; _qv_idb_resync(); }
  };
  try { FS.syncfs(false, done); } catch (e) { done(e); }
});

EM_JS(char*, qv_browser_language, (), { return allocateUTF8(navigator.language || 'en'); });
EM_JS(int, qv_browser_memory_mb, (), { return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0; });
EM_JS(int, qv_browser_online, (), { return navigator.onLine === false ? 0 : 1; });

std::string TakeString(char* s) {
  std::string text = s ? s : "";
  free(s);
  return text;
}

// Writes the folder back to IndexedDB after every flush that wrote the file.
class IndexedDbPrefs : public FilePrefs {
 public:
  using FilePrefs::FilePrefs;
  bool Flush() override {
    const bool ok = FilePrefs::Flush();
    if (ok) SyncBrowserStorage();
    return ok;
  }
};

// Language and memory from the browser; the device id kept in the record's folder, which is
// IndexedDB, so it lasts as long as the record does.
class BrowserDevice : public DeviceServices {
 public:
  explicit BrowserDevice(const std::string& folder) : kept_(folder) {}
  bool IsNetworkReachable() override { return qv_browser_online() != 0; }
  std::string SystemLanguage() override { return LanguageFromLanguageTag(TakeString(qv_browser_language())); }
  int SystemMemoryMB() override { return qv_browser_memory_mb(); }
  std::string DeviceId() override { return kept_.DeviceId(); }
  std::string PackageId() override { return kept_.PackageId(); }
  std::string AppVersion() override { return kept_.AppVersion(); }

 private:
  DesktopDevice kept_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qv_idb_ready(int ok, char* error) {
  g_persistent = ok != 0;
  if (!g_persistent) log::Warning("The record is kept in memory only, IndexedDB is refused: {}", TakeString(error));
  if (auto ready = std::exchange(g_ready, nullptr)) ready(g_persistent);
}

extern "C" EMSCRIPTEN_KEEPALIVE void qv_idb_failed(char* error) {
  // Evicted or full: play goes on, the record stays in memory until a later write-back works.
  const std::string reason = TakeString(error);
  if (!g_persistent) return;
  log::Warning("The record could not be written to IndexedDB: {}", reason);
  g_persistent = false;
  if (g_lost) g_lost();
}

extern "C" EMSCRIPTEN_KEEPALIVE void qv_idb_resync() { qv_idb_sync(); }

void MountBrowserStorage(const std::string& folder, std::function<void(bool)> ready, std::function<void()> lost) {
  g_ready = std::move(ready);
  g_lost = std::move(lost);
  qv_idb_mount(folder.c_str());
}

bool BrowserStoragePersistent() { return g_persistent; }

void SyncBrowserStorage() { qv_idb_sync(); }

void InstallBrowserServices(const std::string& folder) {
  SetDataFolder(folder);
  PrefsSlot().Set(std::make_unique<IndexedDbPrefs>(folder));
  DeviceSlot().Set(std::make_unique<BrowserDevice>(folder));
  HttpSlot().Set(MakeFetchHttp());
  AnalyticsSlot().Set(std::make_unique<FileAnalytics>(folder));
  AttributionSlot().Set(std::make_unique<FileAttribution>(folder));
}

}  // namespace qv
