#pragma once
// Whether a file name that came from outside (a download server, an offer record) may be joined to a folder of
// ours: one plain name, which can never reach outside that folder. Any thread.

#include "engine/base/NarrowString.h"

namespace KrellixAI {

// True for a name of 1 to 128 bytes without '/', '\', ':', control bytes or "..", and not "." itself.
bool IsPlainFileName(const Vorn::NarrowString& name);

} // namespace KrellixAI
