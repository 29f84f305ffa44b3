/*
 * Gives the shared timer pointer its storage, null until a timer is constructed.
 */
#include "game/CashTimer.h"

CashTimer* CashTimer::s_instance = nullptr;
