#pragma once
// Calls of script functions by name from the progression and store classes: a function the script does not
// define is skipped without a word (the scripts are free to leave hooks out); an error raised by one is written to
// the developer console and popped, so the caller's stack is always left as it found it, results aside.
// Same thread as the Lua state it is given.

#include "engine/system/Lua.h"

namespace KrellixAI {

// Calls the global function name with the nargs values on top of the stack. On success nresults values replace
// the arguments and true is returned; otherwise the arguments are popped and false is returned.
bool CallScript(Vorn::Lua* lua, const char* name, int nargs, int nresults);

// Calls name with no arguments and one result read as a boolean (false when the call fails); stack balanced.
bool CallScriptForBool(Vorn::Lua* lua, const char* name);

} // namespace KrellixAI
