#pragma once
// AudioSession: the platform's audio-session hooks (another app's audio, interruptions). The desktop has no such
// service: Init and SetInterruptionCallback do nothing and no other audio is ever reported. Main thread only.

namespace KrellixAI {

namespace AudioSession {

using InterruptionCallback = void* (*)(void*);

inline void Init(void*) {}
inline void SetInterruptionCallback(InterruptionCallback) {}
inline bool IsOtherAudioPlaying() { return false; }

} // namespace AudioSession

} // namespace KrellixAI
