#pragma once
// The signals that end a program from outside are a close, as the window's own close is: SIGTERM (a session or
// service manager, kill), SIGINT (Ctrl-C in its terminal) and SIGHUP (its terminal closed, its session ended). The
// handler only notes the signal; each backend's pump turns it into the exit event, so the program saves and ends
// with status 0 in either backend. SDL's own handlers are off (SdlLibrary), so this one serves both.
//
// A signal the process was started with ignored stays ignored, as Unix programs do: under nohup a closed terminal
// does not end the game, and a shell's background job does not end at Ctrl-C. A second signal while the program
// closes changes nothing: the close under way goes on, with its save.
//
// Threads: Install, Restore and Take on the main thread; the handler runs on whichever thread a signal meets and
// does nothing but store the signal's number (async-signal-safe); Pending may be asked on any thread.

namespace Platform {

// Installs the handler for each of the three signals not ignored now (at start). Platform::Initialize calls it;
// calling it again changes nothing.
void InstallCloseSignals();
// Gives each of the three back the disposition it had before Install, and drops a close not taken
// (Platform::Shutdown).
void RestoreCloseSignals();
// True once for a close signal that came since the last take; says which on the console.
bool TakeCloseSignal();
// A close signal came and waits for the pump.
bool IsCloseSignalPending();

} // namespace Platform
