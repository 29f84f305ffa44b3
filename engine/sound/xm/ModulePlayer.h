#pragma once
// Renders a loaded CModuleSong as mono signed 16-bit PCM at 22050 Hz: it walks the order table and the packed
// patterns, starts samples through a fixed pitch table, runs the volume envelope and a small set of effects
// once per tick, and mixes every channel with linear interpolation. A reduced XM player: panning, vibrato,
// envelope loops, the panning envelope, fadeout and effects other than 1, 2, 3, 6, 10, 12, 13, 14 (A and B),
// 15 and 20 are ignored. The order range loops forever.
//
// Integer arithmetic only while rendering (Q12 positions and steps, Q10 volumes); Render allocates nothing.
// Threads: Play and SetOrderRange at construction on a loading thread, then everything on the playback thread
// (inside the mixer's channel mutex). The song is not owned and must outlive the player.

#include "engine/sound/xm/CModuleSong.h"
#include "engine/sound/xm/MixKernels.h"

#include <cstdint>
#include <vector>

namespace Vorn {
namespace ModulePlayer {

class ModulePlayer {
public:
    static constexpr int kRate = 22050;
    // Steps are kept below this so a step times an effect parameter fits 32 bits (2048 sample indices per
    // output sample, far above any audible pitch).
    static constexpr std::int32_t kMaxStep = (1 << 23) - 1;

    struct Channel {
        std::uint8_t note = 0;               // last note, 1 to 96
        std::uint8_t instrumentNumber = 0;   // the pattern's instrument byte minus 1
        std::int32_t volume = 0;             // Q10 of 0 to 64
        std::int32_t fadeVolume = 0;         // 65535 from each note start
        bool keyOff = false;                 // releases the envelope sustain
        const CModuleSong::Instrument* instrument = nullptr;
        const CModuleSong::Sample* sample = nullptr; // null: silent
        std::int64_t position = 0;           // sample index, Q12 (64-bit: long samples never overflow it)
        std::int32_t step = 0;               // Q12 sample indices per output sample
        std::uint16_t envelopePoint = 0;
        std::int32_t envelopeVolume = 0;     // 0 to 64
        std::int32_t envelopeTick = 0;
        std::uint8_t effect = 0;             // effect of the current row
        std::uint8_t parameter = 0;          // last non-zero parameter
        std::int32_t targetStep = 0;         // step of the last note, for tone portamento
        std::int32_t level = 0;              // display level: 65535 at a note start, falling each tick
    };

    ModulePlayer();
    virtual ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    // Starts the song from order 0 with its default speed and tempo (null: stops). Plays once an order range
    // is set.
    void Play(const CModuleSong* song);
    // Orders first to last (-1: 0 and the song's last order), looping; restarts at the first.
    void SetOrderRange(int first, int last);
    // Writes n samples; 0 (and nothing written) when not playing.
    int Render(std::int16_t* output, int n);
    void Tick();
    void ProcessRow();
    // Row plus the fraction of it played, 16.16 fixed point.
    std::int32_t GetRowPosition() const;
    std::int32_t GetChannelLevel(int index) const;
    void KeyOffChannel(int channel);
    // Note start: instrument number 255 keeps the channel's instrument; reset restarts position and step.
    void TriggerNote(int channel, int instrumentNumber, int note, bool reset);
    // Adds channel's output over n samples into the accumulator.
    void MixChannel(int channel, std::int32_t* accumulator, int n);
    void UpdateTickLength();
    void Stop();

    // State for tools and tests.
    bool IsPlaying() const { return song && firstOrder >= 0; }
    int GetOrderPosition() const { return orderPosition; }
    int GetRow() const { return row; } // the next row to read
    int GetSpeed() const { return speed; }
    int GetTempo() const { return tempo; }
    int GetTickCounter() const { return tickCounter; }
    int GetTicksPerRow() const { return ticksPerRow; }
    int GetSamplesPerTick() const { return samplesPerTick; }
    int GetChannelCount() const { return channelCount; }
    const Channel* GetChannel(int index) const {
        return index >= 0 && index < channelCount ? &channels[index] : nullptr;
    }
    // Q12 step of note 1 to 96 before the sample's pitch factor.
    std::int32_t GetPitch(int note) const { return note >= 1 && note <= CModuleSong::kNotes ? pitchTable[note] : 0; }

private:
    void BuildPitchTable();
    void NextOrder();
    const CModuleSong::Pattern* CurrentPattern() const;
    void ApplyEffect(Channel& c);
    void RunEnvelope(Channel& c);

    // Entry i = trunc(2^((i - 66.15) / 12) * 4096); the note is the index (1 to 96).
    std::int32_t pitchTable[CModuleSong::kNotes + 1] = {};
    const CModuleSong* song = nullptr;
    const CModuleSong::Instrument* instruments = nullptr;
    const CModuleSong::Pattern* patterns = nullptr;
    int instrumentCount = 0;
    int patternCount = 0;
    int channelCount = 0;
    std::vector<Channel> channels;
    int orderPosition = 0;
    std::uint32_t readOffset = 0;
    int row = 0;
    int speed = 8;
    int tempo = 120;
    int samplesLeft = 0;
    int samplesPerTick = 459;
    int tickCounter = 0;
    int ticksPerRow = 8;
    int firstOrder = -1;
    int lastOrder = -1;

    // Rendering works in blocks of this many samples so the accumulator is a fixed member.
    static constexpr int kBlock = 1024;
    const MixKernels::MixRun mixRun; // the inner loop this processor runs fastest
    const MixKernels::DrainRun drain;
    std::int32_t accumulator[kBlock];
};

} // namespace ModulePlayer
} // namespace Vorn
