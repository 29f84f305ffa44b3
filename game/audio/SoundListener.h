#pragma once
// SoundListener: where the ear stands for sounds placed in the world. The running level implements it (the
// player's position) and hands itself to the audio manager while it lives; the audio manager asks it on every
// PlaySoundAt, so tests can stand a listener in without a level. Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

class SoundListener {
public:
    virtual ~SoundListener() = default;
    // The listener's world position; false while there is none (then a placed sound plays unplaced).
    virtual bool GetListenerPosition(Vector<float>* position) const = 0;
};

} // namespace KrellixAI
