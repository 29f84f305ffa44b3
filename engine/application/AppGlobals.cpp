/*
 * Defines the shared device facts and a getter that answers without them too.
 */
#include "engine/application/AppGlobals.h"

namespace Vorn {

SmartPtr<AppGlobals> g_appGlobals;

int GetDeviceModel() { return g_appGlobals ? g_appGlobals->deviceModel : 0; }

} // namespace Vorn
