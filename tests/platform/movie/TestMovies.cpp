/*
 * Makes movie files by running the ffmpeg tool as a child process, and gives the colours a decoded
 * picture is checked against. The constructor creates a temporary folder, the movie and file
 * makers write under it, and the destructor removes it with its contents, so a returned path is
 * good only while the object lives. A failed ffmpeg run comes back from ColourMovie as an empty
 * path. The segment table and ColourMovie's filter graph describe the same movie and must change
 * together.
 */
#include "TestMovies.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace MovieTest {

// A broadcast-safe red, green and blue, then the bars, whose centre (the fourth of seven bars) is 75% green.
const Segment kColourSegments[4] = {
    {0.0, {255, 0, 0}}, {0.5, {0, 255, 0}}, {1.0, {0, 0, 255}}, {1.5, {0, 191, 0}}};

Rgb ExpectedColourAt(double time) {
    Rgb colour = kColourSegments[0].colour;
    // The last segment already started wins, so the table must stay in ascending start order: 0.7
    // passes 0.0 and 0.5 and gives green. A time before 0 keeps the first colour.
    for (const Segment& segment : kColourSegments)
        if (time >= segment.start)
            colour = segment.colour;
    return colour;
}

// Compares each channel separately, limit included. At the default 40, full green and the bars'
// green still differ, being 64 apart.
bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TestMovies::TestMovies() {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/vorn_movies_XXXXXX";
    if (mkdtemp(pattern))
        folder = pattern;
}

TestMovies::~TestMovies() {
    if (folder.empty())
        return;
    std::vector<std::string> arguments = {"rm", "-rf", folder};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "rm", nullptr, nullptr, argv.data(), environ) == 0)
        waitpid(pid, nullptr, 0);
}

bool TestMovies::RunFfmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of all, which must not change or go before the spawn.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A child ended by a signal counts as failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string TestMovies::ColourMovie(const std::string& name, bool faststart) {
    std::string path = folder + "/" + name;
    std::string size = "s=" + std::to_string(kColourMovieWidth) + "x" + std::to_string(kColourMovieHeight);
    std::string rate = ":r=" + std::to_string(kColourMoviePicturesPerSecond);
    // Four half-second sources joined give 2 seconds, 40 pictures at 20 a second.
    std::string graph = "color=c=red:" + size + rate + ":d=0.5[r];color=c=0x00ff00:" + size + rate +
                        ":d=0.5[g];color=c=blue:" + size + rate + ":d=0.5[b];smptebars=" + size + rate +
                        ":d=0.5[s];[r][g][b][s]concat=n=4:v=1:a=0,format=yuv420p[v];"
                        "sine=frequency=440:sample_rate=44100:duration=2[a]";
    std::vector<std::string> arguments = {"-filter_complex", graph, "-map", "[v]", "-map", "[a]",
                                          "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"};
    if (faststart) {
        arguments.push_back("-movflags");
        arguments.push_back("+faststart");
    }
    arguments.push_back(path);
    return RunFfmpeg(arguments) ? path : std::string();
}

std::string TestMovies::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? path : std::string();
}

std::vector<std::uint8_t> TestMovies::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace MovieTest
