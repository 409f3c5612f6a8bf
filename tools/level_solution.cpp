/*
 * Registers LevelSolution as a component; its behaviour is in the header.
 */
#include "tools/level_solution.h"

namespace qv {
QV_REGISTER_COMPONENT(LevelSolution)
}
