// Every source of sound at one loudness at the default settings, heard where the player hears it: the headless
// loudspeaker's capture (VORN_SOUND) of the whole program's mix and of its movies' sound. The menu's music, a
// level's music, the effects of play (the gun firing) and the movies each stand within 3 dB of the others.
//
// Loudness here is the level of the sound while it sounds: the power of the blocks of 1024 frames above -60 dBFS
// (silence and the mixer's idle blocks left out), in dB of full scale. Each source is measured alone: the menu's
// music at the end of a first start, after the intro movie; the level's music at the end of a run in the first
// story level with the waves held back and the player standing; the effects in the same level with the gun
// firing and the music setting at 0 (which leaves the effects' volume at its default).

#include "tests/apps/zentarok/ProgramRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

namespace {

using namespace ZentarokTest;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kBlockFrames = 1024;
constexpr double kSilence = -60;

// The samples of a capture file: 16-bit little-endian, interleaved.
std::vector<std::int16_t> ReadSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i])) |
                                  std::uint16_t(std::uint8_t(bytes[2 * i + 1]) << 8));
    return samples;
}

struct Level {
    double dbfs = -200;       // the power of the sounding blocks, dB of full scale
    std::size_t sounding = 0; // blocks counted
};

// The loudness of the last `seconds` of a capture (all of it when 0).
Level SoundingLevel(const std::vector<std::int16_t>& samples, double seconds = 0) {
    const std::size_t blockSamples = kBlockFrames * kChannels;
    std::size_t first = 0;
    if (seconds > 0) {
        const std::size_t wanted = std::size_t(seconds * kRate) * kChannels;
        first = samples.size() > wanted ? samples.size() - wanted : 0;
    }
    double power = 0;
    Level level;
    for (std::size_t at = first; at + blockSamples <= samples.size(); at += blockSamples) {
        double sum = 0;
        for (std::size_t i = at; i < at + blockSamples; ++i)
            sum += double(samples[i]) * samples[i];
        const double block = sum / double(blockSamples) / (32768.0 * 32768.0);
        if (10 * std::log10(std::max(block, 1e-20)) < kSilence)
            continue;
        power += block;
        ++level.sounding;
    }
    if (level.sounding)
        level.dbfs = 10 * std::log10(power / double(level.sounding));
    return level;
}

// A start that has answered the first-run questions and seen every tutorial page, with the pads fixed at the
// bottom corners; the volume settings are the defaults unless `settings` gives some.
std::string SeasonedSave(const std::string& settings = "") {
    std::string tutorials;
    for (int page = 1; page <= 8; ++page)
        tutorials += "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">"
           "<key name=\"firstrun\" type=\"bool\">false</key><key name=\"storyreached\" type=\"int\">1</key>"
           "<node name=\"settings\"><key name=\"autoaim\" type=\"bool\">false</key>"
           "<key name=\"fixedvpad\" type=\"bool\">true</key><key name=\"pausedone\" type=\"bool\">true</key>" +
           settings + "</node><node name=\"tutorial\">" + tutorials + "</node></node></registry>";
}

// The fixed pads' centres at 1024 x 600.
constexpr int kMovePadX = 110, kMovePadY = 490, kAimPadX = 914, kAimPadY = 490;

class Loudness : public ProgramRun {
protected:
    void TearDown() override {
        for (const char* stream : {"mixer", "movie"})
            unlink(Capture(stream).c_str());
        ProgramRun::TearDown();
    }

    std::string Capture(const char* stream) const { return dir + "/sound." + stream + ".pcm"; }

    // A line of the developer console at a frame.
    void Console(int frame, const std::string& line) {
        input += std::to_string(frame) + " keydown tilde\n" + std::to_string(frame) + " keyup tilde\n";
        input += TypeLine(frame + 1, line, 40);
        const int end = frame + 3 + int(line.size()) / 40;
        input += std::to_string(end) + " keydown tilde\n" + std::to_string(end) + " keyup tilde\n";
    }
    // A pad taken at (x, y) and pushed by (dx, dy), again every second from the first frame to the last, since
    // how soon the level is up (and takes the touch) depends on the machine.
    void Hold(int first, int last, int id, int x, int y, int dx = 0, int dy = 0) {
        const std::string at = " " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        for (int frame = first; frame <= last; frame += 60) {
            input += std::to_string(frame - 1) + " touchup" + at + std::to_string(frame) + " touchdown" + at;
            if (dx || dy)
                input += std::to_string(frame + 2) + " touchmove " + std::to_string(id) + " " +
                         std::to_string(x + dx) + " " + std::to_string(y + dy) + "\n";
        }
    }

    void Play(int frames) {
        WriteFile("input.txt", input);
        ASSERT_EQ(Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600",
                                  "VORN_FRAMES=" + std::to_string(frames), "VORN_INPUT=" + dir + "/input.txt",
                                  "VORN_SOUND=" + dir + "/sound"}),
                  0)
            << Output();
    }

    // What the console's "music" answered, in order.
    std::vector<std::string> MusicAnswers() {
        std::vector<std::string> answers;
        std::istringstream lines(Output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("music: ", 0) == 0)
                answers.push_back(line.substr(7));
        return answers;
    }

    // The first story level, its waves held back and its player beyond harm, started from the menu at once (the
    // story runs' application folder), with no tap that would skip a movie before the level.
    void ToTheStillLevel() {
        appDir = ZENTAROK_STORY_APP_DIR;
        Console(100, "lua LevelPaused=true Player:SetHitPoints(1000000)");
    }

    std::string input;
};

TEST_F(Loudness, MenuMusicLevelMusicEffectsAndMoviesSoundAlikeAtTheDefaultSettings) {
    std::map<std::string, Level> levels;

    // A first start: the intro movie, then the main menu and its music. "music" says the menu's track plays well
    // before the end, so the last three seconds of the mix are the menu's music.
    Console(1000, "music");
    Play(1300);
    ASSERT_EQ(MusicAnswers(), std::vector<std::string>{"menu.ogg"}) << Output();
    levels["menu music"] = SoundingLevel(ReadSamples(Capture("mixer")), 3);
    levels["intro movie"] = SoundingLevel(ReadSamples(Capture("movie")));

    // The first story level after its cut-scene, the player standing on the held move pad.
    RemoveSaves();
    WriteSave(0, SeasonedSave());
    input.clear();
    ToTheStillLevel();
    Hold(900, 2100, 0, kMovePadX, kMovePadY);
    Console(1800, "music");
    Play(2100);
    ASSERT_EQ(MusicAnswers(), std::vector<std::string>{"story-mars.ogg"}) << Output();
    levels["level music"] = SoundingLevel(ReadSamples(Capture("mixer")), 3);
    levels["cut-scene movie"] = SoundingLevel(ReadSamples(Capture("movie")));

    // The same level with the music off, the gun firing to the right all the while.
    RemoveSaves();
    WriteSave(0, SeasonedSave("<key name=\"sound\" type=\"int\">0</key>"));
    input.clear();
    ToTheStillLevel();
    Hold(900, 2100, 0, kMovePadX, kMovePadY);
    Hold(900, 2100, 1, kAimPadX, kAimPadY, 60, 0);
    Play(2100);
    levels["effects"] = SoundingLevel(ReadSamples(Capture("mixer")), 3);

    double loudest = -200, quietest = 0;
    std::ostringstream report;
    for (const auto& [source, level] : levels) {
        report << source << ": " << level.dbfs << " dBFS over " << level.sounding << " blocks\n";
        EXPECT_GE(level.sounding, 20u) << source << " sounded less than half a second\n" << report.str();
        loudest = std::max(loudest, level.dbfs);
        quietest = std::min(quietest, level.dbfs);
    }
    std::printf("%s", report.str().c_str());
    EXPECT_LE(loudest - quietest, 3.0) << report.str();
}

} // namespace
