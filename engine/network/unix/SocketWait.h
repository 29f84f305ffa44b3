#pragma once
// Waiting on one descriptor with poll(): works for descriptors of any number (select() cannot go past
// FD_SETSIZE) and resumes after signals until the time is really up. Any thread.

namespace Vorn {

enum class WaitResult { Ready, TimedOut, Error };

// Waits until fd has one of events (POLLIN, POLLOUT) or timeoutMs passed; a negative timeout waits for ever.
// A hang-up or error condition on fd counts as ready: the following recv/send reports it.
WaitResult WaitForSocket(int fd, short events, int timeoutMs);

} // namespace Vorn
