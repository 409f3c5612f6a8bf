// The game in a browser page: the record's folder comes back from IndexedDB first, then the
// game scene loads and the browser's frame callback steps it; level subscenes are fetched from
// the server when first needed (the manifest web.sh writes). The address can ask for
// automated play (?autoplay=N, through touches posted on the canvas), N fixed frames and a
// still picture (?frames=N, the browser tests' screenshot), a language (?lang=de), and sprites
// drawn by the scalar loop instead of WebAssembly SIMD (?simd=0, the benchmark's baseline).
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/game_setup.h"
#include "level/game_controller.h"
#include "foundation/localize.h"
#include "monetisation/house_ads/house_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/core/content_source.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_scene.h"
#include "platform/services/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/web/browser.h"
#include "progress/user_data.h"
#include "tools/autoplay.h"

namespace qv {
namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kLevelPacks = "level_packs.json";
constexpr int kWidth = 540, kHeight = 960;

struct Page {
  Engine engine;
  std::unique_ptr<InputSystem> input;
  std::unique_ptr<Window> window;
  bool hidden = false;
  int autoplay = 0;
  AutoplaySettings play;
  std::unique_ptr<AutoplayRun> run;  // ?autoplay, across browser frames while level files arrive
  bool inPlaySaid = false;
  int frames = 0;  // ?frames=N: N fixed frames at once, then the frame and its text boxes
  bool still = false;  // the picture of ?frames stays as it was taken
};

void Present(Page& page) {
  auto& frame = FrameRenderer::Get();
  if (frame.frame()) page.window->Present(frame.frame()->data(), frame.width(), frame.height());
}

// Hidden or closed: the game stands still and the record is written before the handler returns.
void OnVisibility(Page& page, bool hidden) {
  if (hidden == page.hidden) {
    if (hidden) Prefs().Flush();
    return;
  }
  page.hidden = hidden;
  Audio().device().SetPaused(hidden);
  page.engine.NotifyPause(hidden);
  if (hidden) Prefs().Flush();
}

// Where text is drawn in the frame, one line a box: the browser tests allow the page's text
// (stb_truetype) to differ from the desktop's inside these and nowhere else.
void PrintTextBoxes() {
  for (Text* text : FindObjectsOfType<Text>()) {
    const RectTransform* rt = text->GetComponent<RectTransform>();
    if (!rt || text->text.empty()) continue;
    const Rect r = rt->ScreenRect();
    std::printf("text box: %.0f %.0f %.0f %.0f\n", r.x, r.y, r.width, r.height);
  }
  std::fflush(stdout);
}

// The fixed frames of ?frames start once the first level's files are in, as from the
// desktop's disk (asked again after a failed fetch).
bool FirstLevelHere() {
  GameController* gc = GameController::Current();
  if (!gc || !UserData::current) return true;
  const std::string file = gc->LevelContentFile(UserData::current->level);
  Contents().Request(file);
  return Contents().Status(file).state == ContentFetch::State::Ready;
}

// Once, when the first level is up (the browser tests wait for it after a reload).
void SayLevelInPlay(Page& page) {
  if (page.inPlaySaid || !LevelReadyForPlay() || !UserData::current) return;
  page.inPlaySaid = true;
  std::printf("level in play: %d\n", UserData::current->level);
  std::fflush(stdout);
}

void Frame(Page& page, double seconds) {
  if (page.hidden || page.still || !page.engine.stopReason().empty()) return;
  if (page.frames > 0) {
    if (!FirstLevelHere()) return;
    for (int i = std::exchange(page.frames, 0); i > 0; --i) page.engine.Step(1.0 / 60);
    Present(page);
    PrintTextBoxes();
    std::printf("frames: done\n");
    std::fflush(stdout);
    page.still = true;
    return;
  }
  if (page.autoplay > 0) {
    // Automated play steps the engine itself with fixed frames, in this browser frame, and
    // hands the page back only while a level's files are on their way.
    page.play.levels = std::exchange(page.autoplay, 0);
    page.play.frameTimes = true;
    page.run = std::make_unique<AutoplayRun>(page.engine, page.play);
  }
  if (page.run) {
    if (!page.run->Advance()) {
      page.run.reset();
      Prefs().Flush();
      std::printf("autoplay: done\n");
      std::fflush(stdout);
    }
  } else {
    page.engine.Step(std::min(seconds, 0.1));
    SayLevelInPlay(page);
  }
  Present(page);
}

// Once, under the game: refused at the start, or lost later (the store evicted or full).
void SayRecordInMemory() {
  static bool said = false;
  if (std::exchange(said, true)) return;
  const LocalizeManager* texts = LocalizeManager::Existing();
  auto notice = texts ? texts->GetText("web_record_in_memory") : std::nullopt;
  ShowPageNotice(notice.value_or("This browser refuses storage: your progress is kept for this visit only."));
}

void Start(bool persistent) {
  InstallBrowserServices(kDataFolder);
  InstallHouseAds(HouseAdConfig::Defaults());
  auto* page = new Page();  // lives as long as the page
  page->autoplay = std::max(0, std::atoi(PageParameter("autoplay").c_str()));
  page->frames = std::max(0, std::atoi(PageParameter("frames").c_str()));
  if (page->autoplay > 0 || page->frames > 0) {
    MakeRunRepeatable();
    InputInjector::SetRoute(PostTouchOnCanvas);
  }
  if (const std::string lang = PageParameter("lang"); !lang.empty()) SetLanguageOverrideByName(lang);
  raster::SetVectorPaths(PageParameter("simd") != "0");
  page->engine.targetFrameRate = 60;
  FrameRenderer::Get().SetSize(kWidth, kHeight);
  FrameRenderer::Get().Install();
  page->input = std::make_unique<InputSystem>(page->engine);
  page->window = CreateCanvasWindow(kWidth, kHeight);
  if (auto device = OpenWebAudioDevice()) Audio().UseDevice(std::move(device));
  try {
    ContentSourceSlot().Set(MakeFetchedContent(kLevelPacks));
    LoadGame(page->engine);
  } catch (const std::exception& e) {
    log::Error("Cannot start: {}", e.what());
    ShowPageNotice(std::string("Cannot start: ") + e.what());
    return;
  }
  if (!persistent) SayRecordInMemory();
  std::printf("record: level %d\n", UserData::current ? UserData::current->level : 0);
  std::fflush(stdout);
  OnPageVisibility([page](bool hidden) { OnVisibility(*page, hidden); });
  RunBrowserLoop([page](double seconds) { Frame(*page, seconds); });
}

}  // namespace
}  // namespace qv

int main() {
  qv::MountBrowserStorage(qv::kDataFolder, qv::Start, qv::SayRecordInMemory);
  return 0;
}
