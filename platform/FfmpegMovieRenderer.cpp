#include "platform/FfmpegMovieRenderer.h"

#include "platform/Event.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/movie/MoviePlayback.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// How far a playing movie moves on between its progress events.
constexpr double kProgressSeconds = 0.1;

bool StartsWith(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool Equals(const char* text, const char* expected) { return text && std::strcmp(text, expected) == 0; }

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path of a "file://" URL with its percent escapes decoded; false for a malformed escape or a zero byte.
bool FileUrlPath(const char* url, std::string& path) {
    if (!StartsWith(url, "file://"))
        return false;
    path.clear();
    for (const char* p = url + 7; *p; ++p) {
        if (*p != '%') {
            path += *p;
            continue;
        }
        int high = HexValue(p[1]);
        int low = high < 0 ? -1 : HexValue(p[2]);
        if (low < 0 || (high == 0 && low == 0))
            return false;
        path += static_cast<char>(high * 16 + low);
        p += 2;
    }
    return !path.empty() && path[0] == '/';
}

bool VolumeIsValid(const std::string& text) {
    if (text.empty() || text.size() > 3)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return std::atoi(text.c_str()) <= 100;
}

int StateCode(MovieState state) {
    switch (state) {
    case MovieState::Idle: return MEDIA_IDLE;
    case MovieState::Playing: return MEDIA_PLAYING;
    case MovieState::Stopped: return MEDIA_STOPPED;
    }
    return MEDIA_IDLE;
}

void PushState(MovieState state, void* userData) {
    Event event;
    event.domain = EventDomain::MediaRenderer;
    event.code = StateCode(state);
    event.value = event.code;
    event.userData = userData;
    PushEvent(event);
}

} // namespace

class FfmpegMovieRenderer::Monitor : public MovieEventMonitor {
public:
    Monitor(Context* c, void* user) : context(c), userData(user) {}
    ~Monitor() override;

    Context* context; // null once the context is gone
    void* userData;
};

class FfmpegMovieRenderer::Context : public MovieContext {
public:
    Context(FfmpegMovieRenderer& r, const char* n) : renderer(r), name(n) { renderer.contexts.push_back(this); }

    ~Context() override {
        Stop();
        if (renderer.shownContext == this)
            renderer.shownContext = nullptr;
        for (Monitor* monitor : monitors)
            monitor->context = nullptr;
        auto& all = renderer.contexts;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }

    int AttachOutput(const char* url, const char* type) override {
        bool video = Equals(type, "video") && StartsWith(url, "screen:");
        bool audio = Equals(type, "audio") && StartsWith(url, "audio:");
        if (!video && !audio)
            return -1;
        int id = nextOutput++;
        outputs[id] = MovieParameters();
        if (video && videoOutput < 0)
            videoOutput = id;
        if (audio && audioOutput < 0)
            audioOutput = id;
        return id;
    }

    bool DetachOutput(int output) override {
        if (output == videoOutput)
            videoOutput = -1;
        if (output == audioOutput) {
            audioOutput = -1;
            if (playback)
                playback->SetVolume(0);
        }
        return outputs.erase(output) == 1;
    }

    bool SetOutputParameters(int output, const MovieParameters& parameters) override {
        auto found = outputs.find(output);
        if (found == outputs.end())
            return false;
        auto volume = parameters.find("volume");
        if (volume != parameters.end() && !VolumeIsValid(volume->second))
            return false;
        for (const auto& entry : parameters)
            found->second[entry.first] = entry.second;
        if (playback && output == audioOutput && volume != parameters.end())
            playback->SetVolume(std::atoi(volume->second.c_str()));
        return true;
    }

    bool AttachInput(const char* url, const char* type) override {
        std::string path;
        if (!Equals(type, "track") || !FileUrlPath(url, path)) {
            Platform::Log("movie: refused input \"%s\"", url ? url : "");
            return false;
        }
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), R_OK) != 0) {
            Platform::Log("movie: cannot open \"%s\"", path.c_str());
            return false;
        }
        input = path;
        return true;
    }

    bool SetSpeed(int value) override {
        if (value < 0)
            return false;
        speed = value;
        if (playback)
            playback->SetSpeed(speed);
        return true;
    }

    bool Play() override {
        if (input.empty() || outputs.empty() || state == MovieState::Playing)
            return false;
        // Without an audio output the movie is silent; without a volume it plays at full volume.
        int volume = -1;
        if (audioOutput >= 0) {
            const MovieParameters& parameters = outputs[audioOutput];
            auto found = parameters.find("volume");
            volume = found == parameters.end() ? 100 : std::atoi(found->second.c_str());
        }
        playback.reset(new MoviePlayback(input, volume, renderer.clock ? *renderer.clock : TimeSource::Device()));
        reportedPosition = 0;
        playback->SetSpeed(speed);
        playback->Start();
        renderer.overlay.Clear();
        renderer.pictureIsNew = false;
        SetState(MovieState::Playing);
        return true;
    }

    bool Stop() override {
        playback.reset();
        if (renderer.shownContext == this)
            renderer.shownContext = nullptr;
        if (state == MovieState::Playing)
            SetState(MovieState::Stopped);
        return true;
    }

    // The end of the movie, or its failure (already on the console), stops it. While it runs, its state is
    // reported again as the position moves on, as the device's renderer reports progress: the loop acts on
    // a touch during the movie when the next event comes.
    void Poll() {
        if (!playback)
            return;
        if (playback->GetStatus() != MoviePlayback::Status::Running) {
            Stop();
            return;
        }
        double position = playback->Position();
        if (position - reportedPosition >= kProgressSeconds) {
            reportedPosition = position;
            SetState(MovieState::Playing);
        }
    }

    void SetState(MovieState next) {
        state = next;
        for (Monitor* monitor : monitors)
            PushState(state, monitor->userData);
    }

    FfmpegMovieRenderer& renderer;
    std::string name;
    MovieState state = MovieState::Idle;
    std::map<int, MovieParameters> outputs;
    int nextOutput = 0;
    int videoOutput = -1;
    int audioOutput = -1;
    std::string input;
    int speed = 1000;
    std::unique_ptr<MoviePlayback> playback; // while the movie plays
    double reportedPosition = 0;
    std::vector<Monitor*> monitors;
};

FfmpegMovieRenderer::Monitor::~Monitor() {
    if (context) {
        auto& all = context->monitors;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    DropQueuedMovieEvents(userData);
}

class FfmpegMovieRenderer::Connection : public MovieConnection {
public:
    explicit Connection(FfmpegMovieRenderer& r) : renderer(r) {}

    std::unique_ptr<MovieContext> CreateContext(const char* name, unsigned mode) override {
        if (!name || !*name)
            return nullptr;
        return std::unique_ptr<MovieContext>(new Context(renderer, name));
    }

    FfmpegMovieRenderer& renderer;
};

std::unique_ptr<MovieConnection> FfmpegMovieRenderer::Connect() {
    return std::unique_ptr<MovieConnection>(new Connection(*this));
}

std::unique_ptr<MovieEventMonitor> FfmpegMovieRenderer::RequestEvents(const char* contextName, int flags,
                                                                          void* userData) {
    if (!contextName)
        return nullptr;
    // Several contexts may share a name while a player is replaced; the newest is the one being set up.
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
        if ((*it)->name != contextName)
            continue;
        Monitor* monitor = new Monitor(*it, userData);
        (*it)->monitors.push_back(monitor);
        PushState((*it)->state, userData); // the state at the time of asking comes first
        return std::unique_ptr<MovieEventMonitor>(monitor);
    }
    return nullptr;
}

void FfmpegMovieRenderer::PumpEvents() {
    // Pictures are taken here, every pass, whether or not a frame is drawn: a movie nobody shows still runs to
    // its end. The newest context with a video output is the one on top; the others' pictures are dropped.
    Context* top = nullptr;
    for (auto it = contexts.rbegin(); it != contexts.rend() && !top; ++it)
        if ((*it)->playback && (*it)->videoOutput >= 0)
            top = *it;
    for (Context* context : contexts) {
        if (!context->playback)
            continue;
        if (context == top) {
            if (context->playback->TakeDueFrame(picture))
                pictureIsNew = true;
        } else {
            context->playback->TakeDueFrame(hiddenPicture);
        }
    }
    shownContext = top;
    // Stopping a context only pushes events; the list itself stays as it is.
    for (Context* context : contexts)
        context->Poll();
    if (shownContext && !shownContext->playback)
        shownContext = nullptr;
}

void FfmpegMovieRenderer::WaitForPictures() {
    // A little more than the next frame's time, so the picture due then is surely read.
    constexpr double kAheadSeconds = 0.05;
    for (Context* context : contexts)
        if (context->playback)
            context->playback->WaitUntilReadAhead(kAheadSeconds);
}

void FfmpegMovieRenderer::DrawOverFrame(int width, int height) {
    if (!shownContext)
        return;
    if (pictureIsNew) {
        overlay.SetPicture(picture);
        pictureIsNew = false;
    }
    overlay.Draw(width, height);
}

MovieRenderer& MovieRenderer::Default() {
    // Never destroyed: a player released during static destruction may still reach it.
    static FfmpegMovieRenderer* renderer = new FfmpegMovieRenderer;
    return *renderer;
}

void DropQueuedMovieEvents(void* userData) {
    // The queue has no removal of its own: take every pending event once and put back all but these. Only the
    // main thread fills the queue in this program, so the order of the rest is kept.
    EventQueue& queue = EventQueue::Instance();
    for (std::size_t pending = queue.Size(); pending > 0; --pending) {
        Event event;
        if (!queue.Poll(event))
            break;
        if (event.domain == EventDomain::MediaRenderer && event.userData == userData)
            continue;
        queue.Push(event);
    }
}

} // namespace Platform
