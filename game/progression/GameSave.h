#pragma once
// The game save that progression and store changes ask for: the application's save of the "/krellix" subtree.
// The application makes itself the target while it lives (the services that save here are its own); a test may
// put its own function in place to see the saves. Main thread only.

namespace KrellixAI {

class Shell;

using SaveFunction = void (*)();

// Saves through the replacement when one is set, else through the target (nothing without one).
void SaveGame();
// Null restores the target's save.
void SetSaveFunction(SaveFunction function);
// The application whose save SaveGame asks for; the newest one set wins.
void SetSaveTarget(Shell* shell);
// Clears the target if it is this shell (an application's end).
void ReleaseSaveTarget(const Shell* shell);

} // namespace KrellixAI
