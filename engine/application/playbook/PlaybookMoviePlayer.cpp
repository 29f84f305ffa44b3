#include "engine/application/playbook/PlaybookMoviePlayer.h"

#include "platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

namespace Vorn {
namespace {

// The working folder, however long (no fixed buffer); empty when it cannot be read.
std::string WorkingFolder() {
    std::vector<char> buffer(256);
    while (buffer.size() <= (1u << 20)) {
        if (getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.data());
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string();
}

bool UrlSafe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

void AppendEscaped(NarrowString& url, const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (UrlSafe(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
}

} // namespace

PlaybookMoviePlayer::PlaybookMoviePlayer() : PlaybookMoviePlayer(Platform::MovieRenderer::Default()) {}

PlaybookMoviePlayer::PlaybookMoviePlayer(Platform::MovieRenderer& r) : renderer(r) {
    connection = renderer.Connect();
    if (connection)
        context = connection->CreateContext(kContextName, 0777);
}

PlaybookMoviePlayer::~PlaybookMoviePlayer() {
    // A player let go while its movie plays stops it: otherwise the renderer would keep playing over the game
    // and its events would carry a player that no longer exists.
    ReleaseRenderer();
}

NarrowString PlaybookMoviePlayer::MovieUrl(const NarrowString& file) {
    // The application folder, made absolute against the working folder as the renderer needs.
    std::string folder = Platform::AppDir();
    if (folder.empty() || folder[0] != '/') {
        std::string cwd = WorkingFolder();
        if (cwd.empty())
            return NarrowString();
        if (folder.compare(0, 2, "./") == 0)
            folder.erase(0, 2);
        if (cwd.back() != '/')
            cwd += '/';
        folder = cwd + folder;
    }
    NarrowString url("file://");
    AppendEscaped(url, folder);
    AppendEscaped(url, file);
    return url;
}

bool PlaybookMoviePlayer::Play(const NarrowString& file, int volume) {
    // One movie per player; a second Play while it runs would attach a second set of outputs.
    if (!connection || !context || !done)
        return false;

    videoOutput = context->AttachOutput(kVideoUrl, "video");
    if (videoOutput == -1) {
        ReleaseRenderer();
        return false;
    }
    audioOutput = context->AttachOutput(kAudioUrl, "audio");
    if (audioOutput == -1) {
        ReleaseRenderer();
        return false;
    }

    NarrowString url = MovieUrl(file);
    if (url.empty() || file.empty() || !context->AttachInput(url.c_str(), "track")) {
        ReleaseRenderer();
        return false;
    }

    volume = std::min(volume, 100);
    if (volume >= 0) {
        Platform::MovieParameters parameters;
        parameters["volume"] = NarrowString().AppendInt(volume);
        context->SetOutputParameters(audioOutput, parameters);
    }

    if (!context->SetSpeed(1000)) {
        ReleaseRenderer();
        return false;
    }

    // Events are asked for only once the movie plays, so a refused play leaves no event behind.
    if (!context->Play()) {
        ReleaseRenderer();
        return false;
    }
    eventMonitor = renderer.RequestEvents(kContextName, 0, static_cast<MoviePlayerInterface*>(this));
    if (!eventMonitor) {
        ReleaseRenderer();
        return false;
    }
    done = false;
    return true;
}

void PlaybookMoviePlayer::Resume() { SetSpeed(1000); }

void PlaybookMoviePlayer::Pause() { SetSpeed(0); }

void PlaybookMoviePlayer::SetSpeed(int speed) {
    if (!context)
        return;
    if (!context->SetSpeed(speed)) {
        // The renderer is gone for this movie: end it, or the game would wait for it for ever.
        done = true;
        ReleaseRenderer();
    }
}

void PlaybookMoviePlayer::Stop(bool request) {
    if (done || !request)
        return;
    done = true;
    ReleaseRenderer();
}

void PlaybookMoviePlayer::ReleaseRenderer() {
    eventMonitor.reset();
    if (context && audioOutput != -1)
        context->DetachOutput(audioOutput);
    audioOutput = -1;
    if (context && videoOutput != -1)
        context->DetachOutput(videoOutput);
    videoOutput = -1;
    if (context) {
        context->Stop();
        context.reset();
    }
    connection.reset();
}

} // namespace Vorn
