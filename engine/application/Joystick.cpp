/*
 * Holds the program's one shared joystick list, empty at start.
 */
#include "engine/application/Joystick.h"

namespace Vorn {

std::vector<SmartPtr<Joystick>> g_joysticks;

} // namespace Vorn
