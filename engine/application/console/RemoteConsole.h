#pragma once
// Vorn::RemoteConsole: the developer console over TCP, a line protocol for a developer's terminal
// ("nc 127.0.0.1 1337"). Each received line is one console command line (as typed on the device, except that it
// is not added to the history and "logging" is refused); everything the command prints comes back as lines
// ending in "\r\n", colour escapes unchanged. On connect the client gets the engine's version text and
// "<application name> remote debug connection"; when the console goes it gets "Application is shutting down.
// KTHXBAI".
//
// Off unless the registry's kRemoteEnabledPath is true; listens on 127.0.0.1 only, at kRemotePortPath (1337).
// Each client has a thread that owns its socket: it reads lines into a bounded queue and writes the queued
// output. The commands themselves run on the main thread in Service (once per frame), never on connection
// threads, so commands and the game need no locks. Lines, queues and the number of clients are bounded. A client
// that speaks HTTP (HttpLines.h) is closed before any of its lines runs: a web page must not drive the console.
//
// Threads: Listen, Service and destruction on the main thread; Connection::Send from any thread.

#include "engine/application/console/DebugOverlay.h"
#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "engine/network/ListenSocket.h"
#include "engine/network/StreamSocket.h"

#include <atomic>
#include <deque>
#include <list>
#include <mutex>

namespace Vorn {


class DebugOverlay::Connection {
public:
    static constexpr std::size_t kMaxLineBytes = 4096;        // a longer command line ends the connection
    static constexpr std::size_t kMaxPendingLines = 64;       // lines read but not yet executed
    static constexpr std::size_t kMaxOutputBytes = 1 << 20;   // output the client has not taken yet

    explicit Connection(StreamSocket* stream);
    ~Connection();   // stops and joins the thread
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Queues one line (sent with "\r\n"). Output beyond kMaxOutputBytes is dropped.
    void Send(const NarrowString& line);
    bool Start();
    // Takes the next received line; false when none is waiting.
    bool TakeLine(NarrowString& line);
    bool IsFinished() const { return finished.load(std::memory_order_acquire); }
    // Asks the thread to send what is queued and close.
    void Stop() { stop.store(true, std::memory_order_release); }

private:
    static void Entry(void* self);
    void Run();
    bool Flush();

    SmartPtr<StreamSocket> stream;   // the thread's alone once started
    Thread thread;
    std::mutex mutex;                // guards inbox and outbox
    std::deque<NarrowString> inbox;
    NarrowString outbox;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
};

class RemoteConsole {
public:
    static constexpr std::size_t kMaxConnections = 4;
    static constexpr int kLinesPerFrame = 16;   // per connection, so a flood cannot stall the frame

    RemoteConsole() = default;
    ~RemoteConsole();   // goodbye to every client, threads joined, listener closed
    RemoteConsole(const RemoteConsole&) = delete;
    RemoteConsole& operator=(const RemoteConsole&) = delete;

    // The settings (main thread; the registry may be absent).
    static bool IsEnabled();
    static int GetPortSetting();

    // Opens the listener on 127.0.0.1:port; false (and a console line) when that fails.
    bool Listen(int port);
    bool IsListening() const;
    int GetPort() const { return port; }
    // The per-frame step: accept at most one client, run queued lines, reap finished clients.
    void Service(DebugOverlay* console);
    std::size_t GetConnectionCount() const { return connections.size(); }

private:
    SmartPtr<ListenSocket> listenSocket;
    bool networkStarted = false;
    int port = -1;
    std::list<DebugOverlay::Connection*> connections;
};

} // namespace Vorn
