#pragma once
// Vorn::DebugOverlay: the developer console and debug overlay, held by the global g_debugOverlay.
//
// A full-screen text console (a prompt line, a bounded scroll-back of printed lines, a bounded command history,
// a table of commands) plus small instruments drawn over the game while the console is hidden (disk and network
// lights, value plots, pool statistics) and the fatal-error screen. The console takes over the engine's
// diagnostic channel (ConsolePrint) and the script error hook: a failed script shows the console and pauses the
// mixer (bit 2). It registers itself with the application base (AppConsole), which routes the frame update,
// drawing, touches and keys to it; KEY_TILDE toggles it.
//
//   Print(text, c)     splits text at '\n'; each piece is a console line, or goes to remote connection c
//   Execute(line, c)   one command line: built-ins first (help lists them), then registered commands
//   AddCommand         registers a game command; the first registration of a name wins
//   Update / Render    once per frame on the main thread (Render draws the console or the instruments)
//   StartRemote        opens the remote console (RemoteConsole.h) when the registry enables it
//
// Threads: Print, Log and the script error hook are safe from any thread (loader threads print). Everything
// else runs on the main thread; remote command lines are executed there too, between frames.
//
// Text colour escape: the byte 0x01 and three bytes red, green, blue colour the rest of a line when drawn.

#include "engine/application/AppConsole.h"
#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/system/Registry.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Vorn {

class DebugPlot;
class FpsCounter;
class RemoteConsole;
class Surface;
class Tint;

class DebugOverlay : public RefCounter, public AppConsole {
public:
    class Connection;   // one remote client (RemoteConsole.h); null means the console itself
    using CommandCallback = void (*)(void* user, const NarrowString& arguments, Connection* connection);
    struct Command {
        CommandCallback callback;
        void* user;
    };

    // Bounds that keep a chatty program or a remote peer from growing the console without end.
    static constexpr std::size_t kMaxLines = 4000;      // oldest lines are dropped first
    static constexpr std::size_t kMaxHistory = 200;     // oldest commands are dropped first
    static constexpr std::size_t kMaxInput = 1000;      // bytes of the prompt line

    // Key codes without a name in the key table.
    static constexpr int kKeySemicolon = 35;
    static constexpr int kKeyComma = 36;
    static constexpr int kKeyMinus = 37;

    // Makes the console, stores it in g_debugOverlay (releasing a previous one) and returns it.
    static DebugOverlay* Create();

    DebugOverlay();
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // --- printing (any thread) ----------------------------------------------------------------------------
    void Print(const NarrowString& text, Connection* connection = nullptr);
    void Log(const NarrowString& text);                   // Print while "logging" is on

    // --- commands (main thread) ---------------------------------------------------------------------------
    void AddCommand(const NarrowString& name, CommandCallback callback, void* user, const NarrowString& help);
    void RemoveCommand(const NarrowString& name);         // the help line stays
    void AddHelpLine(const NarrowString& line);
    void Execute(const NarrowString& line, Connection* connection);

    // Inspection commands; each prints to the connection that asked.
    void ListAssets(Connection* connection);
    void ListRegistry(Connection* connection);
    void DumpRegistryNode(const NarrowString& name, const Registry::Node& node, int indent, Connection* connection);
    void ListRegistryCallbacks(Connection* connection);
    void SetRegistryValue(const NarrowString& text, Connection* connection);
    void ListTexts(Connection* connection);

    // --- input and frame (main thread) --------------------------------------------------------------------
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnTouchDown(int y, int id);
    void OnTouchMove(int y, int id);
    void OnTouchUp(int id);
    void Update(float dt) override;
    void Render(Surface* target);
    void RenderConsole(Surface* target);
    // Draws a NUL-terminated byte text with 6 x 8 glyphs, top-left corner at (x, y); honours colour escapes.
    void DrawText(Surface* target, int x, int y, const char* text);

    // --- instruments --------------------------------------------------------------------------------------
    void ShowFpsPlot(bool show);
    void ShowMemoryPlot(bool show);
    void ShowVideoMemoryPlot(bool show);
    void ShowCounterPlot(bool show);
    void ShowDiskIndicator(bool show);
    void ShowPoolStats(bool show);
    // "drawstats": the batcher's figures for the last presented frame, on the program's console (or to connection).
    void PrintDrawStats(Connection* connection);

    // --- remote console -----------------------------------------------------------------------------------
    // Listens on 127.0.0.1 at the port setting when the registry enables the remote console; false otherwise.
    // The service step of Update also calls it (once a second) so that the setting can be switched at run time.
    bool StartRemote();
    // Closes the listener and says goodbye to the clients (after the current service step when a remote command
    // asks). While the setting stays on, the next check opens the listener again.
    void StopRemote();
    RemoteConsole* GetRemote() const { return remote.get(); }
    static constexpr const char* kRemoteEnabledPath = "/vorn/console/remote";   // bool, default false
    static constexpr const char* kRemotePortPath = "/vorn/console/remotePort";  // int, default 1337
    static constexpr int kDefaultRemotePort = 1337;

    // --- AppConsole ---------------------------------------------------------------------------------------
    void Draw(Surface* target) override { Render(target); }
    bool IsOpen() const override { return s_consoleEnabled.load(std::memory_order_relaxed); }
    void SetOpen(bool open) override { s_consoleEnabled.store(open, std::memory_order_relaxed); }
    bool IsFatalErrorShown() const override;
    void ClearFatalError() override;
    void OnTouchDown(int x, int y, int id) override { OnTouchDown(y, id); }
    void OnTouchMove(int x, int y, int id) override { OnTouchMove(y, id); }
    void OnTouchUp(int x, int y, int id) override { OnTouchUp(id); }

    // --- state for tests and the drawing code -------------------------------------------------------------
    std::vector<NarrowString> GetLines() const;           // a copy, oldest first
    std::size_t GetLineCount() const;
    const NarrowString& GetInput() const { return input; }
    void SetInput(const NarrowString& text) { input = text; }
    const std::deque<NarrowString>& GetHistory() const { return history; }
    int GetHistoryCursor() const { return historyCursor; }
    int GetScrollOffset() const;
    void SetScrollOffset(int offset);
    int GetHorizontalScroll() const { return horizontalScroll; }
    bool IsLogging() const { return logging.load(std::memory_order_relaxed); }
    float GetBlinkPhase() const { return blinkPhase; }
    void SetBlinkPhase(float phase) { blinkPhase = phase; }
    bool IsDiskIndicatorShown() const { return showDiskIndicator; }
    bool IsPoolStatsShown() const { return showPoolStats; }
    DebugPlot* GetFpsPlot() const { return fpsPlot.Get(); }
    DebugPlot* GetMemoryPlot() const { return memoryPlot.Get(); }
    DebugPlot* GetVideoMemoryPlot() const { return videoMemoryPlot.Get(); }
    DebugPlot* GetCounterPlot() const { return counterPlot.Get(); }
    FpsCounter* GetFrameCounter() const { return frameCounter.Get(); }
    const std::vector<NarrowString>& GetHelpLines() const { return helpLines; }
    Surface* GetFont() const { return font.Get(); }
    Surface* GetDiskImage() const { return diskImage.Get(); }
    Surface* GetNetworkImage() const { return networkImage.Get(); }

    // The console is shown and takes input. Set from any thread by the script error hook.
    static std::atomic<bool> s_consoleEnabled;

private:
    void AppendLine(const NarrowString& line);
    void AppendKey(char plain, char shifted);
    void UpdateScrolling(float dt);
    void ApplyPendingPause();
    void RenderInstruments(Surface* target);
    void RenderFatalError(Surface* target);
    void RenderPoolStats(Surface* target);
    static void ScriptErrorHookEntry(void* user);
    static void ConsoleSinkEntry(const char* line, void* user);

    SmartPtr<Surface> font;
    std::unique_ptr<Tint> tint;
    SmartPtr<Surface> diskImage, networkImage;
    NarrowString input;
    // Printed lines, guarded by linesMutex together with scrollOffset (loader threads print).
    mutable std::mutex linesMutex;
    std::deque<NarrowString> lines;
    int scrollOffset = 0;
    std::deque<NarrowString> history;
    std::vector<NarrowString> helpLines;
    int horizontalScroll = 0;
    std::atomic<bool> logging{false};   // read by Log on any thread
    float blinkPhase = 0.0f;
    bool shift = false;
    int historyCursor = -1;
    bool dragging = false;
    int dragAnchorY = 0, previousY = 0, currentY = 0;
    float flingVelocity = 0.0f, flingTime = 0.0f, flingDistance = 0.0f;
    std::map<NarrowString, Command> commands;
    SmartPtr<FpsCounter> frameCounter;
    bool showDiskIndicator = false;
    bool showPoolStats = false;
    SmartPtr<DebugPlot> fpsPlot, memoryPlot, videoMemoryPlot, counterPlot;
    std::unique_ptr<RemoteConsole> remote;
    float remoteCheckTime = 0.0f;
    bool remoteChecked = false;
    bool servingRemote = false;
    bool remoteStopRequested = false;
    // A script failed on another thread: the main thread pauses the mixer at its next update.
    std::atomic<bool> pausePending{false};
    std::thread::id mainThread;
    std::vector<NarrowString> drawLines;   // scratch of RenderConsole, reused every frame
    NarrowString drawText;                 // scratch of RenderConsole
};

extern SmartPtr<DebugOverlay> g_debugOverlay;
// The fatal-error screen's flag and message; no engine component sets them.
extern std::atomic<bool> g_debugOverlayException;
extern NarrowString g_debugOverlayExceptionText;
// The value sampled by the counter plot.
extern std::atomic<int32_t> g_debugPlotCounter;
// The game's title, shown in the remote console's greeting.
extern NarrowString g_applicationName;

} // namespace Vorn
