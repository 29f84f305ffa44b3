#pragma once
// ReminderPopup: the hooks of the free-cash reminder notification; none does anything on this platform.
// Main thread only.

namespace KrellixAI {

namespace ReminderPopup {

inline void Init() {}
inline void Shutdown() {}
inline void Schedule() {}

} // namespace ReminderPopup

} // namespace KrellixAI
