#pragma once
// The process entry's sequence, for `main` and for tests that run a whole process in one:
//   hand the device layer's log to the developer console; make the application (through the factory); check the device's folders (the application folder must be
//   there, the data folder is made); start the device layer; make the window in the group "VornApplication",
//   titled with the application's name; Init, Run, Shutdown; release the application; release the main
//   surface; destroy the window; stop the device layer. From the release of the application on, the process is
//   leaving (Leaving.h): a worker thread that does not end within the grace is left behind as the process ends.
// Returns the process status: 0 success; 1 when the folders cannot be used, the window, the display or the
// window's destruction failed, or the application ended its start as failed (ExitFailing); 255 (-1) when the
// device layer refuses to start. Main thread only.

#include "engine/application/playbook/PlaybookApplication.h"

namespace Vorn {

using ApplicationFactory = PlaybookApplication* (*)();

int PlaybookMain(ApplicationFactory create);

} // namespace Vorn
