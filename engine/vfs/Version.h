#pragma once
// The engine's version text, shown as the developer console's first line and in the remote console's greeting:
// "VORN master.??? built Nov 21 2012 17:45:05" (engine word, branch, revision placeholder, build stamp).
// Built during static initialisation; read-only afterwards, so any thread may read it after main starts.

#include "engine/base/NarrowString.h"

namespace Vorn {
namespace Version {

extern const NarrowString String;

} // namespace Version
} // namespace Vorn
