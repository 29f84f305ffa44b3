/*
 * Serves console clients over loopback TCP by splitting the work between one thread per client and
 * the main thread. A connection's thread turns received bytes into lines in its inbox and writes
 * out whatever has gathered in its outbox; one mutex guards both queues. Service, called from the
 * main thread, accepts a client, takes lines out of the inboxes, executes them and deletes
 * connections whose thread has finished. Shutdown queues a farewell, then stops and joins each
 * thread before the network instance is released.
 */
#include "engine/application/console/RemoteConsole.h"

#include "engine/application/console/HttpLines.h"
#include "engine/base/Console.h"
#include "engine/network/ListenSocket.h"
#include "engine/network/Network.h"
#include "engine/network/StreamSocket.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Version.h"

#include <chrono>

namespace Vorn {
namespace {

constexpr std::uint32_t kLoopback = 0x7f000001;
// How long a connection thread waits for a byte before it looks at its output queue and its stop flag.
constexpr int kPollMs = 50;
const char* const kGoodbye = "Application is shutting down. KTHXBAI";

} // namespace

// --- connection -----------------------------------------------------------------------------------------------

DebugOverlay::Connection::Connection(StreamSocket* stream_) : stream(stream_) {}

DebugOverlay::Connection::~Connection() {
    // Must precede the join, which would otherwise last until the client closed or the socket
    // failed.
    Stop();
    thread.Join();
}

void DebugOverlay::Connection::Send(const NarrowString& line) {
    std::lock_guard<std::mutex> guard(mutex);
    // The 2 counts the "\r\n". A line that does not fit is dropped whole, so the client never
    // receives part of one.
    if (outbox.size() + line.size() + 2 > kMaxOutputBytes)
        return;
    outbox += line;
    outbox += "\r\n";
}

bool DebugOverlay::Connection::Start() { return thread.Start(&Entry, this); }

bool DebugOverlay::Connection::TakeLine(NarrowString& line) {
    std::lock_guard<std::mutex> guard(mutex);
    if (inbox.empty())
        return false;
    line = std::move(inbox.front());
    inbox.pop_front();
    return true;
}

void DebugOverlay::Connection::Entry(void* self) { static_cast<Connection*>(self)->Run(); }

bool DebugOverlay::Connection::Flush() {
    NarrowString pending;
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Swapping empties the outbox under the lock and leaves the slow socket write outside it,
        // so Send does not wait for the network.
        pending.swap(outbox);
    }
    if (pending.empty())
        return true;
    // A short write counts as failure and ends the loop in Run.
    return stream->Write(pending.data(), int(pending.size())) == int(pending.size());
}

void DebugOverlay::Connection::Run() {
    // Reads wait at most kPollMs, so the thread notices output and a stop request without a wake-up call. The
    // socket reports such a time-out as a failed read; a real failure returns at once, which tells them apart.
    stream->SetTimeouts(0, kPollMs);
    NarrowString line;
    bool firstLine = true;
    // Flushing comes before the stop test, so output queued earlier goes out even when a stop is
    // already requested.
    while (Flush() && !stop.load(std::memory_order_acquire)) {
        {
            std::unique_lock<std::mutex> guard(mutex);
            if (inbox.size() >= kMaxPendingLines) {
                // Unlocked before sleeping so that TakeLine can make room. Meanwhile nothing is
                // read, but output and the stop flag are still handled on each turn.
                guard.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
        }
        auto started = std::chrono::steady_clock::now();
        char c = 0;
        if (stream->Read(&c, 1) == 1) {
            if (c == '\n') {
                if (HttpLines::Refused(line, firstLine)) {
                    {
                        std::lock_guard<std::mutex> guard(mutex);
                        inbox.clear();   // nothing of it runs
                    }
                    ConsolePrint("Remote console: a client spoke HTTP; its connection is closed");
                    break;
                }
                firstLine = false;
                std::lock_guard<std::mutex> guard(mutex);
                inbox.push_back(std::move(line));
                // A moved-from string has unspecified contents, so it is cleared before the next
                // line is gathered.
                line.clear();
            } else if (c != '\r') {
                // A line of exactly 4096 bytes is still accepted; one more byte before the newline
                // ends the connection.
                if (line.size() >= kMaxLineBytes) {
                    Send("Line too long");
                    break;
                }
                line.push_back(c);
            }
            continue;
        }
        if (stream->GetState() != StreamSocket::kFailed)
            break;   // the client closed the connection
        auto waited = std::chrono::steady_clock::now() - started;
        // The limit is 50 * 3 / 4 = 37 ms: a read failing after 50 ms was a time-out and the loop
        // goes on, one failing after 1 ms is an error.
        if (waited < std::chrono::milliseconds(kPollMs * 3 / 4))
            break;   // a read error
    }
    Flush();   // the goodbye, or the answer to an overlong line
    stream = nullptr;
    // Set last, after the stream is let go, so whoever sees it through IsFinished joins a thread
    // with nothing left to do.
    finished.store(true, std::memory_order_release);
}

// --- listener -------------------------------------------------------------------------------------------------

bool RemoteConsole::IsEnabled() {
    bool enabled = false;
    return g_registry && g_registry->TryGetBool(DebugOverlay::kRemoteEnabledPath, &enabled) && enabled;
}

int RemoteConsole::GetPortSetting() {
    int value = DebugOverlay::kDefaultRemotePort;
    // The range is checked only after a successful read; a stored 0 or 70000 gives the default
    // port.
    if (g_registry && g_registry->TryGetInt(DebugOverlay::kRemotePortPath, &value) && (value < 1 || value > 65535))
        value = DebugOverlay::kDefaultRemotePort;
    return value;
}

RemoteConsole::~RemoteConsole() {
    listenSocket = nullptr;
    for (DebugOverlay::Connection* connection : connections) {
        connection->Send(kGoodbye);
        delete connection;   // the thread sends what is queued, closes and is joined
    }
    connections.clear();
    // Comes after the listener and all connections are gone, so their sockets are released before
    // the network instance.
    if (networkStarted)
        Network::ReleaseInstance();
}

bool RemoteConsole::Listen(int newPort) {
    port = newPort;
    if (!networkStarted) {
        Network::Init();
        // Stays set even if listening fails, so another call does not initialise again and the
        // destructor still releases the instance.
        networkStarted = true;
    }
    SmartPtr<Network> network = Network::GetInstance();
    listenSocket = network ? network->CreateListenSocket() : nullptr;
    if (!listenSocket || listenSocket->Listen(kLoopback, std::uint16_t(port)) != 0) {
        ConsolePrint("Remote console: cannot listen on 127.0.0.1 port %i", port);
        return false;
    }
    return true;
}

bool RemoteConsole::IsListening() const { return listenSocket && listenSocket->IsListening(); }

void RemoteConsole::Service(DebugOverlay* console) {
    // With four connections held, Accept is not called; since reaping comes last, a freed place is
    // used in the next call at the earliest.
    if (listenSocket && connections.size() < kMaxConnections) {
        if (StreamSocket* socket = listenSocket->Accept()) {
            auto* connection = new DebugOverlay::Connection(socket);
            // Both greeting lines are queued before the thread starts, so they precede any command
            // output.
            connection->Send(Version::String);
            connection->Send(g_applicationName + " remote debug connection");
            if (connection->Start())
                connections.push_back(connection);
            else
                delete connection;
        }
    }
    for (DebugOverlay::Connection* connection : connections) {
        NarrowString line;
        // The count is tested before TakeLine, so no line is removed without being executed. A
        // full inbox of 64 lines takes four calls at 16 each.
        for (int i = 0; i < kLinesPerFrame && connection->TakeLine(line); ++i)
            console->Execute(line, connection);
    }
    for (auto it = connections.begin(); it != connections.end();) {
        if ((*it)->IsFinished()) {
            delete *it;
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Vorn
