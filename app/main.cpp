// The game executable: a window where there is a display, a headless run otherwise.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build_info.h"
#include "foundation/localize.h"
#include "platform/audio.h"
#include "platform/content.h"
#include "platform/desktop_services.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/render_scene.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/remote_config.h"
#include "platform/window.h"
#include "tools/autoplay.h"

namespace {

std::atomic<bool> g_quitSignal{false};
void OnSignal(int) { g_quitSignal = true; }

struct Options {
  bool headless = false;
  bool window = false;
  int frames = -1;  // headless: frames to run; -1 = default
  std::string shot;
  std::string shots;
  std::string data;
  std::string content;
  std::string language;
  std::string remoteConfig;
  int width = 540, height = 960;
  int autoplay = 0;
  qv::NetworkOverride network = qv::NetworkOverride::None;
};

const char* kHelp =
    "Usage: quorvel [options]\n"
    "  --headless            run without a window (default when there is no display)\n"
    "  --window              open a window even if no display was detected\n"
    "  --frames N            headless: step N frames of 1/60 s, then quit (default 600)\n"
    "  --shot FILE           headless: write the last frame to FILE (PNG)\n"
    "  --shots DIR           automated play: write a screenshot per level into DIR\n"
    "  --autoplay N          automated play of N levels from the player's current level\n"
    "  --data DIR            user data folder (default $XDG_DATA_HOME/quorvel)\n"
    "  --content DIR         content folder (default: the source tree's content/)\n"
    "  --size WxH            window size in pixels (default 540x960)\n"
    "  --language NAME       pretend the device language is NAME (e.g. de, fr, zh)\n"
    "  --remote-config SRC   remote values from a JSON file or an https:// URL\n"
    "  --online, --offline   force network reachability\n"
    "  --version             print the version\n"
    "  --help                this text\n";

bool ParseInt(const char* s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!s[0] || *end) return false;
  out = static_cast<int>(v);
  return true;
}

// Returns -1 to go on, otherwise the exit status.
int Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--online") {
      o.network = qv::NetworkOverride::ForceOnline;
    } else if (a == "--offline") {
      o.network = qv::NetworkOverride::ForceOffline;
    } else if (a == "--frames" || a == "--autoplay") {
      const char* v = value("a number");
      int n = 0;
      if (!v || !ParseInt(v, n) || n < 0) {
        std::fprintf(stderr, "quorvel: %s needs a number of 0 or more\n", a.c_str());
        return 2;
      }
      (a == "--frames" ? o.frames : o.autoplay) = n;
    } else if (a == "--size") {
      const char* v = value("WxH");
      if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 90 || o.height < 160) {
        std::fprintf(stderr, "quorvel: --size needs WxH, at least 90x160\n");
        return 2;
      }
    } else if (a == "--shot" || a == "--shots" || a == "--data" || a == "--content" || a == "--language" ||
               a == "--remote-config") {
      const char* v = value("a value");
      if (!v) return 2;
      std::string& dst = a == "--shot" ? o.shot
                         : a == "--shots" ? o.shots
                         : a == "--data" ? o.data
                         : a == "--content" ? o.content
                         : a == "--language" ? o.language
                                              : o.remoteConfig;
      dst = v;
    } else {
      std::fprintf(stderr, "quorvel: unknown option '%s'\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
  return -1;
}

void SetUpServices(const Options& o) {
  if (!o.content.empty()) qv::Assets::SetRoot(o.content);
  qv::DesktopServiceOptions services;
  services.dataFolder = o.data;
  services.network = o.network;
  qv::InstallDesktopServices(services);
  if (!o.remoteConfig.empty()) qv::SetRemoteConfig(std::make_unique<qv::LocalRemoteConfig>(o.remoteConfig));
}

// The game scene, when the content has one.
void LoadGame(qv::Engine& engine) {
  if (!std::filesystem::exists(qv::Assets::FullPath("scenes/Game.json"))) {
    qv::log::Info("No game scene in {}; running an empty world", qv::Assets::Root());
    return;
  }
  engine.LoadScene("Game");
}

void Quit(qv::Engine& engine) {
  engine.NotifyQuit();
  qv::ShutdownDesktopServices();
}

int RunHeadless(qv::Engine& engine, const Options& o) {
  int status = 0;
  if (o.autoplay > 0) {
    qv::AutoplaySettings play;
    play.levels = o.autoplay;
    play.shotsDir = o.shots;
    if (qv::RunAutoplay(engine, play).failed > 0) status = 1;
  } else {
    const int frames = o.frames < 0 ? 600 : o.frames;
    for (int i = 0; i < frames && !g_quitSignal; ++i) engine.Step(1.0 / 60);
  }
  if (!o.shot.empty()) {
    auto& frame = qv::FrameRenderer::Get();
    if (!frame.frame()) frame.Render();
    std::filesystem::path shot(o.shot);
    if (shot.has_parent_path()) std::filesystem::create_directories(shot.parent_path());
    if (frame.frame() && qv::WritePng(o.shot, *frame.frame())) qv::log::Info("Wrote {}", o.shot);
    else status = 1;
  }
  Quit(engine);
  return status;
}

int RunWindow(qv::Engine& engine, qv::Window& window, const Options& o) {
  using Clock = std::chrono::steady_clock;
  auto& frame = qv::FrameRenderer::Get();
  qv::WindowEvents events;
  bool open = true;
  events.closed = [&] { open = false; };
  events.paused = [&](bool p) { engine.NotifyPause(p); };
  events.resized = [&](int, int) {};
  // Mouse and touch become the finger, mapped from the window onto the letterboxed frame.
  events.raw = [&](const void* e) { qv::HandleSdlInputEvent(e, window, frame.width(), frame.height()); };
  auto last = Clock::now();
  while (open && !g_quitSignal) {
    if (!window.Pump(events)) break;
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    engine.Step(std::min(dt, 0.1));
    if (frame.frame()) window.Present(frame.frame()->data(), frame.width(), frame.height());
    const double budget = 1.0 / std::max(1, engine.targetFrameRate);
    double spent = std::chrono::duration<double>(Clock::now() - now).count();
    if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
  }
  Quit(engine);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int status = Parse(argc, argv, o); status >= 0) return status;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  SetUpServices(o);
  if (!o.language.empty() && !qv::SetLanguageOverrideByName(o.language)) return 2;

  qv::Engine engine;
  engine.targetFrameRate = 60;
  // The frame is drawn at the window's size (portrait); headless runs use it too.
  qv::FrameRenderer::Get().SetSize(o.width, o.height);
  qv::FrameRenderer::Get().Install();
  qv::InputSystem input(engine);
  try {
    LoadGame(engine);
  } catch (const qv::ContentError& e) {
    qv::log::Error("Cannot start: {}", e.what());
    return 1;
  }

  // Automated play steps the engine with fixed frames and needs no window.
  bool wantWindow = !o.headless && o.autoplay == 0 && (o.window || qv::HasDisplay());
  if (wantWindow) {
    if (auto window = qv::CreateSdlWindow(o.width, o.height)) {
      if (auto device = qv::OpenSdlAudioDevice()) qv::Audio().UseDevice(std::move(device));
      return RunWindow(engine, *window, o);
    }
    qv::log::Warning("No window could be opened; running headless");
  }
  return RunHeadless(engine, o);
}
