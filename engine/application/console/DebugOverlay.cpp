/*
 * Turns keys, touches and remote lines into console commands and shows what they print. A typed
 * line goes from the prompt to Execute, whose output returns through Print, either into the
 * scroll-back or to the connection that asked. Update is the frame's driver: it applies a pending
 * mixer pause, moves the scroll, feeds the plots and serves the remote clients, whose commands run
 * inside that call. The scroll-back and its offset share one mutex because other threads print;
 * flags set across threads are atomics.
 */
#include "engine/application/console/DebugOverlay.h"

#include "engine/application/AbstractApp.h"
#include "engine/application/console/ConsoleImages.h"
#include "engine/application/console/DebugPlot.h"
#include "engine/application/console/FpsCounter.h"
#include "engine/application/console/RemoteConsole.h"
#include "engine/base/Console.h"
#include "engine/base/Memory.h"
#include "engine/graphics/batcher/OpenGLBatcher.h"
#include "engine/graphics/postprocess/Tint.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/sound/Mixer.h"
#include "engine/system/ScriptErrorHook.h"
#include "engine/vfs/Version.h"
#include "engine/vfs/VfsAccess.h"
#include "platform/KeyCodes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vorn {

SmartPtr<DebugOverlay> g_debugOverlay;
std::atomic<bool> g_debugOverlayException{false};
NarrowString g_debugOverlayExceptionText;
std::atomic<int32_t> g_debugPlotCounter{0};
NarrowString g_applicationName;
// Static, so the open state does not belong to one console: a replacement made by Create is shown
// or hidden as the previous one was.
std::atomic<bool> DebugOverlay::s_consoleEnabled{false};

namespace {

// Text for the help listing only. A line here creates no command; the comparisons in Execute do,
// so the two must be changed together.
const char* const kInitialHelp[] = {
    "1. assets: show managed assets",
    "           star denotes held asset",
    "2. reglist: lists registry keys",
    "3. regcallbacks: lists registry callbacks",
    "regset reg/path value: sets registry key",
    "4. logging: switch VORN_MSG logging",
    "5. texts: show text dictionary",
    "6. plot: show / hide all debug plots",
    "  61. plot f: show / hide fps plot",
    "  62. plot m: show / hide memory plot",
    "  63. plot v: show / hide video memory plot",
    "7. exit: close application",
    "8. floppy: show disk access indicator",
    "9. timeskew skew: set time skew",
    "13. pool: pool allocator stats",
    "drawstats: draw calls, texture switches and quads of the last frame",
};

float SampleFps() { return g_debugOverlay && g_debugOverlay->GetFrameCounter() ? g_debugOverlay->GetFrameCounter()->fps : 0.0f; }
float SampleMemory() { return float(GetMemoryUsage()) * (1.0f / 1024.0f); }
float SampleVideoMemory() { return float(GetVideoMemoryUsage()) * (1.0f / 1024.0f); }
float SampleCounter() { return float(g_debugPlotCounter.load(std::memory_order_relaxed)); }

// Asking to show a plot that already exists keeps the object and whatever it has gathered; hiding
// releases it, so showing it again starts with a new one.
void Toggle(SmartPtr<DebugPlot>& plot, bool show, DebugPlot::SampleSource source) {
    if (show && !plot)
        plot = new DebugPlot(source);
    else if (!show)
        plot = nullptr;
}

// The console that holds the diagnostic channel and the script error hook: a console replaced by a newer one
// must not take them away from it when it dies later.
DebugOverlay* g_channelOwner = nullptr;

// n must be the length of prefix. A shorter line does not match: "regset" without its trailing
// space is no "regset " command and falls through to the registered ones.
bool StartsWith(const NarrowString& s, const char* prefix, std::size_t n) { return s.compare(0, n, prefix) == 0 && s.size() >= n; }

} // namespace

// The new console's constructor runs before the assignment releases the previous one. By then
// g_channelOwner already names the new console, so the old destructor leaves the sink and the
// error hook alone.
DebugOverlay* DebugOverlay::Create() {
    g_debugOverlay = new DebugOverlay();
    return g_debugOverlay.Get();
}

DebugOverlay::DebugOverlay() : mainThread(std::this_thread::get_id()) {
    font = ConsoleImages::MakeFont();
    diskImage = ConsoleImages::MakeDiskImage();
    networkImage = ConsoleImages::MakeNetworkImage();
    tint = std::make_unique<Tint>();
    frameCounter = new FpsCounter();
    for (const char* line : kInitialHelp)
        helpLines.emplace_back(line);
    Print(Version::String);
    // Registration comes after the images, help lines and first print, because once the sink is
    // set another thread may call into this object at any moment.
    SetAppConsole(this);
    SetConsoleSink(&ConsoleSinkEntry, this);
    SetScriptErrorHook(&ScriptErrorHookEntry, this);
    g_channelOwner = this;
}

DebugOverlay::~DebugOverlay() {
    if (g_channelOwner == this) {
        g_channelOwner = nullptr;
        SetScriptErrorHook(nullptr, nullptr);
        SetConsoleSink(nullptr, nullptr);
    }
    if (GetAppConsole() == this)
        SetAppConsole(nullptr);
    // Connections first: they hear the goodbye while the console still works.
    remote.reset();
    fpsPlot = memoryPlot = videoMemoryPlot = counterPlot = nullptr;
    frameCounter = nullptr;
}

void DebugOverlay::ConsoleSinkEntry(const char* line, void* user) {
    // Also on standard error: a desktop developer sees failures without opening the console.
    std::fprintf(stderr, "%s\n", line);
    static_cast<DebugOverlay*>(user)->Print(line);
}

void DebugOverlay::ScriptErrorHookEntry(void* user) {
    auto* self = static_cast<DebugOverlay*>(user);
    s_consoleEnabled.store(true, std::memory_order_relaxed);
    // The mixer is driven from the main thread only; another thread leaves the pause to the next update.
    self->pausePending.store(true, std::memory_order_relaxed);
    if (std::this_thread::get_id() == self->mainThread)
        self->ApplyPendingPause();
}

void DebugOverlay::ApplyPendingPause() {
    // The exchange takes each request once, so a later Update does not pause the mixer again after
    // someone has resumed it. With no mixer the request is simply used up.
    if (pausePending.exchange(false, std::memory_order_relaxed) && g_mixer)
        g_mixer->SetPause(Mixer::kPauseConsole, true);
}

bool DebugOverlay::IsFatalErrorShown() const { return g_debugOverlayException.load(std::memory_order_relaxed); }
void DebugOverlay::ClearFatalError() { g_debugOverlayException.store(false, std::memory_order_relaxed); }

// --- printing -------------------------------------------------------------------------------------------------

void DebugOverlay::AppendLine(const NarrowString& line) {
    std::lock_guard<std::mutex> guard(linesMutex);
    lines.push_back(line);
    if (lines.size() > kMaxLines)
        lines.pop_front();   // the view counts from the newest line, so it does not move
    // Offset 0 follows the newest line. A view scrolled back by 5 becomes 6 when a line arrives,
    // so the same text stays on screen.
    if (scrollOffset > 0)
        ++scrollOffset;
}

// Each piece is sent or appended without its '\n'. "a\nb" gives two lines, "a\n" gives "a" and an
// empty line, and an empty text gives one empty line. The lock is taken per piece, so lines
// printed by another thread can land between the pieces of one text.
void DebugOverlay::Print(const NarrowString& text, Connection* connection) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        NarrowString piece(text.substr(start, end == NarrowString::npos ? NarrowString::npos : end - start));
        if (connection)
            connection->Send(piece);
        else
            AppendLine(piece);
        if (end == NarrowString::npos)
            break;
        start = end + 1;
    }
}

void DebugOverlay::Log(const NarrowString& text) {
    if (logging.load(std::memory_order_relaxed))
        Print(text);
}

std::vector<NarrowString> DebugOverlay::GetLines() const {
    std::lock_guard<std::mutex> guard(linesMutex);
    return std::vector<NarrowString>(lines.begin(), lines.end());
}

std::size_t DebugOverlay::GetLineCount() const {
    std::lock_guard<std::mutex> guard(linesMutex);
    return lines.size();
}

int DebugOverlay::GetScrollOffset() const {
    std::lock_guard<std::mutex> guard(linesMutex);
    return scrollOffset;
}

void DebugOverlay::SetScrollOffset(int offset) {
    std::lock_guard<std::mutex> guard(linesMutex);
    // Only the lower end is limited here: paging 20 lines towards the newest from offset 5 gives
    // -15, which becomes 0.
    scrollOffset = offset < 0 ? 0 : offset;
}

// --- commands -------------------------------------------------------------------------------------------------

void DebugOverlay::AddCommand(const NarrowString& name, CommandCallback callback, void* user,
                              const NarrowString& help) {
    // emplace leaves an existing entry untouched, which is how the first registration wins. The
    // user pointer is kept as given and must stay valid until RemoveCommand.
    commands.emplace(name, Command{callback, user});
    NarrowString line(name);
    if (!help.empty()) {
        line += ": ";
        line += help;
    }
    helpLines.push_back(line);
}

void DebugOverlay::RemoveCommand(const NarrowString& name) { commands.erase(name); }

void DebugOverlay::AddHelpLine(const NarrowString& line) { helpLines.push_back(line); }

void DebugOverlay::Execute(const NarrowString& line, Connection* connection) {
    if (!connection) {
        // Only lines typed at the console enter the history. Resetting the cursor here also keeps
        // it valid, since dropping the oldest entry shifts the indices.
        history.push_back(line);
        if (history.size() > kMaxHistory)
            history.pop_front();
        historyCursor = -1;
    }
    if (line == "1" || line == "assets") {
        ListAssets(connection);
    } else if (line == "2" || line == "reglist") {
        ListRegistry(connection);
    } else if (line == "3" || line == "regcallbacks") {
        ListRegistryCallbacks(connection);
    } else if (StartsWith(line, "regset ", 7)) {
        SetRegistryValue(NarrowString(line.substr(7)), connection);
    } else if (line == "4" || line == "logging") {
        if (connection) {
            // Log prints without a connection, so its output would reach only the local console
            // and never the client that switched it on.
            Print("VORN_MSG logging not available on remote connections", connection);
        } else {
            bool was = logging.load(std::memory_order_relaxed);
            Print(was ? "Logging disabled" : "Logging enabled");
            logging.store(!was, std::memory_order_relaxed);
        }
    } else if (line == "5" || line == "texts") {
        ListTexts(connection);
    } else if (line == "6" || line == "plot") {
        // Hides the plots only when all four are up. With just the fps plot showing, the first "6"
        // adds the other three and the second removes all four.
        bool all = fpsPlot && memoryPlot && videoMemoryPlot && counterPlot;
        ShowFpsPlot(!all);
        ShowMemoryPlot(!all);
        ShowVideoMemoryPlot(!all);
        ShowCounterPlot(!all);
    } else if (line == "61" || line == "plot f") {
        ShowFpsPlot(!fpsPlot);
    } else if (line == "62" || line == "plot m") {
        ShowMemoryPlot(!memoryPlot);
    } else if (line == "63" || line == "plot v") {
        ShowVideoMemoryPlot(!videoMemoryPlot);
    } else if (line == "64" || line == "plot b") {
        ShowCounterPlot(!counterPlot);
    } else if (line == "7" || line == "exit") {
        if (AbstractApp::s_application)
            AbstractApp::s_application->Exit();
    } else if (line == "8" || line == "floppy") {
        ShowDiskIndicator(!showDiskIndicator);
    } else if (StartsWith(line, "9 ", 2) || StartsWith(line, "timeskew ", 9)) {
        // Skips the command word and its space: 2 characters for "9 0.5", 9 for "timeskew 0.5".
        // atof also reads "inf" and "nan", which the finite test below turns away.
        const char* value = line.c_str() + (line[0] == '9' ? 2 : 9);
        float skew = float(std::atof(value));
        // An infinite or undefined skew would poison every game timer; refuse it and keep the old one.
        if (std::isfinite(skew))
            g_timeSkew.store(skew, std::memory_order_relaxed);
        else
            Print("Bad time skew", connection);
    } else if (line == "13" || line == "pool") {
        ShowPoolStats(!showPoolStats);
    } else if (line == "drawstats") {
        PrintDrawStats(connection);
    } else if (line.empty() || line == "help") {
        // A copy: a command callback may add help lines while another console lists them.
        for (std::size_t i = 0; i < helpLines.size(); ++i)
            Print(helpLines[i], connection);
    } else {
        // Splits at the first space only: "give gold 5" calls "give" with "gold 5". Without a
        // space the whole line is the name and the arguments are empty.
        std::size_t space = line.find(' ');
        NarrowString name(line.substr(0, space));
        NarrowString arguments(space == NarrowString::npos ? NarrowString() : NarrowString(line.substr(space + 1)));
        auto it = commands.find(name);
        if (it == commands.end())
            Print("Unknown command", connection);
        else
            it->second.callback(it->second.user, arguments, connection);
    }
}

void DebugOverlay::PrintDrawStats(Connection* connection) {
    auto* batcher = dynamic_cast<OpenGLBatcher*>(g_batcher.Get());
    char text[160];
    if (!batcher) {
        std::snprintf(text, sizeof text, "drawstats: no batcher");
    } else {
        const OpenGLBatcher::Stats& frame = batcher->GetLastFrameStats();
        // A quad is two triangles of three indices each, so 600 indices count as 100 quads.
        std::snprintf(text, sizeof text, "drawstats: frame %llu draw calls %llu texture switches %llu quads %llu",
                      static_cast<unsigned long long>(frame.frames),
                      static_cast<unsigned long long>(frame.drawCalls),
                      static_cast<unsigned long long>(frame.textureSwitches),
                      static_cast<unsigned long long>(frame.indices / 6));
    }
    // On the program's console (its output), like the other figures a test of the whole program reads.
    if (connection)
        Print(text, connection);
    else
        ConsolePrint("%s", text);
}

// --- instruments ----------------------------------------------------------------------------------------------

void DebugOverlay::ShowFpsPlot(bool show) { Toggle(fpsPlot, show, &SampleFps); }
void DebugOverlay::ShowMemoryPlot(bool show) { Toggle(memoryPlot, show, &SampleMemory); }
void DebugOverlay::ShowVideoMemoryPlot(bool show) { Toggle(videoMemoryPlot, show, &SampleVideoMemory); }
void DebugOverlay::ShowCounterPlot(bool show) { Toggle(counterPlot, show, &SampleCounter); }

void DebugOverlay::ShowDiskIndicator(bool show) {
    showDiskIndicator = show;
    // Cleared on every switch, so the indicator does not start from an access made before it was
    // turned on.
    g_vfsAccess.store(false, std::memory_order_relaxed);
}

void DebugOverlay::ShowPoolStats(bool show) { showPoolStats = show; }

// --- keys -----------------------------------------------------------------------------------------------------

void DebugOverlay::AppendKey(char plain, char shifted) {
    if (input.size() < kMaxInput)
        input.push_back(shift ? shifted : plain);
}

void DebugOverlay::OnKeyDown(int key) {
    using namespace Platform;
    // Indexed by the digit itself: shift with 1 gives '!', with 0 gives ')'. This and the letter
    // arithmetic below need the digit and letter key codes to be consecutive.
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    if (key >= KEY_0 && key <= KEY_9) {
        AppendKey(char('0' + (key - KEY_0)), kShiftedDigits[key - KEY_0]);
        return;
    }
    if (key >= KEY_A && key <= KEY_Z) {
        AppendKey(char('a' + (key - KEY_A)), char('A' + (key - KEY_A)));
        return;
    }
    switch (key) {
    case KEY_LEFT:
        if (horizontalScroll > 0)
            horizontalScroll -= 10;
        break;
    case KEY_RIGHT:
        // The bound keeps repeated presses from overflowing the int.
        if (horizontalScroll < (1 << 30))
            horizontalScroll += 10;
        break;
    case KEY_UP:
        // A cursor of -1 means no history entry is selected, so the first press picks the newest
        // and each further one goes a step older. At the oldest entry, or with an empty history,
        // the prompt is left as it is.
        if (historyCursor == -1 && !history.empty())
            historyCursor = int(history.size()) - 1;
        else if (historyCursor > 0)
            --historyCursor;
        else
            break;
        input = history[std::size_t(historyCursor)];
        break;
    case KEY_DOWN:
        // Past the newest entry nothing happens; the prompt keeps that entry's text.
        if (historyCursor != -1 && historyCursor < int(history.size()) - 1) {
            ++historyCursor;
            input = history[std::size_t(historyCursor)];
        }
        break;
    case KEY_SELECT: {
        // Execute works on a copy, so the prompt can be emptied first and a command that sets the
        // input keeps its effect. Enter on an empty prompt lists the help.
        NarrowString line(input);
        Print(NarrowString("> ") + line);
        input.clear();
        Execute(line, nullptr);
        break;
    }
    case KEY_BACK:
        if (!input.empty())
            input.pop_back();
        break;
    case KEY_SHIFT: shift = true; break;
    case KEY_VOLUME_UP: SetScrollOffset(GetScrollOffset() - 20); break;
    case KEY_VOLUME_DOWN: SetScrollOffset(GetScrollOffset() + 20); break;
    case KEY_SPACE: AppendKey(' ', ' '); break;
    case KEY_QUOTE: AppendKey('\'', '"'); break;
    case KEY_SLASH: AppendKey('/', '?'); break;
    case KEY_PERIOD: AppendKey('.', '>'); break;
    case KEY_EQUALS: AppendKey('=', '+'); break;
    case kKeySemicolon: AppendKey(';', ':'); break;
    case kKeyComma: AppendKey(',', '<'); break;
    case kKeyMinus: AppendKey('-', '_'); break;
    case KEY_LEFT_BRACKET: AppendKey('[', '{'); break;
    case KEY_RIGHT_BRACKET: AppendKey(']', '}'); break;
    default: break;
    }
}

void DebugOverlay::OnKeyUp(int key) {
    if (key == Platform::KEY_SHIFT)
        shift = false;
}

// --- touches --------------------------------------------------------------------------------------------------

void DebugOverlay::OnTouchDown(int y, int id) {
    if (id == 0) {
        dragging = true;
        // All three start equal, so a tap without movement ends with a fling velocity of 0.
        dragAnchorY = previousY = currentY = y;
    } else if (id == 3) {
        SetScrollOffset(GetScrollOffset() + 20);
    } else if (id == 4) {
        SetScrollOffset(GetScrollOffset() - 20);
    }
}

void DebugOverlay::OnTouchMove(int y, int id) {
    if (id != 0)
        return;
    previousY = currentY;
    currentY = y;
}

void DebugOverlay::OnTouchUp(int id) {
    if (id != 0)
        return;
    dragging = false;
    // The speed is the distance between the last two touch positions: a final move from 100 to 112
    // gives 12. Positive values scroll towards older lines.
    flingVelocity = float(currentY - previousY);
    flingTime = 0.0f;
    flingDistance = 0.0f;
}

// --- frame ----------------------------------------------------------------------------------------------------

void DebugOverlay::UpdateScrolling(float dt) {
    // Held for the whole step because AppendLine changes scrollOffset too. Nothing in here may
    // print: the mutex is not recursive, and Print would lock it again.
    std::lock_guard<std::mutex> guard(linesMutex);
    if (dragging) {
        // Seven pixels of finger movement scroll one line; moving the finger down shows older lines.
        long n = long(currentY) - long(dragAnchorY);
        // The anchor moves along with the lines scrolled, so leftover pixels carry over. A drag of
        // 20 pixels scrolls two lines, moves the anchor by 14 and leaves 6 for a later frame.
        while (n > 7) {
            ++scrollOffset;
            dragAnchorY += 7;
            n -= 7;
        }
        // At the newest line the anchor stays put, so a finger that went too far up has to come
        // back before older lines scroll in.
        while (n < -7 && scrollOffset > 0) {
            --scrollOffset;
            dragAnchorY -= 7;
            n += 7;
        }
        return;
    }
    if (!(std::fabs(flingVelocity) > 0.1f))
        return;
    flingTime += dt;
    // The fling advances in fixed steps of 0.1 seconds, so its length does not depend on the frame
    // rate. A velocity of 10 adds 10, then 8, then 6.4, until it falls to 0.1: nearly 50 in all,
    // or 24 lines at 2 units each.
    while (flingTime > 0.1f) {
        flingTime -= 0.1f;
        flingDistance += flingVelocity;
        flingVelocity *= 0.8f;
    }
    while (flingDistance > 2.0f) {
        flingDistance -= 2.0f;
        ++scrollOffset;
    }
    if (flingDistance < -2.0f) {
        // Reaching the newest line ends the fling; otherwise it would go on pushing against the
        // end until it had decayed.
        if (scrollOffset == 0) {
            flingVelocity = 0.0f;
        } else {
            while (flingDistance < -2.0f && scrollOffset > 0) {
                flingDistance += 2.0f;
                --scrollOffset;
            }
            if (scrollOffset == 0)
                flingVelocity = 0.0f;
        }
    }
}

void DebugOverlay::Update(float dt) {
    ApplyPendingPause();
    blinkPhase += dt;
    // The phase runs from -0.5 to 0.5 and starts over, so its sign changes about every half
    // second.
    if (blinkPhase > 0.5f)
        blinkPhase = -0.5f;
    if (IsOpen())
        UpdateScrolling(dt);
    if (fpsPlot) {
        // The counter must be updated before the plot, whose source SampleFps reads it. It runs
        // only while the fps plot is shown.
        frameCounter->Update(dt);
        fpsPlot->Update(dt);
    }
    if (memoryPlot)
        memoryPlot->Update(dt);
    if (videoMemoryPlot)
        videoMemoryPlot->Update(dt);
    if (counterPlot)
        counterPlot->Update(dt);

    // Remote console service: follow the setting once a second, then accept, run queued lines, reap.
    remoteCheckTime += dt;
    // remoteChecked makes the first update look at the setting at once instead of a second later.
    if (!remoteChecked || remoteCheckTime >= 1.0f) {
        remoteChecked = true;
        remoteCheckTime = 0.0f;
        if (!RemoteConsole::IsEnabled())
            StopRemote();
        else if (!remote || remote->GetPort() != RemoteConsole::GetPortSetting())
            StartRemote();
    }
    if (remote) {
        // A command run by the service may ask to stop or restart the remote console: that waits until the
        // service has finished with its connections.
        servingRemote = true;
        remote->Service(this);
        servingRemote = false;
        if (remoteStopRequested) {
            remoteStopRequested = false;
            remote.reset();
        }
    }
}

bool DebugOverlay::StartRemote() {
    // Refused while serving, because replacing the remote console would destroy the object whose
    // Service call is still running.
    if (!RemoteConsole::IsEnabled() || servingRemote)
        return false;
    int port = RemoteConsole::GetPortSetting();
    // An unchanged port keeps the present listener and its clients, and the result tells whether
    // it is really listening. A changed port drops both and starts afresh.
    if (remote && remote->GetPort() == port)
        return remote->IsListening();
    remote.reset();
    // A listener that failed stays (accepting nothing), so a busy port is reported once, not every second.
    remote = std::make_unique<RemoteConsole>();
    return remote->Listen(port);
}

void DebugOverlay::StopRemote() {
    if (servingRemote)
        remoteStopRequested = true;
    else
        remote.reset();
}

} // namespace Vorn
