#pragma once
// Waiting on one descriptor with poll(): works for descriptors of any number (select() cannot go past
// FD_SETSIZE) and resumes after signals until the time is really up. Any thread.

namespace Vorn {

enum class WaitResult { Ready, TimedOut, Error, Interrupted };

// Waits until fd has one of events (POLLIN, POLLOUT) or timeoutMs passed; a negative timeout waits for ever.
// A hang-up or error condition on fd counts as ready: the following recv/send reports it. When wakeFd is not
// negative, it becoming readable ends the wait at once (Interrupted): another thread's way to stop the wait.
WaitResult WaitForSocket(int fd, short events, int timeoutMs, int wakeFd = -1);

} // namespace Vorn
