/*
 * Keeps the books of a movie service and reports its state changes, without decoding a picture. A
 * connection makes contexts, a context gathers outputs and one input, and Play runs through its
 * states at once, each going through SetState and PushState into the event queue. The renderer
 * lists its contexts and each context lists its monitors by plain pointers that own nothing, so
 * the destructors take themselves off these lists. The callers own the objects, and the renderer
 * must outlive its contexts.
 */
#include "platform/NoDecoderMovieRenderer.h"

#include "engine/base/Console.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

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
    // The 7 skipped below is the length of this prefix.
    if (!StartsWith(url, "file://"))
        return false;
    path.clear();
    for (const char* p = url + 7; *p; ++p) {
        if (*p != '%') {
            path += *p;
            continue;
        }
        // "%20" gives 2 and 0, so 2*16+0 = 32, a space. The second digit is read only if the first
        // is valid, so a URL ending in "%" is not read past its terminator.
        int high = HexValue(p[1]);
        int low = high < 0 ? -1 : HexValue(p[2]);
        // A zero byte would cut the path short when it is passed on as a C string.
        if (low < 0 || (high == 0 && low == 0))
            return false;
        path += static_cast<char>(high * 16 + low);
        p += 2;
    }
    return !path.empty() && path[0] == '/';
}

bool VolumeIsValid(const std::string& text) {
    // Three digits at most keep atoi in range; "007" passes, while "101" fails the last test and
    // "+5" the digit test.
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

// Links one caller's user data to a context. The context and the monitor point at each other, and
// whichever is destroyed first clears the other's pointer.
class NoDecoderMovieRenderer::Monitor : public MovieEventMonitor {
public:
    Monitor(Context* c, void* user) : context(c), userData(user) {}
    ~Monitor() override;

    Context* context; // null once the context is gone
    void* userData;
};

// One movie's settings and state; it enters the renderer's list on construction, so the list's
// order is the order of creation.
class NoDecoderMovieRenderer::Context : public MovieContext {
public:
    Context(NoDecoderMovieRenderer& r, const char* n) : renderer(r), name(n) { renderer.contexts.push_back(this); }

    ~Context() override {
        // Stops while the monitors are still linked, so that a state change could still reach
        // them; only then are their pointers cleared.
        Stop();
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
        // Ids count up from 0 and are not reused after a detach, so an old id cannot reach a newer
        // output.
        int id = nextOutput++;
        outputs[id] = MovieParameters();
        return id;
    }

    bool DetachOutput(int output) override { return outputs.erase(output) == 1; }

    bool SetOutputParameters(int output, const MovieParameters& parameters) override {
        auto found = outputs.find(output);
        if (found == outputs.end())
            return false;
        // The volume is checked before anything is stored, so a refused call changes nothing.
        // Accepted values are merged, and names not given keep their earlier values.
        auto volume = parameters.find("volume");
        if (volume != parameters.end() && !VolumeIsValid(volume->second))
            return false;
        for (const auto& entry : parameters)
            found->second[entry.first] = entry.second;
        return true;
    }

    bool AttachInput(const char* url, const char* type) override {
        std::string path;
        if (!Equals(type, "track") || !FileUrlPath(url, path)) {
            Vorn::ConsolePrint("movie: refused input \"%s\"", url ? url : "");
            return false;
        }
        struct stat info;
        // A directory can pass the access test too, so the file type is checked as well. A refusal
        // here leaves the earlier input in place.
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), R_OK) != 0) {
            Vorn::ConsolePrint("movie: cannot open \"%s\"", path.c_str());
            return false;
        }
        input = path;
        return true;
    }

    bool SetSpeed(int value) override {
        if (value < 0)
            return false;
        speed = value;
        return true;
    }

    bool Play() override {
        // Needs an input and at least one output; without them no event is sent and the state
        // stays as it was.
        if (input.empty() || outputs.empty())
            return false;
        Vorn::ConsolePrint("movie: no video decoder on this device; \"%s\" ends at once", input.c_str());
        // Both events are queued within this call, so a monitor's owner reads "playing" and then
        // "stopped" only when it next reads the queue.
        SetState(MovieState::Playing);
        SetState(MovieState::Stopped);
        return true;
    }

    bool Stop() override {
        // Stopping a movie that is not playing succeeds without an event, so repeated stops do not
        // repeat "stopped".
        if (state == MovieState::Playing)
            SetState(MovieState::Stopped);
        return true;
    }

    void SetState(MovieState next) {
        state = next;
        for (Monitor* monitor : monitors)
            PushState(state, monitor->userData);
    }

    NoDecoderMovieRenderer& renderer;
    std::string name;
    MovieState state = MovieState::Idle;
    std::map<int, MovieParameters> outputs;
    int nextOutput = 0;
    std::string input;
    int speed = 1000;
    std::vector<Monitor*> monitors;
};

// Leaves the context's list first, so that SetState cannot visit a deleted monitor, then drops the
// events already queued. With the context gone, only the second step remains.
NoDecoderMovieRenderer::Monitor::~Monitor() {
    if (context) {
        auto& all = context->monitors;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    DropQueuedMovieEvents(userData);
}

class NoDecoderMovieRenderer::Connection : public MovieConnection {
public:
    explicit Connection(NoDecoderMovieRenderer& r) : renderer(r) {}

    std::unique_ptr<MovieContext> CreateContext(const char* name, unsigned mode) override {
        if (!name || !*name)
            return nullptr;
        return std::unique_ptr<MovieContext>(new Context(renderer, name));
    }

    NoDecoderMovieRenderer& renderer;
};

std::unique_ptr<MovieConnection> NoDecoderMovieRenderer::Connect() {
    return std::unique_ptr<MovieConnection>(new Connection(*this));
}

std::unique_ptr<MovieEventMonitor> NoDecoderMovieRenderer::RequestEvents(const char* contextName, int flags,
                                                                          void* userData) {
    if (!contextName)
        return nullptr;
    // Several contexts may share a name while a player is replaced; the newest is the one being set up.
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
        if ((*it)->name != contextName)
            continue;
        // The caller owns the monitor; the context keeps just a pointer, which the monitor's
        // destructor removes.
        Monitor* monitor = new Monitor(*it, userData);
        (*it)->monitors.push_back(monitor);
        PushState((*it)->state, userData); // the state at the time of asking comes first
        return std::unique_ptr<MovieEventMonitor>(monitor);
    }
    return nullptr;
}

MovieRenderer& MovieRenderer::Default() {
    // Never destroyed: a player released during static destruction may still reach it.
    static NoDecoderMovieRenderer* renderer = new NoDecoderMovieRenderer;
    return *renderer;
}

void DropQueuedMovieEvents(void* userData) {
    // The queue has no removal of its own: take every pending event once and put back all but these. Only the
    // main thread fills the queue in this program, so the order of the rest is kept.
    EventQueue& queue = EventQueue::Instance();
    // The size is taken once, so events put back are not visited again: with A, M, B queued and M
    // matching, three passes leave A, B.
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
