/*
 * Defines the shared batcher pointer, which starts out null.
 */
#include "engine/graphics/batcher/Batcher.h"

namespace Vorn {

SmartPtr<Batcher> g_batcher;

} // namespace Vorn
