// The injector, and recording and replaying input streams frame by frame.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/input.h"
#include "platform/core/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/process_state.h"

namespace qv {
namespace {

// These words are the recording's file format, written by Write and matched by KindFromName, so
// changing one makes existing recordings unreadable.
const char* KindName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::Down: return "down";
    case InputEvent::Kind::Move: return "move";
    case InputEvent::Kind::Up: return "up";
    case InputEvent::Kind::Cancel: return "cancel";
    case InputEvent::Kind::Wheel: return "wheel";
  }
  return "?";
}

// Compares the text with KindName of each listed kind, which keeps the spellings in one place. A
// new kind must be added to this list too, or Parse refuses the lines that Write produces for it.
// An unknown word leaves `out` untouched.
bool KindFromName(const std::string& s, InputEvent::Kind& out) {
  for (auto k : {InputEvent::Kind::Down, InputEvent::Kind::Move, InputEvent::Kind::Up, InputEvent::Kind::Cancel,
                 InputEvent::Kind::Wheel})
    if (s == KindName(k)) {
      out = k;
      return true;
    }
  return false;
}

}  // namespace

namespace {
InputInjector::Route& InjectionRoute() {
  static InputInjector::Route route = [] {
    // The static's initializer runs once, so the reset hook is registered a single time, however
    // often the route is read or set.
    ProcessState::OnReset([] { InjectionRoute() = nullptr; });
    return InputInjector::Route();
  }();
  return route;
}
}  // namespace

void InputInjector::SetRoute(Route route) { InjectionRoute() = std::move(route); }

void InputInjector::Send(const InputEvent& e) {
  if (InjectionRoute()) InjectionRoute()(e);
  else input_.Queue(e);
}

// A path of n points takes n + 1 engine steps: three points give down, move, move and up, each
// followed by its own step. A single point is a tap of two steps, and an empty path neither queues
// nor steps.
void InputInjector::Stroke(Engine& engine, std::span<const Vec2> path, double frameTime, int finger) {
  if (path.empty()) return;
  Down(path.front(), finger);
  engine.Step(frameTime);
  for (size_t i = 1; i < path.size(); ++i) {
    Move(path[i], finger);
    engine.Step(frameTime);
  }
  Up(path.back(), finger);
  engine.Step(frameTime);
}

// ---- recorder ------------------------------------------------------------------------------

InputRecorder::InputRecorder(InputSystem& input) : input_(input) { input_.SetRecorder(this); }

// The input system holds a bare pointer to the recorder, so it has to outlive the recorder for
// this call to be valid.
InputRecorder::~InputRecorder() { input_.SetRecorder(nullptr); }

// The events are copied because a span owns nothing. A frame without events is stored as well, so
// frame times and positions in the recording stay aligned on replay.
void InputRecorder::OnFrame(double dt, std::span<const InputEvent> events) {
  frames_.push_back({dt, std::vector<InputEvent>(events.begin(), events.end())});
}

void InputRecorder::Write(std::ostream& out) const {
  for (const InputFrame& f : frames_) {
    nlohmann::ordered_json line;
    line["dt"] = f.dt;
    auto e = nlohmann::ordered_json::array();
    for (const InputEvent& ev : f.events) {
      // A brace list of plain values becomes a JSON array, for example ["down",0,10.0,20.0]. A
      // wheel event gets its two notch values appended, six elements in all.
      nlohmann::ordered_json one = {KindName(ev.kind), ev.finger, ev.position.x, ev.position.y};
      if (ev.kind == InputEvent::Kind::Wheel) {
        one.push_back(ev.scroll.x);
        one.push_back(ev.scroll.y);
      }
      e.push_back(std::move(one));
    }
    line["e"] = std::move(e);
    out << line.dump() << '\n';
  }
}

bool InputRecorder::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) Write(out);
  // Flushing before the test brings out write errors still hidden in the buffer, such as a full
  // disk. A failed open ends in the same branch.
  out.flush();
  if (!out) {
    log::Error("Input recording: cannot write '{}'", path);
    return false;
  }
  return true;
}

// ---- replayer ------------------------------------------------------------------------------

InputReplayer::InputReplayer(InputSystem& input, std::vector<InputFrame> frames)
    : input_(input), frames_(std::move(frames)) {
  input_.AddFeed(this);
}

InputReplayer::~InputReplayer() { input_.RemoveFeed(this); }

bool InputReplayer::Parse(std::istream& in, std::vector<InputFrame>& out, const std::string& sourceName) {
  // Frames collect here and reach `out` only after the last line has passed, so a failed parse
  // leaves the caller's vector as it was.
  std::vector<InputFrame> frames;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    // Counted before blank lines are skipped, so the logged number matches the line in the file.
    ++lineNo;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto bad = [&](const std::string& why) {
      log::Error("Input recording '{}', line {}: {}", sourceName, lineNo, why);
      return false;
    };
    nlohmann::json j;
    try {
      j = ParseJson<nlohmann::json>(text);
    } catch (const JsonParseError& e) {
      return bad(std::string("not a JSON object: ") + e.what());
    }
    if (!j.is_object()) return bad("not a JSON object");
    InputFrame f;
    // The order of the tests matters: get<double>() throws a type error on a non-number, and the
    // try block above does not cover it.
    if (!j.contains("dt") || !j["dt"].is_number() || !(j["dt"].get<double>() >= 0)) return bad("'dt' must be a number of 0 or more");
    f.dt = j["dt"].get<double>();
    // A line without "e" is accepted as a frame with no events.
    if (j.contains("e")) {
      if (!j["e"].is_array()) return bad("'e' must be an array");
      for (const auto& ev : j["e"]) {
        InputEvent e;
        // The size test comes first because indexing a const JSON array past its end is undefined.
        if (!ev.is_array() || ev.size() < 4 || !ev[0].is_string() || !ev[1].is_number_integer() || !ev[2].is_number() ||
            !ev[3].is_number())
          return bad("an event must be [kind, finger, x, y]");
        if (!KindFromName(ev[0].get<std::string>(), e.kind)) return bad("unknown event kind '" + ev[0].get<std::string>() + "'");
        // The length must match exactly: a "wheel" with four elements is refused, and so is a
        // "down" with six.
        const size_t size = e.kind == InputEvent::Kind::Wheel ? 6 : 4;
        if (ev.size() != size || (size == 6 && (!ev[4].is_number() || !ev[5].is_number())))
          return bad(size == 6 ? "a wheel event must be [\"wheel\", 0, x, y, across, up]" : "an event must be [kind, finger, x, y]");
        e.finger = ev[1].get<int>();
        e.position = Vec2(ev[2].get<float>(), ev[3].get<float>());
        if (size == 6) e.scroll = Vec2(ev[4].get<float>(), ev[5].get<float>());
        f.events.push_back(e);
      }
    }
    frames.push_back(std::move(f));
  }
  out = std::move(frames);
  return true;
}

bool InputReplayer::Load(const std::string& path, std::vector<InputFrame>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Error("Input recording: cannot read '{}'", path);
    return false;
  }
  return Parse(in, out, path);
}

// Reads the frame time but does not advance next_. That happens in Feed, which the input system
// calls during the step, so `engine` must be the one driving that system; with another, a loop on
// Step would never end.
bool InputReplayer::Step(Engine& engine) {
  if (Finished()) return false;
  engine.Step(frames_[next_].dt);
  return true;
}

// A frame without events still moves next_ on, which preserves the pauses of the recording. Once
// finished it queues nothing, so the replayer may stay attached.
void InputReplayer::Feed(InputSystem& input) {
  if (Finished()) return;
  for (const InputEvent& e : frames_[next_].events) input.Queue(e);
  ++next_;
}

}  // namespace qv
