#include "engine/sound/xm/ModulePlayer.h"

#include "engine/sound/xm/MixKernels.h"
#include "engine/sound/xm/PatternReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vorn {
namespace ModulePlayer {

namespace {

// Orders whose pattern index the file does not hold play as 64 empty rows, as in the tracker.
const CModuleSong::Pattern& EmptyPattern() {
    static const CModuleSong::Pattern pattern = [] {
        CModuleSong::Pattern p;
        p.rowCount = 64;
        return p;
    }();
    return pattern;
}

std::int32_t ClampStep(std::int64_t step) {
    return std::int32_t(std::clamp<std::int64_t>(step, 0, ModulePlayer::kMaxStep));
}

std::int32_t ClampVolume(std::int32_t volume) { return std::clamp(volume, 0, 65535); }

// g = fade * ((volume * envelope) / 64) / 65536, applied twice: loudness follows the square.
std::int32_t Gain(const ModulePlayer::Channel& c) {
    const std::int64_t g = (std::int64_t(c.fadeVolume) * ((std::int64_t(c.volume) * c.envelopeVolume) >> 6)) >> 16;
    return std::int32_t(std::clamp<std::int64_t>(g, 0, 65535));
}

// The interpolating mix with its checks: a run of one sample, also where the vector loop stops short.
inline std::int32_t MixOne(const std::int16_t* data, std::size_t dataLength, std::int64_t position,
                           std::int32_t gain) {
    std::int32_t out = 0;
    MixKernels::MixRunPortable(&out, 1, data, dataLength, position, 0, gain);
    return out;
}

} // namespace

ModulePlayer::ModulePlayer() : mixRun(MixKernels::Select()), drain(MixKernels::SelectDrain()) {
    std::memset(accumulator, 0, sizeof(accumulator));
}

ModulePlayer::~ModulePlayer() { Stop(); }

void ModulePlayer::BuildPitchTable() {
    for (int i = 0; i <= CModuleSong::kNotes; ++i)
        pitchTable[i] = std::int32_t(std::exp2((float(i) - 66.15f) / 12.0f) * 4096.0f);
}

void ModulePlayer::Play(const CModuleSong* newSong) {
    Stop();
    song = newSong;
    if (!song) {
        instruments = nullptr;
        patterns = nullptr;
        instrumentCount = patternCount = 0;
        return;
    }
    BuildPitchTable();
    channelCount = song->channelCount;
    channels.assign(std::size_t(channelCount), Channel{});
    instruments = song->instruments.data();
    instrumentCount = int(song->instruments.size());
    patterns = song->patterns.data();
    patternCount = int(song->patterns.size());
    orderPosition = 0;
    row = 0;
    readOffset = 0;
    tickCounter = 0;
    samplesLeft = 0;
    speed = song->defaultSpeed;
    ticksPerRow = speed;
    tempo = song->defaultTempo;
    UpdateTickLength();
    // A range set for an earlier song must not reach past this one's order table.
    if (firstOrder >= 0) {
        const int lastValid = std::max(0, int(song->songLength) - 1);
        firstOrder = std::min(firstOrder, lastValid);
        lastOrder = std::min(lastOrder, lastValid);
    }
}

void ModulePlayer::SetOrderRange(int first, int last) {
    if (!song)
        return;
    const int lastValid = std::max(0, int(song->songLength) - 1);
    firstOrder = first < 0 ? 0 : std::min(first, lastValid);
    lastOrder = last < 0 ? lastValid : std::min(last, lastValid);
    orderPosition = firstOrder;
    row = 0;
    readOffset = 0;
}

void ModulePlayer::Stop() {
    channels.clear();
    channelCount = 0;
}

void ModulePlayer::UpdateTickLength() {
    const int d = tempo * 50 / 125;
    samplesPerTick = d < 1 ? kRate : std::max(1, kRate / d);
    ticksPerRow = speed;
}

std::int32_t ModulePlayer::GetRowPosition() const {
    if (ticksPerRow <= 0)
        return 0;
    return (std::int32_t(row) << 16) + std::int32_t((std::int64_t(tickCounter) << 16) / ticksPerRow);
}

std::int32_t ModulePlayer::GetChannelLevel(int index) const {
    if (index < 0 || index >= channelCount)
        return 0;
    return channels[index].level;
}

void ModulePlayer::KeyOffChannel(int channel) {
    if (channel >= 0 && channel < channelCount)
        channels[channel].keyOff = true;
}

int ModulePlayer::Render(std::int16_t* output, int n) {
    if (!IsPlaying())
        return 0;
    while (n > 0) {
        const int block = std::min(n, kBlock);
        // The accumulator is zero here: from the constructor, then from the previous block's drain.
        int done = 0;
        while (done < block) {
            while (samplesLeft <= 0) {
                Tick();
                samplesLeft = samplesPerTick;
            }
            const int segment = std::min(block - done, samplesLeft);
            for (int c = 0; c < channelCount; ++c) {
                if (channels[c].sample)
                    MixChannel(c, accumulator + done, segment);
            }
            samplesLeft -= segment;
            done += segment;
        }
        drain(accumulator, output, block);
        output += block;
        n -= block;
    }
    return 1;
}

void ModulePlayer::MixChannel(int index, std::int32_t* acc, int n) {
    if (index < 0 || index >= channelCount || n <= 0)
        return;
    Channel& c = channels[index];
    const CModuleSong::Sample* s = c.sample;
    if (!s)
        return;
    const std::int64_t step = c.step;
    const bool loops = s->HasLoop();
    const std::int64_t loopStart = std::int64_t(s->loopStart) << 12;
    const std::int64_t loopLength = std::int64_t(s->loopLength) << 12;
    // Looping samples wrap at the loop end, others end at their last sample.
    const std::int64_t limit = loops ? loopStart + loopLength : std::int64_t(s->length) << 12;
    std::int64_t position = c.position;
    const std::int32_t g = Gain(c);

    if (g == 0) {
        // Silent: only the position moves, in one step (the same place the per-sample walk reaches).
        position += step * n;
        if (position >= limit) {
            if (!loops) {
                c.sample = nullptr;
                return;
            }
            position = loopStart + (position - loopStart) % loopLength;
        }
        c.position = position;
        return;
    }

    const std::int16_t* data = s->data.data();
    const std::size_t dataLength = s->data.size();
    int j = 0;
    while (j < n) {
        // Samples that stay below the limit need no checks (the data holds one sample past the end).
        std::int64_t safe;
        if (position >= limit)
            safe = 0;
        else if (step == 0)
            safe = n - j;
        else
            safe = std::min<std::int64_t>((limit - 1 - position) / step, n - j);
        // This run is where rendering spends its time.
        position = mixRun(acc + j, int(safe), data, dataLength, position, std::int32_t(step), g);
        j += int(safe);
        if (j == n)
            break;
        position += step;
        if (position >= limit) {
            if (!loops) {
                c.sample = nullptr;
                c.position = position;
                return;
            }
            // Mostly one loop length back; one division, not a loop of subtractions, when a fast step passed
            // several (a short loop under a fast step costs nothing).
            position = position - loopLength < limit ? position - loopLength
                                                     : loopStart + (position - loopStart) % loopLength;
        }
        acc[j++] += MixOne(data, dataLength, position, g);
    }
    c.position = position;
}

void ModulePlayer::Tick() {
    if (!song)
        return;
    if (++tickCounter >= ticksPerRow) {
        ProcessRow();
        tickCounter = 0;
    }
    for (Channel& c : channels) {
        c.level = std::max(0, c.level - 1512);
        if (!c.sample)
            continue;
        RunEnvelope(c);
        if (!c.sample)
            continue;
        ApplyEffect(c);
        c.volume = ClampVolume(c.volume);
    }
}

void ModulePlayer::RunEnvelope(Channel& c) {
    const CModuleSong::Instrument* ins = c.instrument;
    if (!ins || !ins->VolumeEnvelopeOn())
        return;
    const int count = ins->volumePointCount;
    const CModuleSong::EnvelopePoint* env = ins->volumeEnvelope;
    // A note kept playing across an instrument change may sit past this envelope's last segment.
    if (c.envelopePoint > count - 2)
        c.envelopePoint = std::uint16_t(count - 2);
    const CModuleSong::EnvelopePoint& p0 = env[c.envelopePoint];
    const CModuleSong::EnvelopePoint& p1 = env[c.envelopePoint + 1];
    const std::int64_t dx = p1.tick == p0.tick ? 1 : std::int64_t(p1.tick) - p0.tick;
    const std::int64_t y =
        p0.value + (std::int64_t(p1.value) - p0.value) * (std::int64_t(c.envelopeTick) - p0.tick) / dx;
    c.envelopeVolume = std::int32_t(std::clamp<std::int64_t>(y, 0, 64));
    ++c.envelopeTick;
    while (c.sample && c.envelopeTick >= env[c.envelopePoint + 1].tick) {
        if (c.envelopePoint + 1 == count - 1)
            c.sample = nullptr; // the note ends with its envelope
        else
            ++c.envelopePoint;
    }
    const int sustain = ins->volumeSustainPoint;
    if (!c.keyOff && sustain < count && c.envelopePoint >= sustain) {
        c.envelopePoint = std::uint16_t(sustain);
        c.envelopeTick = env[sustain].tick;
        c.envelopeVolume = std::clamp<std::int32_t>(env[sustain].value, 0, 64);
    }
}

void ModulePlayer::ApplyEffect(Channel& c) {
    const std::int64_t p = c.parameter;
    switch (c.effect) {
    case 1: // portamento up
        c.step = ClampStep(c.step + ((std::int64_t(c.step) * p) >> 9));
        break;
    case 2: // portamento down
        c.step = ClampStep(c.step - ((std::int64_t(c.step) * p) >> 9));
        break;
    case 3: { // tone portamento
        const std::int64_t d = (std::int64_t(c.step) * p) >> 8;
        const std::int64_t distance = std::int64_t(c.targetStep) - c.step;
        if ((distance < 0 ? -distance : distance) >= d)
            c.step = ClampStep(c.step + (distance < 0 ? -d : d));
        else
            c.step = c.targetStep;
        break;
    }
    case 6:
    case 10: // volume slide
        c.volume += std::int32_t((p >> 4) - (p & 15)) * 1024;
        break;
    case 14: // extended: fine volume slides
        if ((p >> 4) == 10)
            c.volume += std::int32_t(p & 15) * 256;
        else if ((p >> 4) == 11)
            c.volume -= std::int32_t(p & 15) * 256;
        break;
    default:
        break;
    }
}

const CModuleSong::Pattern* ModulePlayer::CurrentPattern() const {
    const int index = song->orderTable[orderPosition];
    return index < patternCount ? &patterns[index] : &EmptyPattern();
}

void ModulePlayer::NextOrder() {
    ++orderPosition;
    row = 0;
    readOffset = 0;
    if (orderPosition > lastOrder || orderPosition >= CModuleSong::kMaxOrders)
        orderPosition = firstOrder;
}

void ModulePlayer::ProcessRow() {
    if (!song || firstOrder < 0)
        return;
    // A pattern of 0 rows is over at once: move on to the next one that has rows (at most one pass).
    const CModuleSong::Pattern* pattern = CurrentPattern();
    for (int tries = 0; pattern->rowCount == 0 && tries < CModuleSong::kMaxOrders; ++tries) {
        NextOrder();
        pattern = CurrentPattern();
    }
    if (pattern->rowCount == 0)
        return;

    PatternReader reader(pattern->packedData.data(), std::uint32_t(pattern->packedData.size()), readOffset);
    bool patternBreak = false;
    ModuleEvent e;
    for (int ci = 0; ci < channelCount && !patternBreak; ++ci) {
        Channel& c = channels[ci];
        reader.Read(e);
        const int instrumentNumber = (e.present & ModuleEvent::kInstrument) ? std::uint8_t(e.instrument - 1) : 255;
        // Volume column, once on the row. A zero byte is "nothing" however it was stored.
        const std::uint8_t v = (e.present & ModuleEvent::kVolume) ? e.volume : 0;
        if (v >= 16 && v <= 80)
            c.volume = (v - 16) * 1024;
        else if (v >= 96 && v <= 111)
            c.volume = ClampVolume(c.volume - (v - 96) * 1024);
        else if (v >= 112 && v <= 127)
            c.volume = ClampVolume(c.volume + (v - 112) * 1024);
        else if (v >= 128 && v <= 143)
            c.volume = ClampVolume(c.volume - (v - 128) * 4);
        else if (v >= 144 && v <= 159)
            c.volume = ClampVolume(c.volume + (v - 144) * 4);

        c.effect = (e.present & ModuleEvent::kEffect) ? e.effect : 0;
        const std::uint8_t rowParameter = (e.present & ModuleEvent::kParameter) ? e.parameter : 0;
        if (rowParameter)
            c.parameter = rowParameter;

        if (c.effect == 15 && rowParameter) {
            if (rowParameter < 32)
                speed = rowParameter;
            else
                tempo = rowParameter;
            UpdateTickLength();
        }

        const int note = (e.present & ModuleEvent::kNote) ? e.note : 0;
        if (note == 97)
            c.keyOff = true;
        else if (note >= 1 && note <= CModuleSong::kNotes)
            TriggerNote(ci, instrumentNumber, note, c.effect != 3);
        // Notes above 97 do not exist in the format and are ignored.

        if (instrumentNumber != 255 && c.sample && v == 0)
            c.volume = c.sample->volume * 1024;
        if (c.effect == 13)
            patternBreak = true;
        else if (c.effect == 20)
            c.keyOff = true;
        else if (c.effect == 12)
            c.volume = rowParameter * 1024;
    }
    readOffset = reader.Offset();
    if (patternBreak || ++row >= pattern->rowCount)
        NextOrder();
}

void ModulePlayer::TriggerNote(int channel, int instrumentNumber, int note, bool reset) {
    if (channel < 0 || channel >= channelCount || note < 1 || note > CModuleSong::kNotes)
        return;
    Channel& c = channels[channel];
    c.note = std::uint8_t(note);
    if (instrumentNumber != 255) {
        c.instrumentNumber = std::uint8_t(instrumentNumber);
        // A number the song does not hold selects an empty instrument.
        c.instrument = instrumentNumber >= 0 && instrumentNumber < instrumentCount ? &instruments[instrumentNumber]
                                                                                   : nullptr;
    }
    const CModuleSong::Instrument* ins = c.instrument;
    if (!ins || ins->samples.empty())
        return;
    // Every note uses its own map entry and pitch (96 included).
    const int sampleNumber = ins->sampleMap[note - 1];
    if (sampleNumber >= int(ins->samples.size()))
        return;
    c.sample = &ins->samples[std::size_t(sampleNumber)];
    c.envelopePoint = 0;
    c.envelopeTick = 0;
    c.envelopeVolume = 64;
    c.fadeVolume = 65535;
    c.keyOff = false;
    c.level = 65535;
    c.targetStep = ClampStep((std::int64_t(c.sample->pitchFactor) * pitchTable[note]) >> 12);
    if (reset) {
        c.position = 0;
        c.step = c.targetStep;
    }
}

} // namespace ModulePlayer
} // namespace Vorn
