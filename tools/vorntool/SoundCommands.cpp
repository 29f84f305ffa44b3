// "vorntool sound decode IN OUT.wav" plays any sound the engine reads (WAVE, Ogg Vorbis, the engine's compressed
// format, modules) through its own sources and stores the PCM as a 16-bit WAVE file; "vorntool sound
// encode-rtac IN OUT.rtac" encodes any such sound into the engine's compressed format. IN is opened through the
// engine's virtual file system with its folder mounted, so the sound is read exactly as the game reads it.

#include "Command.h"
#include "HostFiles.h"

#include "engine/sound/AudioRTAC.h"
#include "engine/sound/AudioSource.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sound at a host path, through the engine's factory (which picks the decoder by the file's ending).
Vorn::SmartPtr<Vorn::AudioSource> OpenSound(const std::string& path, const char* command) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Vorn::VfsInit();
    Vorn::Mount(new Vorn::HostFolderMount(folder));
    Vorn::SmartPtr<Vorn::AudioSource> sound = Vorn::AudioSource::Create(name.c_str());
    Vorn::VfsShutdown();
    if (!sound)
        std::fprintf(stderr, "vorntool sound %s: %s is not a sound the engine reads\n", command, path.c_str());
    return sound;
}

void PutU16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(std::vector<unsigned char>& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

void PutId(std::vector<unsigned char>& b, const char* id) {
    // Grown and copied: GCC 12 reads an insert at the end as a write past the buffer in some builds.
    const std::size_t at = b.size();
    b.resize(at + 4);
    std::memcpy(b.data() + at, id, 4);
}

int Decode(VornTool::Arguments& args) {
    if (!args.ExpectPositional(2) || !args.ExpectOptions({"max-seconds"}))
        return VornTool::kExitUsage;
    long long maxSeconds = 0;
    if (!args.Integer("max-seconds", 600, 1, 24 * 3600, maxSeconds))
        return VornTool::kExitUsage;
    Vorn::SmartPtr<Vorn::AudioSource> sound = OpenSound(args.Positional()[0], "decode");
    if (!sound)
        return VornTool::kExitFailed;
    const std::uint32_t channels = sound->GetChannels();
    const std::uint32_t rate = sound->GetRate();
    const std::uint32_t frameBytes = channels * 2;
    // Modules have no length and may play for ever: stop at the limit.
    const unsigned long long limit = std::min<unsigned long long>(
        static_cast<unsigned long long>(maxSeconds) * rate * frameBytes, 0x7FFFFFF0ull - 44);

    std::vector<unsigned char> wave(44);
    std::vector<unsigned char> block(64 * 1024);
    while (wave.size() - 44 < limit) {
        const int want = static_cast<int>(std::min<unsigned long long>(block.size(), limit - (wave.size() - 44)));
        const int got = sound->Read(block.data(), want);
        if (got <= 0)
            break;
        wave.insert(wave.end(), block.begin(), block.begin() + got);
        if (got < want)
            break;
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(wave.size() - 44) / frameBytes * frameBytes;
    wave.resize(44 + dataBytes);

    std::vector<unsigned char> head;
    PutId(head, "RIFF");
    PutU32(head, 36 + dataBytes);
    PutId(head, "WAVE");
    PutId(head, "fmt ");
    PutU32(head, 16);
    PutU16(head, 1);
    PutU16(head, channels);
    PutU32(head, rate);
    PutU32(head, rate * frameBytes);
    PutU16(head, frameBytes);
    PutU16(head, 16);
    PutId(head, "data");
    PutU32(head, dataBytes);
    std::copy(head.begin(), head.end(), wave.begin());
    return VornTool::WriteHostFile(args.Positional()[1], wave.data(), wave.size()) ? VornTool::kExitOk
                                                                                  : VornTool::kExitFailed;
}

// One IN OUT pair of "sound encode-rtac".
int EncodeOneRtac(const std::string& in, const std::string& out) {
    Vorn::SmartPtr<Vorn::AudioSource> sound = OpenSound(in, "encode-rtac");
    if (!sound)
        return VornTool::kExitFailed;
    if (sound->GetLength() == 0) {
        std::fprintf(stderr, "vorntool sound encode-rtac: %s has no length to encode\n", in.c_str());
        return VornTool::kExitFailed;
    }
    Vorn::SmartPtr<Vorn::AudioRTAC> encoded = Vorn::AudioRTAC::Encode(sound);
    if (!encoded) {
        std::fprintf(stderr, "vorntool sound encode-rtac: %s cannot be encoded\n", in.c_str());
        return VornTool::kExitFailed;
    }
    const std::vector<std::uint8_t> file = encoded->GetFileBytes();
    return VornTool::WriteHostFile(out, file.data(), file.size()) ? VornTool::kExitOk : VornTool::kExitFailed;
}

// Any number of pairs, so a sound bank is encoded by one run of the tool; stops at the first failure.
int EncodeRtac(VornTool::Arguments& args) {
    const std::vector<std::string>& words = args.Positional();
    if (words.empty() || words.size() % 2 != 0) {
        std::fprintf(stderr, "vorntool sound encode-rtac: wants pairs of IN OUT.rtac\n");
        args.PrintUsage();
        return VornTool::kExitUsage;
    }
    if (!args.ExpectOptions({}))
        return VornTool::kExitUsage;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const int result = EncodeOneRtac(words[i], words[i + 1]);
        if (result != VornTool::kExitOk)
            return result;
    }
    return VornTool::kExitOk;
}

} // namespace

VORNTOOL_COMMAND("sound", "decode", "IN OUT.wav [--max-seconds=N]",
                 "decode any sound the engine plays (.wav, .ogg, .rtac, .xm) into a 16-bit WAVE file", Decode);
VORNTOOL_COMMAND("sound", "encode-rtac", "IN OUT.rtac [IN OUT.rtac ...]",
                 "encode sounds (16-bit WAVE, or any sound the engine plays) in the engine's compressed format",
                 EncodeRtac);
