/*
 * Plays authored keyframe states on a hierarchy of objects. OnLoaded checks a controller and
 * throws on bad content; playback relies on this and does not test again for empty tracks or zero
 * lengths. Each frame Update calls Evaluate, which for each layer takes at most one transition,
 * advances the time and has Apply write the tracks. Property setters sit in one shared table and
 * must be registered before a controller that uses them loads.
 */
#include "platform/render/animation.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

std::map<std::string, AnimPropertySetter>& Setters() {
  static std::map<std::string, AnimPropertySetter> s;
  return s;
}

// Missing numbers read as 0, so a scale key with the single value 2 gives (2, 0, 0).
float Num(const AnimKey& k, size_t i) { return i < k.value.size() ? k.value[i] : 0.0f; }

Vec3 Lerp3(const AnimKey& a, const AnimKey& b, float t) {
  Vec3 va(Num(a, 0), Num(a, 1), Num(a, 2)), vb(Num(b, 0), Num(b, 1), Num(b, 2));
  return va + (vb - va) * t;
}

// The two keys around time `t` and the blend between them.
void Bracket(const AnimTrack& tr, float t, const AnimKey*& a, const AnimKey*& b, float& f) {
  // Needs at least one key and ascending times. Outside the keys both pointers name the nearest
  // end key and f is 0. With keys at 1 and 3, t = 1.5 gives f = 0.25.
  const auto& k = tr.keys;
  a = b = &k.front();
  f = 0;
  if (t <= k.front().time) return;
  if (t >= k.back().time) {
    a = b = &k.back();
    return;
  }
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    if (t >= k[i].time && t < k[i + 1].time) {
      a = &k[i];
      b = &k[i + 1];
      float span = k[i + 1].time - k[i].time;
      f = span > 0 ? (t - k[i].time) / span : 1.0f;
      return;
    }
  }
}

}  // namespace

void RegisterAnimProperty(const std::string& property, AnimPropertySetter setter) { Setters()[property] = setter; }

// The result points into states, and LayerState keeps such pointers, so the vector must not change
// while an animator plays it.
const AnimState* AnimLayer::Find(const std::string& state) const {
  for (auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

void AnimatorController::OnLoaded() {
  for (auto& l : layers) {
    if (!l.defaultState.empty() && !l.Find(l.defaultState))
      throw ContentError(assetPath + ": layer '" + l.name + "': unknown default state '" + l.defaultState + "'");
    for (auto& t : l.transitions) {
      if (t.from != "Any" && !l.Find(t.from))
        throw ContentError(assetPath + ": transition from unknown state '" + t.from + "'");
      if (!l.Find(t.to)) throw ContentError(assetPath + ": transition to unknown state '" + t.to + "'");
    }
    for (auto& s : l.states) {
      // Negated so that NaN is refused too; NormalizedTime and the looping fmod divide by this
      // length.
      if (!(s.length > 0)) throw ContentError(assetPath + ": state '" + s.name + "' needs a length above 0");
      for (auto& tr : s.tracks) {
        if (tr.keys.empty()) throw ContentError(assetPath + ": state '" + s.name + "' has a track without keys");
        // Keep this list in step with the property branches in Apply.
        static const char* kBuiltIn[] = {"position", "rotation", "scale", "active"};
        bool known = std::find(std::begin(kBuiltIn), std::end(kBuiltIn), tr.property) != std::end(kBuiltIn);
        if (!known && !Setters().count(tr.property))
          throw ContentError(assetPath + ": state '" + s.name + "': unknown property '" + tr.property + "'");
      }
    }
  }
}

void Animator::EnsureLayers() {
  // The work is done on the first call with a controller; later calls return because the counts
  // match. emplace keeps existing entries, so a value set before the controller was there beats
  // the default.
  if (!controller || layers_.size() == controller->layers.size()) return;
  layers_.assign(controller->layers.size(), {});
  for (size_t i = 0; i < layers_.size(); ++i) {
    auto& l = controller->layers[i];
    layers_[i].state = l.defaultState.empty() ? (l.states.empty() ? nullptr : &l.states.front()) : l.Find(l.defaultState);
  }
  for (auto& p : controller->parameters) {
    if (p.kind == "trigger") triggers_.emplace(p.name, false);
    else bools_.emplace(p.name, p.defaultValue);
  }
}

void Animator::Awake() {
  EnsureLayers();
  Sample();
}

void Animator::SetBool(const std::string& name, bool value) {
  EnsureLayers();
  bools_[name] = value;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
void Animator::SetTrigger(const std::string& name) {
  EnsureLayers();
  // Stays set across frames until a transition uses it or ResetTrigger clears it.
  triggers_[name] = true;
}
void Animator::ResetTrigger(const std::string& name) { triggers_[name] = false; }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  EnsureLayers();
  if (!controller) return;
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
    if (const AnimState* s = controller->layers[i].Find(state)) {
      layers_[i].state = s;
      // 0.5 in a 3 second state gives 1.5. The pose itself changes at the next Evaluate or Sample.
      layers_[i].time = std::clamp(normalizedTime, 0.0f, 1.0f) * s->length;
      return;
    }
  }
  log::Warning("Animator on '{}': no state '{}'", name(), state);
}

std::string Animator::CurrentState(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size() || !layers_[layer].state) return "";
  return layers_[layer].state->name;
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size() || !layers_[layer].state) return 0;
  return layers_[layer].time / layers_[layer].state->length;
}

void Animator::Update() { Evaluate(Time::deltaTime()); }

void Animator::Sample() {
  for (auto& ls : layers_)
    if (ls.state) Apply(ls);
}

void Animator::Evaluate(float dt) {
  EnsureLayers();
  if (!controller) return;
  for (size_t i = 0; i < layers_.size(); ++i) {
    auto& ls = layers_[i];
    auto& layer = controller->layers[i];
    // Transitions first, so a parameter set this frame shows this frame.
    for (auto& t : layer.transitions) {
      if (t.from != "Any" && (!ls.state || ls.state->name != t.from)) continue;
      // Without this, an Any transition whose condition stays true would restart its target every
      // frame.
      if (t.from == "Any" && ls.state && ls.state->name == t.to) continue;
      // A state that does not loop stops at exactly its length below, which is what this test
      // waits for.
      if (t.hasExitTime && ls.state && ls.time < ls.state->length) continue;
      bool pass = true;
      for (auto& c : t.conditions) {
        if (auto tr = triggers_.find(c.parameter); tr != triggers_.end()) pass = pass && tr->second;
        else pass = pass && GetBool(c.parameter) == c.value;
      }
      if (!pass) continue;
      // Triggers are spent only when the whole transition passes; one held back by another
      // condition stays set. Layers later in the list no longer see a spent trigger.
      for (auto& c : t.conditions)
        if (auto tr = triggers_.find(c.parameter); tr != triggers_.end()) tr->second = false;
      ls.state = layer.Find(t.to);
      ls.time = 0;
      dt = 0;  // the new state starts from its first key
      break;
    }
    if (!ls.state) continue;
    ls.time += dt * speed * ls.state->speed;
    if (ls.state->loop) ls.time = std::fmod(ls.time, ls.state->length);
    else ls.time = std::min(ls.time, ls.state->length);
    Apply(ls);
  }
}

void Animator::Apply(const LayerState& ls) {
  for (auto& tr : ls.state->tracks) {
    Transform* t = tr.path.empty() ? &transform() : transform().Find(tr.path);
    // The path is looked up on each call, so a track without a match is skipped until such a
    // descendant exists.
    if (!t) continue;
    const AnimKey *a, *b;
    float f;
    Bracket(tr, ls.time, a, b, f);
    if (tr.step) f = 0;
    GameObject& go = *t->gameObject();
    // Layers are applied in order, so on a shared property the last one wins. The active property
    // reads key a alone, so it switches at keys and is not blended.
    if (tr.property == "position") t->localPosition = Lerp3(*a, *b, f);
    else if (tr.property == "rotation") t->localEulerAngles = Lerp3(*a, *b, f);
    else if (tr.property == "scale") t->localScale = Lerp3(*a, *b, f);
    else if (tr.property == "active") go.SetActive(Num(*a, 0) > 0.5f);
    else if (auto s = Setters().find(tr.property); s != Setters().end()) s->second(go, *a, *b, f, tr.step);
  }
}

QV_REGISTER_COMPONENT(Animator)
QV_REGISTER_DATA_ASSET(AnimatorController)

}  // namespace qv
