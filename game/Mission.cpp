/*
 * Defines the global mission pointer, null until a Mission is constructed.
 */
#include "game/Mission.h"

Mission* Mission::s_instance = nullptr;
