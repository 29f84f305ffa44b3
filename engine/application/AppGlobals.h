#pragma once
// Vorn::AppGlobals: facts about the device the game reads: the device-model code (0 here, and it never changes;
// the game chooses its audio and vibration settings from it) and two texts nothing reads. Made by the
// application base's constructor, released by its destructor. Main thread only.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"

namespace Vorn {

class AppGlobals : public RefCounter {
public:
    int deviceModel = 0;
    NarrowString text1;
    NarrowString text2;
};

extern SmartPtr<AppGlobals> g_appGlobals;

// The device-model code of g_appGlobals; 0 when there is none.
int GetDeviceModel();

} // namespace Vorn
