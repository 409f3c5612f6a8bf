/*
 * Takes the game from its command line to an exit status. Options are parsed into one struct and
 * the folders they name are checked; a run then installs services, ads and the renderer, builds
 * the engine and loads the scene. After that a window loop on the wall clock or a headless run
 * steps that same engine, and a recorder or a replayer may be attached to its input. The order
 * matters: services come before the engine, the input system before the recorder, and the scene
 * before the code that looks up objects in it.
 */
#include "app/game_app.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "app/game_setup.h"
#include "build_info.h"
#include "foundation/localize.h"
#include "monetisation/house_ads/house_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_scene.h"
#include "platform/sdl/desktop.h"
#include "platform/services/net.h"
#include "platform/services/prefs.h"
#include "platform/services/remote_config.h"
#include "platform/services/window.h"
#include "tools/autoplay.h"
#include "tools/level_thumbnails.h"

namespace qv {
namespace {

// Frames are drawn at this size; a side past 8192 is no screen and cannot be allocated safely.
constexpr int kMinWidth = 90, kMinHeight = 160, kMaxSide = 8192;
// Upper bounds for --frames and --autoplay, quoted in their error message too. At 1/60 s a frame,
// 100,000,000 frames are about 19 days of game time.
constexpr int kMaxFrames = 100'000'000, kMaxAutoplay = 1'000'000;

// The defaults are written out here as plain text, so a change to GameOptions (540x960,
// SavedScreen.png) or to the 600 frames in RunHeadless has to be repeated by hand.
const char* kHelp =
    "Usage: quorvel [options]\n"
    "  --headless            run without a window (default when there is no display)\n"
    "  --window              open a window even if no display was detected\n"
    "  --frames N            headless: step N frames of 1/60 s, then quit (default 600)\n"
    "  --shot FILE           headless: write the last frame to FILE (PNG)\n"
    "  --shots DIR           automated play: write a screenshot per level into DIR\n"
    "  --autoplay N          automated play of N levels from the player's current level; the same\n"
    "                        options give the same frames and record (seeded draws, a calendar\n"
    "                        from a fixed day, network answers at fixed frames)\n"
    "  --record FILE         write every input event with its frame time to FILE at the end\n"
    "  --replay FILE         play a recording back with its frame times (headless or in the\n"
    "                        window); it ends with the same record and the same last frame\n"
    "  --memory              automated play: resident memory and texture bytes per level\n"
    "  --frame-times         automated play: the frames' median and p99 wall time at the end\n"
    "  --data DIR            user data folder (default $XDG_DATA_HOME/quorvel)\n"
    "  --content DIR         content folder (default: the one installed with the program)\n"
    "  --size WxH            window size in pixels (default 540x960)\n"
    "  --language NAME       pretend the device language is NAME (e.g. de, fr, zh)\n"
    "  --remote-config SRC   remote values from a JSON file or an https:// URL\n"
    "  --online, --offline   force network reachability\n"
    "  --ads-config FILE     house-ad network behaviour (fill, latency, failures, names,\n"
    "                        revenue, header bids) from a JSON file; see README\n"
    "  --no-ads              start with no ad network: every ad load fails\n"
    "  --fps                 show the frame rate in a corner\n"
    "  --no-simd             draw sprites with the scalar loop only, not AVX2 (benchmarks)\n"
    "  --authoring           level authors: the space key saves the camera's picture\n"
    "  --saved-screen FILE   where --authoring saves it (default SavedScreen.png)\n"
    "  --version             print the version\n"
    "  --help                this text\n";

// Whole strings only: "12x" or "4294967299" is refused rather than read as 12 or 3.
bool ParseInt(std::string_view s, int lo, int hi, int& out) {
  int v = 0;
  // from_chars stops at the first character that is no digit, so for "12x" end points at the x and
  // the test below fails. An empty string or an overflow comes back in ec. The caller's value is
  // written only after every test has passed, so a refused option leaves the default in place.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The house-ad network as the options ask; false (reported) when the file is unusable.
bool SetUpAds(const GameOptions& o) {
  // The defaults stand when no file is given; a file replaces the whole config.
  HouseAdConfig ads = HouseAdConfig::Defaults();
  if (!o.adsConfig.empty()) {
    try {
      ads = HouseAdConfig::FromFile(o.adsConfig);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quorvel: --ads-config %s\n", e.what());
      return false;
    }
  }
  // Set after the file has been read, so --no-ads wins over whatever the file says.
  ads.enabled = !o.noAds;
  InstallHouseAds(ads);
  return true;
}

bool ParseSize(std::string_view s, int& width, int& height) {
  // Splits at the first x: "540x960" gives 540 and 960, while "1x2x3" leaves "2x3" for the height,
  // which ParseInt refuses. Both sides must pass before either output is written.
  const auto x = s.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseInt(s.substr(0, x), kMinWidth, kMaxSide, w) ||
      !ParseInt(s.substr(x + 1), kMinHeight, kMaxSide, h))
    return false;
  width = w, height = h;
  return true;
}

// Folders and files the run needs, checked before anything plays: a shot that cannot be
// written is a failed run, better said at once than after the play.
int CheckGameOptions(const GameOptions& o) {
  namespace fs = std::filesystem;
  // An empty path counts as success: it means the option was not given, or that --shot names a
  // bare file such as "last.png" with no parent folder. A folder that already exists is no error
  // either.
  auto makeFolder = [](const fs::path& dir, const char* option) {
    std::error_code ec;
    if (dir.empty()) return true;
    fs::create_directories(dir, ec);
    if (!ec && fs::is_directory(dir, ec)) return true;
    std::fprintf(stderr, "quorvel: %s: cannot make the folder %s: %s\n", option, dir.string().c_str(),
                 ec ? ec.message().c_str() : "a file of that name is in the way");
    return false;
  };
  if (!makeFolder(o.shots, "--shots")) return 2;
  if (!o.shot.empty() && !makeFolder(fs::path(o.shot).parent_path(), "--shot")) return 2;
  std::error_code ec;
  // The content folder is only looked for, not made: a new empty one would hold no scene. The
  // error_code overload keeps a bad path from throwing.
  if (!o.content.empty() && !fs::is_directory(o.content, ec)) {
    std::fprintf(stderr, "quorvel: --content: %s is not a folder\n", o.content.c_str());
    return 2;
  }
  return -1;
}

// MakeRunRepeatable has to come last, since it wraps the HTTP client that the desktop services
// installed. Recording turns it on as well as replaying, so both runs draw from the same seeds and
// see the same clock.
void SetUpServices(const GameOptions& o) {
  if (!o.content.empty()) Assets::SetRoot(o.content);
  DesktopServiceOptions services;
  services.dataFolder = o.data;
  services.network = o.network;
  InstallDesktopServices(services);
  if (!o.remoteConfig.empty()) RemoteConfigSlot().Set(std::make_unique<LocalRemoteConfig>(o.remoteConfig));
  if (o.autoplay > 0 || !o.record.empty() || !o.replay.empty()) MakeRunRepeatable();
}

// The frame-rate label is authored hidden in the game scene.
void ShowFpsLabel(Engine& engine) {
  // Needs the scene, so it runs after LoadGame. In an empty world there is no Canvas, and the
  // option ends in a warning instead of failing the run.
  GameObject* canvas = engine.Find("Canvas");
  Transform* label = canvas ? canvas->transform().Find("FpsLabel") : nullptr;
  if (!label) {
    log::Warning("--fps: the game scene has no Canvas/FpsLabel");
    return;
  }
  label->gameObject()->SetActive(true);
}

// The engine is told first, while the desktop services are still up, so whatever answers the quit
// can still use them.
void Quit(Engine& engine) {
  engine.NotifyQuit();
  ShutdownDesktopServices();
}

// Calling an unset std::function throws, so a caller that passes no hook is taken as never asking
// to stop.
bool Stop(const WindowLoopHooks& hooks) { return hooks.stopRequested && hooks.stopRequested(); }

// The status of a run that ended: 1 with the reason when the game could not go on.
int EndStatus(const Engine& engine, int status) {
  if (engine.stopReason().empty()) return status;
  log::Error("{}", engine.stopReason());
  return 1;
}

// Picks one way to run: a replay goes before automated play, and plain frames are what is left.
// The picture is taken after the last step and before Quit. A failed level or an unwritten picture
// turns the status to 1 without cutting the run short.
int RunHeadless(Engine& engine, const GameOptions& o, const WindowLoopHooks& hooks, InputReplayer* replay) {
  int status = 0;
  if (replay) {
    // The step itself is the loop condition: it plays one recorded frame and turns false when
    // there is nothing more to play.
    while (!Stop(hooks) && replay->Step(engine)) {
    }
  } else if (o.autoplay > 0) {
    AutoplaySettings play;
    play.levels = o.autoplay;
    play.shotsDir = o.shots;
    play.stopRequested = hooks.stopRequested;
    play.memory = o.memory;
    play.frameTimes = o.frameTimes;
    if (RunAutoplay(engine, play).failed > 0) status = 1;
  } else {
    // -1 means --frames was not given, which makes 600 frames or ten seconds of game time. An
    // explicit 0 is kept and steps nothing.
    const int frames = o.frames < 0 ? 600 : o.frames;
    for (int i = 0; i < frames && !Stop(hooks) && engine.stopReason().empty() && !engine.quitRequested(); ++i)
      engine.Step(1.0 / 60);
  }
  if (!o.shot.empty()) {
    auto& frame = FrameRenderer::Get();
    // After --frames 0 there may be no picture yet, so one is drawn here. If there is still none,
    // or the file cannot be written, the run fails.
    if (!frame.frame()) frame.Render();
    if (frame.frame() && WritePng(o.shot, *frame.frame())) log::Info("Wrote {}", o.shot);
    else status = 1;
  }
  Quit(engine);
  return EndStatus(engine, status);
}

// --record and --replay: the recorder writes its file when the run ends, however it ends.
struct Session {
  // Null unless the option was given. Both may be set, which records a replay again as it plays.
  std::unique_ptr<InputRecorder> recorder;
  std::unique_ptr<InputReplayer> replayer;
  std::string recordPath;
  // False only when --replay was given and its file could not be loaded; replayer is then null and
  // RunGame leaves with status 2.
  bool ok = true;
  Session(InputSystem& input, const GameOptions& o) : recordPath(o.record) {
    if (!o.record.empty()) recorder = std::make_unique<InputRecorder>(input);
    if (!o.replay.empty()) {
      std::vector<InputFrame> frames;
      ok = InputReplayer::Load(o.replay, frames);
      if (ok) replayer = std::make_unique<InputReplayer>(input, std::move(frames));
    }
  }
  // Saving in the destructor covers every return from RunGame after the session is built,
  // including a scene that fails to load. The recorder refers to the input system, so a Session
  // must be destroyed before it.
  ~Session() {
    if (recorder && recorder->Save(recordPath)) log::Info("Wrote the session recording {}", recordPath);
  }
};

// Each turn reads the platform events, steps the engine once, shows the frame and sleeps off the
// rest of the frame's time. The event handlers change open and paused, which are locals of this
// function, so events must not be pumped after it returns.
int RunWindow(Engine& engine, Window& window, const WindowLoopHooks& hooks, InputReplayer* replay) {
  using Clock = std::chrono::steady_clock;
  auto& frame = FrameRenderer::Get();
  WindowEvents events;
  bool open = true;
  bool paused = false;
  events.closed = [&] { open = false; };
  events.paused = [&](bool p) {
    paused = p;
    Audio().device().SetPaused(p);
    engine.NotifyPause(p);
  };
  // The frame keeps the size RunGame gave the renderer, so a resize changes nothing here.
  events.resized = [&](int, int) {};
  auto last = Clock::now();
  while (open && !Stop(hooks) && engine.stopReason().empty() && !engine.quitRequested()) {
    if (hooks.beforeFrame) hooks.beforeFrame(engine, window);
    // The closed handler runs inside Pump, so open is tested again at once; otherwise one more
    // frame would be stepped after the window was closed.
    if (!window.Pump(events) || !open) break;
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    // Moved on even while paused. The first frame after a long pause then measures about the 30 ms
    // of the last sleep, not the whole pause.
    last = now;
    if (paused) {
      // Out of focus or minimised: the game stands still, as a phone's paused app does.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      continue;
    }
    if (replay) {
      if (!replay->Step(engine)) break;  // the recording's own frame time
    } else {
      // A stall is cut to 0.1 s: after two seconds of hanging the game moves on by a tenth of a
      // second, not by one huge step.
      engine.Step(hooks.fixedFrameTime > 0 ? hooks.fixedFrameTime : std::min(dt, 0.1));
    }
    if (frame.frame()) window.Present(frame.frame()->data(), frame.width(), frame.height());
    if (hooks.fixedFrameTime > 0) continue;
    // At 60 frames a second the budget is 16.7 ms, so a frame that took 5 ms sleeps about 11.7 ms.
    // The max keeps a target of 0 from dividing by zero.
    const double budget = 1.0 / std::max(1, engine.targetFrameRate);
    const double spent = std::chrono::duration<double>(Clock::now() - now).count();
    if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
  }
  Quit(engine);
  return EndStatus(engine, 0);
}

}  // namespace

// Reads left to right, so a repeated option keeps its last value. --help and --version return at
// once and later arguments are not looked at. The folder checks wait until the whole line has
// parsed, so a mistyped option creates no folders.
int ParseGameOptions(int argc, char** argv, GameOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i on to the value, so the loop does not read it as an option. Null means the line
    // ended and the message has been printed.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quorvel: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--version") {
      std::printf("quorvel %s\n", QUORVEL_VERSION);
      return 0;
    } else if (a == "--help" || a == "-h") {
      std::printf("%s", kHelp);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--memory") {
      o.memory = true;
    } else if (a == "--frame-times") {
      o.frameTimes = true;
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--fps") {
      o.fps = true;
    } else if (a == "--authoring") {
      o.authoring = true;
    } else if (a == "--online") {
      o.network = NetworkOverride::ForceOnline;
    } else if (a == "--offline") {
      o.network = NetworkOverride::ForceOffline;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--no-simd") {
      o.noSimd = true;
    } else if (a == "--frames" || a == "--autoplay") {
      const int hi = a == "--frames" ? kMaxFrames : kMaxAutoplay;
      const char* v = value("a number");
      if (!v || !ParseInt(v, 0, hi, a == "--frames" ? o.frames : o.autoplay)) {
        std::fprintf(stderr, "quorvel: %s needs a whole number from 0 to %d\n", a.c_str(), hi);
        return 2;
      }
    } else if (a == "--size") {
      const char* v = value("WxH");
      if (!v || !ParseSize(v, o.width, o.height)) {
        std::fprintf(stderr, "quorvel: --size needs WxH, from %dx%d to %dx%d\n", kMinWidth, kMinHeight, kMaxSide, kMaxSide);
        return 2;
      }
    } else if (a == "--record" || a == "--replay") {
      const char* v = value("a file");
      if (!v) return 2;
      (a == "--record" ? o.record : o.replay) = v;
    } else if (a == "--shot" || a == "--shots" || a == "--data" || a == "--content" || a == "--language" ||
               a == "--remote-config" || a == "--ads-config" || a == "--saved-screen") {
      const char* v = value("a value");
      if (!v) return 2;
      // An empty string in GameOptions means "not given", so an empty value would quietly switch
      // the option off.
      if (!*v) {
        std::fprintf(stderr, "quorvel: %s needs a value that is not empty\n", a.c_str());
        return 2;
      }
      // The last branch catches whatever is left. An option added to the condition above without
      // its own line here would end up in remoteConfig.
      std::string& dst = a == "--shot"      ? o.shot
                         : a == "--shots"   ? o.shots
                         : a == "--data"    ? o.data
                         : a == "--content" ? o.content
                         : a == "--language" ? o.language
                         : a == "--ads-config" ? o.adsConfig
                         : a == "--saved-screen" ? o.savedScreen
                                             : o.remoteConfig;
      dst = v;
    } else {
      std::fprintf(stderr, "quorvel: unknown option '%s'\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
  return CheckGameOptions(o);
}

// The locals are destroyed in reverse: the session saves its recording first, then the input
// system goes, then the engine it was built on. Keep them declared in this order.
int RunGame(const GameOptions& o, const WindowLoopHooks& hooks) {
  SetUpServices(o);
  if (!SetUpAds(o)) return 2;
  // An unknown name was already reported; the device's language is used, as the message says.
  if (!o.language.empty()) SetLanguageOverrideByName(o.language);
  raster::SetVectorPaths(!o.noSimd);

  Engine engine;
  engine.targetFrameRate = 60;
  // The frame is drawn at the window's size (portrait); headless runs use it too.
  FrameRenderer::Get().SetSize(o.width, o.height);
  FrameRenderer::Get().Install();
  InputSystem input(engine);
  Session session(input, o);
  if (!session.ok) return 2;
  try {
    LoadGame(engine);
    if (o.fps) ShowFpsLabel(engine);
    if (o.authoring) engine.CreateGameObject("SaveRenderTexture")->AddComponent<SaveRenderTexture>()->path = o.savedScreen;
  } catch (const std::exception& e) {
    // ContentError names the file, object and field; anything else from a loader is bad content too.
    log::Error("Cannot start: {}", e.what());
    return 1;
  }

  // Automated play steps the engine with fixed frames and needs no window.
  const bool wantWindow = !o.headless && o.autoplay == 0 && (o.window || HasDisplay());
  // --headless beats --window, and any automated play rules a window out. Without either flag a
  // detected display decides.
  if (wantWindow) {
    // A null window is no failure: the run drops through to the headless path below, where
    // --frames and --shot apply again.
    if (auto window = CreateSdlWindow(o.width, o.height)) {
      // Without a sound device the game keeps the audio device it already had and plays on.
      if (auto device = OpenSdlAudioDevice()) Audio().UseDevice(std::move(device));
      return RunWindow(engine, *window, hooks, session.replayer.get());
    }
    log::Warning("No window could be opened; running headless");
  }
  return RunHeadless(engine, o, hooks, session.replayer.get());
}

}  // namespace qv
