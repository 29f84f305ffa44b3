/*
 * Holds the single definition of the idle name EntityState declares.
 */
#include "game/entity/EntityState.h"

namespace KrellixAI {

const Vorn::NarrowString EntityState::STATE_ID_IDLE("EntityIdle");

} // namespace KrellixAI
