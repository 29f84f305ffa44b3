/*
 * Defines the shared instance pointer, null until an Achievements is constructed.
 */
#include "game/Achievements.h"

Achievements* Achievements::s_instance = nullptr;
