/*
 * Publishes the most recently built controller; an older one's destructor leaves that pointer
 * alone.
 */
#include "game/VibraController.h"

VibraController* VibraController::s_instance = nullptr;

VibraController::VibraController() { s_instance = this; }

VibraController::~VibraController() {
    if (s_instance == this)
        s_instance = nullptr;
}
