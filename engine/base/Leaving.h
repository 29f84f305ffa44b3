#pragma once
// Vorn::Leaving: the end of the process, which never waits on a worker thread that does not finish (one stuck in a
// call that does not return: a read of a pipe nobody writes, a network folder that stopped answering, one long C
// call of a script).
//
// The thread that ends the process begins leaving once its loop is over (PlaybookMain). From then on a join it
// makes (Thread::Join) waits for its worker at most the grace. A worker still busy then is left behind: the console
// says so, the program's save hook writes the progress, standard output and error are flushed, and the process ends
// at once with the run's status, running no destructor, exit handler or library teardown that could touch what the
// worker uses. An end whose workers all finish within the grace goes on as it always did.
//
// Threads: Begin, End and the hook's setting on the thread that ends the process, where the hook also runs; joins
// made on other threads are not limited.

namespace Vorn::Leaving {

// How long the end waits for a worker it asked to stop: ample for one that is only finishing its step.
constexpr int kGraceMs = 1000;

// Writes the progress without waiting for any worker. Null: nothing to save.
using SaveHook = void (*)(void* user);
void SetSaveHook(SaveHook hook, void* user);

// The calling thread begins the process's end; `status` is the process status should a worker be left behind.
void Begin(int status, int graceMs = kGraceMs);
// The end is over (a process that runs the program again, tests): joins wait for their workers again.
void End();
// How long a join made on the calling thread may wait: the grace while it leaves, else -1 (until the worker ends).
int JoinLimitMs();
// Leaves the busy worker behind: says so, runs the save hook and ends the process with the status given to Begin.
[[noreturn]] void LeaveWorkerBehind();

} // namespace Vorn::Leaving
