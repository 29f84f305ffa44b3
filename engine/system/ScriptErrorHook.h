#pragma once
// Where script errors surface. A failed script run is reported on the developer console: the Lua host first
// calls the script error hook (which the console and the application install: it shows the console and sets
// pause bit 2 of the mixer, so the sound stops while the error is on screen), then prints the lines through
// ConsolePrint. Until a hook is installed the lines alone go out. Any thread may report; the hook runs on the
// reporting thread and must be safe there (loader threads run scripts too). Hooks run one at a time under the
// hook's lock, and SetScriptErrorHook waits for a running call to finish: once it returns, the old hook and its
// user are never called again. So a hook must not wait for another thread that reports or installs a hook.

namespace Vorn {

using ScriptErrorHook = void (*)(void* user);

// Installs the hook (null removes it). The application installs it once the console and the mixer exist.
void SetScriptErrorHook(ScriptErrorHook hook, void* user);

// Calls the hook, then prints "Fatal error reading file <chunkName>" and the message as two console lines.
void ReportScriptError(const char* chunkName, const char* message);

} // namespace Vorn
