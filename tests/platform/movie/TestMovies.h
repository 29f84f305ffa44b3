#pragma once
// Movies for the movie tests, made at test time with the ffmpeg tool in a fresh folder that goes with the object.
//
// The colour movie is 320x180 at 20 pictures a second with a 440 Hz tone (an eighth of full scale) throughout: red for its first half
// second, then green, then blue, then the SMPTE colour bars, 2 seconds in all.

#include <cstdint>
#include <string>
#include <vector>

namespace MovieTest {

struct Rgb {
    int r, g, b;
};

// Each colour of the colour movie from its start time on.
struct Segment {
    double start;
    Rgb colour; // at the picture's centre
};
extern const Segment kColourSegments[4];
constexpr double kColourMovieSeconds = 2.0;
constexpr int kColourMoviePicturesPerSecond = 20;
constexpr int kColourMovieWidth = 320;
constexpr int kColourMovieHeight = 180;

// The colour of the colour movie's centre at a time; the bars' centre is their green bar.
Rgb ExpectedColourAt(double time);
bool Near(const Rgb& a, const Rgb& b, int tolerance = 40);

class TestMovies {
public:
    TestMovies();
    ~TestMovies();

    // Runs ffmpeg with these arguments (no shell) after "-v error -y"; false when it fails.
    static bool RunFfmpeg(const std::vector<std::string>& arguments);

    // The colour movie (mp4, H.264 and AAC) under this name; its moov atom first when faststart.
    std::string ColourMovie(const std::string& name, bool faststart = true);
    // A file holding these bytes.
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> ReadFile(const std::string& path);
    const std::string& Folder() const { return folder; }

private:
    std::string folder;
};

} // namespace MovieTest
