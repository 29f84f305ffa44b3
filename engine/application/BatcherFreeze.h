#pragma once
// Vorn::BatcherFreeze: an empty token the application can hold (AbstractApp::FreezeBatcher). Nothing reads it.

#include "engine/base/RefCounter.h"

namespace Vorn {

class BatcherFreeze : public RefCounter {};

} // namespace Vorn
