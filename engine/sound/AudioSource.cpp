/*
 * Picks a sound decoder by path and lets it open the file, optionally passing the opened source on
 * to be decoded into a buffer.
 */
#include "engine/sound/AudioSource.h"

#include "engine/sound/AudioBuffer.h"
#include "engine/sound/AudioDecoderRegistry.h"

namespace Vorn {

SmartPtr<AudioSource> AudioSource::Create(const char* path, bool preload) {
    const AudioDecoder decoder = FindAudioDecoder(path);
    if (!decoder.load)
        return nullptr;
    SmartPtr<AudioSource> source = decoder.load(path);
    if (!source || !preload)
        return source;
    return SmartPtr<AudioSource>(AudioBuffer::FromSource(source).Get());
}

SmartPtr<AudioSource> AudioSource::CreateCached(const char* path) {
    const AudioDecoder decoder = FindAudioDecoder(path);
    // A decoder may offer load without loadCached, so this entry is tested on its own.
    if (!decoder.loadCached)
        return nullptr;
    return decoder.loadCached(path);
}

} // namespace Vorn
