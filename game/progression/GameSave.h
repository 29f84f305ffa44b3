#pragma once
// The game save that progression and store changes ask for: the application's save of the "/krellix" subtree.
// A test may put its own function in place to see the saves. Main thread only.

namespace KrellixAI {

using SaveFunction = void (*)();

// Saves through the replacement when one is set, else through the running application (nothing without one).
void SaveGame();
// Null restores the application's save.
void SetSaveFunction(SaveFunction function);

} // namespace KrellixAI
