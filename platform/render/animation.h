#pragma once
// The animation state machine: states made of keyframed property tracks on the animator's object
// and its descendants, bool and trigger parameters with transitions on them, layers playing one
// state each. The controller is authored content (a data asset); the Animator component plays it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"

namespace qv {

// One key: time in seconds and the value as numbers (1 for floats, 3 for vectors, 4 for colours)
// or, for sprite and other asset tracks, a text.
struct AnimKey {
  float time = 0;
  std::vector<float> value;
  std::string text;
  void Reflect(FieldVisitor& v) {
    v("time", time);
    v("value", value);
    v("text", text);
  }
};

struct AnimTrack {
  std::string path;      // "" for the animator's own object, "a/b" for a descendant
  std::string property;  // position, rotation, scale, active, or a registered one (color, sprite ...)
  bool step = false;     // hold each key until the next instead of interpolating
  std::vector<AnimKey> keys;
  void Reflect(FieldVisitor& v) {
    v("path", path);
    v("property", property);
    v("step", step);
    v("keys", keys);
  }
};

struct AnimState {
  std::string name;
  float length = 1;  // seconds; the normalised time 1 is the end
  bool loop = false;
  float speed = 1;
  std::vector<AnimTrack> tracks;
  void Reflect(FieldVisitor& v) {
    v("name", name);
    v("length", length);
    v("loop", loop);
    v("speed", speed);
    v("tracks", tracks);
  }
};

struct AnimCondition {
  std::string parameter;
  bool value = true;  // for bools: the value that lets the transition pass; triggers ignore it
  void Reflect(FieldVisitor& v) {
    v("parameter", parameter);
    v("value", value);
  }
};

struct AnimTransition {
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;  // pass only once the source state reached its end
  void Reflect(FieldVisitor& v) {
    v("from", from);
    v("to", to);
    v("conditions", conditions);
    v("hasExitTime", hasExitTime);
  }
};

struct AnimParameter {
  std::string name;
  std::string kind = "bool";  // "bool" or "trigger"
  bool defaultValue = false;
  void Reflect(FieldVisitor& v) {
    v("name", name);
    v("kind", kind);
    v("defaultValue", defaultValue);
  }
};

struct AnimLayer {
  std::string name = "Base";
  std::string defaultState;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  void Reflect(FieldVisitor& v) {
    v("name", name);
    v("defaultState", defaultState);
    v("states", states);
    v("transitions", transitions);
  }
  const AnimState* Find(const std::string& state) const;
};

class AnimatorController : public DataAsset {
  QV_DATA_ASSET(AnimatorController)
 public:
  std::vector<AnimParameter> parameters;
  std::vector<AnimLayer> layers;
  void Reflect(FieldVisitor& v) override {
    v("parameters", parameters);
    v("layers", layers);
  }
  // Unknown states in transitions or defaults are content errors.
  void OnLoaded() override;
};

// Setter for a property the engine core does not know (colour and sprite of renderers, UI
// alpha). Registered by the module that owns the component.
using AnimPropertySetter = void (*)(GameObject& target, const AnimKey& a, const AnimKey& b, float t, bool step);
void RegisterAnimProperty(const std::string& property, AnimPropertySetter setter);

class Animator : public Component {
  QV_COMPONENT(Animator)
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("controller", controller);
    v("speed", speed);
  }

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Jumps to a state. layer -1 means the first layer that has it.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  std::string CurrentState(int layer = 0) const;
  float NormalizedTime(int layer = 0) const;
  bool IsInState(const std::string& state, int layer = 0) const { return CurrentState(layer) == state; }
  // Applies the current pose at once (after Play, before the next frame).
  void Sample();

  void Awake() override;
  void Update() override;

 private:
  struct LayerState {
    const AnimState* state = nullptr;
    float time = 0;  // seconds into the state
  };
  void Evaluate(float dt);
  void Apply(const LayerState& ls);
  void EnsureLayers();
  std::map<std::string, bool> bools_;
  std::map<std::string, bool> triggers_;
  std::vector<LayerState> layers_;
};

}  // namespace qv
