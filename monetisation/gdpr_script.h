#pragma once
// The gate the launch waits for: it starts the advertisement stack and then lets loading go on.
#include "platform/core/engine.h"

namespace qv {

class GDPRScript : public Component {
  QV_COMPONENT(GDPRScript)
 public:
  Ref<GameObject> internetChecker;
  bool loadCMP = false;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("internetChecker", internetChecker);
  }

  bool IsLoadDone() const { return loadDone_; }

  void Awake() override;
  void Start() override;

 private:
  bool loadDone_ = false;
};

}  // namespace qv
