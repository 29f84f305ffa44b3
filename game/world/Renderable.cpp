/*
 * Holds the shared world drawing scale, 1.0 until something sets it.
 */
#include "game/world/Renderable.h"

namespace KrellixAI {

float Renderable::s_gameScale = 1.0f;

} // namespace KrellixAI
