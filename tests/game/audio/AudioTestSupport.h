#pragma once
// What the game-audio tests share: a private folder mounted as the data packages, fresh registry and asset
// dictionary, a mixer playing into the headless backend's audio sink, sounds made on the spot (a constant
// sample value, so that every non-silent frame the sink captured tells the level it was played at), and a
// reading of the sink as a histogram of frames.

#include "engine/application/AssetDict.h"
#include "engine/base/SmartPtr.h"
#include "engine/sound/AudioBuffer.h"
#include "engine/sound/AudioRTAC.h"
#include "engine/sound/Mixer.h"
#include "engine/system/Registry.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"
#include "platform/headless/HeadlessAudioSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace AudioTest {

using Platform::HeadlessAudioSink;

// Frames (left, right) of the sink's capture and how often each occurred; mono captures have right = left.
using FrameCounts = std::map<std::pair<int, int>, int>;

inline FrameCounts CountFrames(const std::vector<std::uint8_t>& bytes, int channels) {
    FrameCounts counts;
    const std::size_t frameBytes = std::size_t(channels) * 2;
    for (std::size_t i = 0; i + frameBytes <= bytes.size(); i += frameBytes) {
        int left = std::int16_t(bytes[i] | (bytes[i + 1] << 8));
        int right = channels == 2 ? std::int16_t(bytes[i + 2] | (bytes[i + 3] << 8)) : left;
        ++counts[{left, right}];
    }
    return counts;
}

// The frame values other than silence.
inline std::vector<std::pair<int, int>> Sounding(const FrameCounts& counts) {
    std::vector<std::pair<int, int>> values;
    for (const auto& [frame, n] : counts)
        if (frame != std::make_pair(0, 0))
            values.push_back(frame);
    return values;
}

class AudioFixture : public ::testing::Test {
protected:
    static constexpr int kValue = 16000;   // the sample value of made sounds

    void SetUp() override {
        setenv("VORN_PLATFORM", "headless", 1);
        char pattern[] = "/tmp/krellix-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        std::filesystem::create_directories(dir + "audioandroid");
        std::filesystem::create_directories(dir + "musicandroid");
        Vorn::VfsInit();
        Vorn::Mount(new Vorn::HostFolderMount(dir));
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_assetDict = new Vorn::AssetDict();
        HeadlessAudioSink::Clear();
        HeadlessAudioSink::SetRealTimePacing(true);
    }
    void TearDown() override {
        Vorn::g_mixer = nullptr;
        Vorn::g_assetDict = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
        std::filesystem::remove_all(dir);
    }

    // The game's mixer: buffers of 1024 frames, room for 4 channels (the game's limit).
    void MakeMixer(Vorn::AudioFormat format = {2, 44100}) {
        Vorn::MixerConfig config;
        config.bufferBytes = 1024 * int(format.FrameBytes());
        config.maxChannels = 4;
        Vorn::g_mixer = new Vorn::Mixer(format, config);
        mixerFormat = format;
    }

    // Writes a sound of `frames` frames at a constant value in the engine's format.
    void WriteSound(const std::string& path, int value, int frames, Vorn::AudioFormat format = {1, 44100}) {
        std::vector<std::uint8_t> pcm;
        for (int i = 0; i < frames * int(format.channels); ++i) {
            pcm.push_back(std::uint8_t(value & 0xff));
            pcm.push_back(std::uint8_t((value >> 8) & 0xff));
        }
        Vorn::SmartPtr<Vorn::AudioBuffer> buffer(new Vorn::AudioBuffer(format, pcm.data(), std::uint32_t(pcm.size())));
        Vorn::SmartPtr<Vorn::AudioRTAC> encoded = Vorn::AudioRTAC::Encode(buffer.Get());
        ASSERT_TRUE(encoded);
        std::vector<std::uint8_t> file = encoded->GetFileBytes();
        std::ofstream out(dir + path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }

    // Waits until the mixer has no channel left (every played sound has ended), then until the block that ended
    // the last one has surely reached the sink.
    void WaitForSilence() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60); // only a guard against a hang
        while (Vorn::g_mixer->GetChannelCount() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(Vorn::g_mixer->GetChannelCount(), 0) << "a sound did not end";
        WaitForBlocks(3);
    }
    // Waits until the device has written `blocks` more buffers to the sink.
    void WaitForBlocks(int blocks) {
        std::uint64_t target = HeadlessAudioSink::TotalBytes() + std::uint64_t(blocks) * BlockBytes();
        ASSERT_TRUE(HeadlessAudioSink::WaitForTotal(target, 60000)) << "the device stopped playing";
    }
    std::uint64_t BlockBytes() const { return Vorn::g_mixer->GetConfig().bufferBytes; }
    FrameCounts Captured() const {
        return CountFrames(HeadlessAudioSink::Captured(), int(mixerFormat.channels));
    }

    std::string dir;
    Vorn::AudioFormat mixerFormat;
};

} // namespace AudioTest
