/*
 * Keeps the registered console as a plain pointer, null at start and not owned here.
 */
#include "engine/application/AppConsole.h"

namespace Vorn {
namespace {

AppConsole* g_console = nullptr;

} // namespace

AppConsole* GetAppConsole() { return g_console; }
void SetAppConsole(AppConsole* console) { g_console = console; }

} // namespace Vorn
