#pragma once
// Asks the mediation SDK's consent service to run its consent flow for a player it already
// knows, once, when the scene is created. The service decides whether a dialogue is due.
#include "platform/core/engine.h"

namespace qv {

class CMPFlow : public Component {
  QV_COMPONENT(CMPFlow)
 public:
  void Awake() override;
};

}  // namespace qv
