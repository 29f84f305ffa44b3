/*
 * Adds one source's 16-bit sound to a mixer block, changing channel count and rate on the way. The
 * constructor picks a converter and the unit sizes it works in. Mix then pulls data through
 * ReadConverted and ReadSource into scratch memory, runs the effects over it and adds the result
 * to the block. Part of a converted unit can stay in held between calls, so successive reads
 * continue one stream. effectMutex guards the effect list, and loop and paused are read as
 * atomics.
 */
#include "engine/sound/AudioChannel.h"

#include "engine/sound/AudioEffect.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/Pcm16.h"

#include <algorithm>
#include <cstring>

namespace Vorn {

namespace {

// One conversion step: Down source frames become one value per output channel (a truncating mean, folding
// stereo to mono or spreading mono to stereo as needed), written as Up output frames.
template <int InCh, int OutCh, int Down, int Up>
void Convert(const std::uint8_t* in, std::uint8_t* out, int units) {
    // For stereo to mono at half the rate, the frames (100, 200) and (300, 400) sum to 1000 and
    // give the single value 250.
    for (int u = 0; u < units; ++u) {
        int value[OutCh];
        if constexpr (InCh == OutCh) {
            for (int c = 0; c < OutCh; ++c) {
                int sum = 0;
                for (int k = 0; k < Down; ++k)
                    sum += Pcm16::Get(in, k * InCh + c);
                value[c] = sum / Down;
            }
        } else {
            int sum = 0;
            for (int k = 0; k < Down * InCh; ++k)
                sum += Pcm16::Get(in, k);
            const int mean = sum / (Down * InCh);
            for (int c = 0; c < OutCh; ++c)
                value[c] = mean;
        }
        // A higher output rate is reached by repeating the frame Up times, without interpolation.
        for (int f = 0; f < Up; ++f)
            for (int c = 0; c < OutCh; ++c)
                Pcm16::Set(out, f * OutCh + c, value[c]);
        in += Down * InCh * 2;
        out += Up * OutCh * 2;
    }
}

// Source rate over mixer rate, as the power of two it must be: 2 (4 times), 1 (twice), 0, -1 (half), -2
// (a quarter); anything else is not convertible.
bool RateStep(std::uint32_t mixerRate, std::uint32_t sourceRate, int* step) {
    if (mixerRate == 0 || sourceRate == 0)
        return false;
    // Shifting one side up in 64 bits keeps the comparison exact, with no rounding or overflow.
    // For mixer rate 44100 and source rate 11025, s = -2 turns 11025 into 44100 and matches. A
    // source rate of 48000 matches at no step.
    for (int s = -2; s <= 2; ++s) {
        const std::uint64_t source = std::uint64_t(sourceRate) << (s < 0 ? -s : 0);
        const std::uint64_t mixer = std::uint64_t(mixerRate) << (s > 0 ? s : 0);
        if (source == mixer) {
            *step = s;
            return true;
        }
    }
    return false;
}

using ConverterFn = void (*)(const std::uint8_t*, std::uint8_t*, int);

template <int InCh, int OutCh>
ConverterFn PickConverter(int step) {
    switch (step) {
    case 2: return &Convert<InCh, OutCh, 4, 1>;
    case 1: return &Convert<InCh, OutCh, 2, 1>;
    // Equal layouts at equal rates need no work: the null converter makes ReadConverted pass
    // source bytes straight through.
    case 0: return InCh == OutCh ? nullptr : &Convert<InCh, OutCh, 1, 1>;
    case -1: return &Convert<InCh, OutCh, 1, 2>;
    default: return &Convert<InCh, OutCh, 1, 4>;
    }
}

} // namespace

bool AudioChannel::CanConvert(const AudioFormat& mixerFormat, const AudioFormat& sourceFormat) {
    int step;
    return (mixerFormat.channels == 1 || mixerFormat.channels == 2) &&
           (sourceFormat.channels == 1 || sourceFormat.channels == 2) &&
           RateStep(mixerFormat.rate, sourceFormat.rate, &step);
}

AudioChannel::AudioChannel(const AudioFormat& mixerFormat, AudioSource* s) : source(s) {
    const AudioFormat sourceFormat = source->GetFormat();
    int step = 0;
    if (!CanConvert(mixerFormat, sourceFormat))
        return;   // the mixer never builds such a channel; an unconverted read stays in bounds regardless
    RateStep(mixerFormat.rate, sourceFormat.rate, &step);
    const int inCh = static_cast<int>(sourceFormat.channels);
    const int outCh = static_cast<int>(mixerFormat.channels);
    sourceFrame = inCh * 2;
    if (inCh == 1 && outCh == 1)
        converter = PickConverter<1, 1>(step);
    else if (inCh == 2 && outCh == 2)
        converter = PickConverter<2, 2>(step);
    else if (inCh == 2)
        converter = PickConverter<2, 1>(step);
    else
        converter = PickConverter<1, 2>(step);
    // A unit is the smallest piece that converts evenly. Stereo to mono with step 1 takes 2
    // frames, so inUnit is 8 bytes and outUnit 2. Mono to stereo with step -1 has inUnit 2 and
    // outUnit 8.
    const int down = step > 0 ? 1 << step : 1;
    const int up = step < 0 ? 1 << -step : 1;
    inUnit = down * inCh * 2;
    outUnit = up * outCh * 2;
}

AudioChannel::~AudioChannel() {
    effects.clear();
    source.Reset();
}

int AudioChannel::ReadSource(std::uint8_t* into, int bytes) {
    // The flag is read once per call, so a change made during a read takes effect at the next one.
    // Without looping, a short read is passed on as it is.
    if (!loop.load(std::memory_order_relaxed)) {
        const int got = source->Read(into, bytes);
        return std::clamp(got, 0, bytes);
    }
    int got = 0;
    bool afterRewind = false;
    while (got < bytes) {
        int r = std::clamp(source->Read(into + got, bytes - got), 0, bytes - got);
        // With 4-byte frames, a final read of 10 bytes keeps 8, and the rewound data overwrites
        // the other 2.
        if (got + r < bytes)
            r -= r % sourceFrame;   // a ragged end would shift the channels of everything after the rewind
        got += r;
        if (got >= bytes)
            break;
        // An empty first read may only mean that the source stood at its end, so it still gets one
        // rewind.
        if (r == 0 && afterRewind)
            break;                  // nothing even right after a rewind: an empty source must not spin
        source->Rewind();
        afterRewind = true;
    }
    return got;
}

int AudioChannel::ReadConverted(std::uint8_t* destination, int bytes, std::uint8_t* inputArea) {
    if (bytes <= 0)
        return 0;
    if (!converter)
        return ReadSource(destination, bytes);

    // Bytes left from a split unit come earlier in the sound than anything still to be read, so
    // they go out first.
    int done = 0;
    if (heldBytes > 0) {
        const int take = std::min(heldBytes, bytes);
        std::memcpy(destination, held + heldOffset, take);
        heldOffset += take;
        heldBytes -= take;
        done = take;
        if (done == bytes)
            return done;
    }

    // With outUnit 8 and 20 bytes remaining, units is 2 and partial is 4, so 3 units are
    // requested. The third is split: 4 bytes are delivered now and 4 stay in held.
    const int remaining = bytes - done;
    const int units = remaining / outUnit;
    const int partial = remaining % outUnit;
    const int wantedUnits = units + (partial ? 1 : 0);
    const int got = ReadSource(inputArea, wantedUnits * inUnit);
    // Only complete input units are converted, so whole stays below units when the source runs
    // short.
    const int gotUnits = got / inUnit;
    const int whole = std::min(gotUnits, units);
    converter(inputArea, destination + done, whole);
    done += whole * outUnit;
    // held is free for reuse here, because a call that did not empty it has already returned
    // above.
    if (partial && gotUnits > units) {
        // The step is split by the end of the request: deliver its first part now, the rest next time.
        converter(inputArea + units * inUnit, held, 1);
        std::memcpy(destination + done, held, partial);
        done += partial;
        heldOffset = partial;
        heldBytes = outUnit - partial;
    }
    return done;
}

int AudioChannel::Mix(std::uint8_t* block, int bytes, MixScratch& scratch) {
    // A paused channel reports the full count although it adds nothing and does not advance its
    // source. That sets it apart from 0, which means no sound was produced.
    if (paused.load(std::memory_order_relaxed))
        return bytes;
    if (bytes <= 0)
        return 0;
    std::uint8_t* out = scratch.Reserve(ScratchBytes(bytes));
    // One scratch area holds both the output and the raw input, which begins at the next multiple
    // of 16: for 1000 bytes, at offset 1008.
    std::uint8_t* input = out + ((static_cast<std::size_t>(bytes) + 15) & ~std::size_t(15));
    int produced = ReadConverted(out, bytes, input);
    if (produced <= 0)
        return 0;
    {
        // The lock is held while the effects run, so AddEffect and RemoveEffect wait for them to
        // finish. An effect must not call either on this channel from Process.
        std::lock_guard<std::mutex> lock(effectMutex);
        for (std::size_t i = 0; i < effects.size();) {
            // Each effect receives the count left by the one before and may shorten the sound or
            // extend it, up to the block size.
            produced = std::clamp(effects[i]->Process(out, bytes, produced), 0, bytes);
            if (effects[i]->IsFinished())
                effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    const int samples = produced / 2;
    // Samples are added to what the block already holds, so several channels can share it.
    // Anything beyond produced is left as it was.
    for (int i = 0; i < samples; ++i)
        Pcm16::Set(block, i, Pcm16::Clamp(Pcm16::Get(block, i) + Pcm16::Get(out, i)));
    return produced;
}

void AudioChannel::AddEffect(AudioEffect* effect) {
    if (!effect)
        return;
    std::lock_guard<std::mutex> lock(effectMutex);
    effects.emplace_back(effect);
}

// False can also mean that Mix has already dropped the effect as finished. An effect added twice
// loses only its first entry.
bool AudioChannel::RemoveEffect(AudioEffect* effect) {
    std::lock_guard<std::mutex> lock(effectMutex);
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        if (it->Get() == effect) {
            effects.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace Vorn
