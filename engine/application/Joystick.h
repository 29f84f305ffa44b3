#pragma once
// Vorn::Joystick: an input device with float axes, listed in g_joysticks. The application base adds one
// Accelerometer (id 0, three axes at 0.0); nothing moves its axes on this device. Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"

#include <vector>

namespace Vorn {

class Joystick : public RefCounter {
public:
    int id = 0;
    int axisCount = 0;
    float* axes = nullptr; // axisCount values
};

class Accelerometer : public Joystick {
public:
    Accelerometer() {
        axisCount = 3;
        axes = values;
    }

private:
    float values[3] = {0.0f, 0.0f, 0.0f};
};

extern std::vector<SmartPtr<Joystick>> g_joysticks;

} // namespace Vorn
