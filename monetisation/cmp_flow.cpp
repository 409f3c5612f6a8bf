#include "monetisation/cmp_flow.h"

#include "platform/services/ad_mediation.h"

namespace qv {

void CMPFlow::Awake() {
  // Whatever the flow reports, the game goes on the same way.
  AdMediation().ConsentFlow().ShowCmpForExistingUser([](const std::optional<std::string>&) {});
}

QV_REGISTER_COMPONENT(CMPFlow)

}  // namespace qv
