#pragma once
// The table of sound decoders behind AudioSource::Create and AudioSource::CreateCached, keyed by the end of the
// path. Each decoder registers itself from its own file with VORN_AUDIO_DECODER, which also defines an anchor
// symbol; the sound library's link options name every known anchor (engine/sound/CMakeLists.txt), so the
// decoder's object is pulled out of the static library even though nothing calls it directly, and a decoder
// that is not built yet simply leaves its ending unrecognised.
//
// Registration runs during static initialisation; lookups may come from any thread.

#include "engine/base/SmartPtr.h"

namespace Vorn {

class AudioSource;

using AudioDecoderLoad = SmartPtr<AudioSource> (*)(const char* path);

struct AudioDecoder {
    const char* extension;          // compared case-sensitively with the end of the path, dot included
    AudioDecoderLoad load;          // opens the file and decodes as it plays
    AudioDecoderLoad loadCached;    // the same over a cached file; null when the format has no cached form
};

// Adds a decoder; a later registration of the same extension replaces the earlier one.
void RegisterAudioDecoder(const AudioDecoder& decoder);
// The decoder whose extension ends path (a path that is just the extension matches it); a copy with a null
// extension and loaders when none does.
AudioDecoder FindAudioDecoder(const char* path);

struct AudioDecoderRegistrar {
    explicit AudioDecoderRegistrar(const AudioDecoder& decoder) { RegisterAudioDecoder(decoder); }
};

} // namespace Vorn

// Registers a decoder and defines its anchor `vorn_audio_decoder_<name>`. Use once, at namespace scope.
#define VORN_AUDIO_DECODER(name, extension, load, loadCached)                                              \
    extern "C" void vorn_audio_decoder_##name() {}                                                         \
    static const ::Vorn::AudioDecoderRegistrar s_audioDecoderRegistrar_##name(                             \
        ::Vorn::AudioDecoder{extension, load, loadCached})
