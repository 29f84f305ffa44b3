#include "engine/sound/Mixer.h"

namespace Vorn {

SmartPtr<Mixer> g_mixer;
std::atomic<float> g_timeSkew{1.0f};

} // namespace Vorn
