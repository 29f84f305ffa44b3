// The remote console over loopback TCP: off unless the registry enables it, the greeting, commands run on the
// main thread with their output sent back, the goodbye, reaping, and the bounds on clients and lines.

#include "tests/engine/application/console/ConsoleTestSupport.h"

#include "engine/application/console/HttpLines.h"
#include "engine/application/console/RemoteConsole.h"
#include "engine/vfs/Version.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Vorn;
using ConsoleTest::ConsoleFixture;

namespace {

// A port nobody listens on right now.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

// A test client: a plain socket, read without blocking while the console's frames run.
class Client {
public:
    explicit Client(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        error = connected ? 0 : errno;
    }
    ~Client() { Close(); }
    void Close() {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    void Send(const std::string& text) { ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size())); }
    // Runs console frames until the received text holds `want` (or 5 s pass); returns everything received.
    std::string Until(const std::string& want, DebugOverlay* console) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (received.find(want) == std::string::npos && std::chrono::steady_clock::now() < end) {
            if (console)
                console->Update(0.016f);
            Pump(10);
        }
        return received;
    }
    // Reads what is there within ms; false once the peer has closed.
    bool Pump(int ms) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return true;
        char buffer[4096];
        ssize_t r = recv(fd, buffer, sizeof buffer, 0);
        if (r <= 0)
            return false;
        received.append(buffer, size_t(r));
        return true;
    }
    bool connected = false;
    int error = 0;
    std::string received;

private:
    int fd = -1;
};

class RemoteConsoleSession : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        port = FreePort();
        g_applicationName = "Krellix";
    }
    void Enable() {
        g_registry->SetBool(DebugOverlay::kRemoteEnabledPath, true);
        g_registry->SetInt(DebugOverlay::kRemotePortPath, port);
    }
    std::string Greeting() { return Version::String + "\r\nKrellix remote debug connection\r\n"; }

    int port = 0;
};

struct Where {
    std::thread::id thread;
    static void Command(void* user, const NarrowString& arguments, DebugOverlay::Connection* connection) {
        static_cast<Where*>(user)->thread = std::this_thread::get_id();
        g_debugOverlay->Print("ran with [" + arguments + "]\nsecond line", connection);
    }
};

} // namespace

TEST_F(RemoteConsoleSession, OffUnlessEnabled) {
    console->Update(0.016f);
    EXPECT_EQ(console->GetRemote(), nullptr);
    EXPECT_FALSE(console->StartRemote());
    Client refused(port);
    EXPECT_FALSE(refused.connected);
    EXPECT_EQ(refused.error, ECONNREFUSED);

    // Switched on at run time from the console itself; the setting is looked at once a second.
    console->Execute("regset " + std::string(DebugOverlay::kRemotePortPath) + " " + std::to_string(port), nullptr);
    console->Execute("regset " + std::string(DebugOverlay::kRemoteEnabledPath) + " true", nullptr);
    console->Update(1.0f);
    ASSERT_NE(console->GetRemote(), nullptr);
    EXPECT_TRUE(console->GetRemote()->IsListening());
    EXPECT_EQ(console->GetRemote()->GetPort(), port);
    Client client(port);
    EXPECT_TRUE(client.connected);
    EXPECT_EQ(client.Until("connection\r\n", console), Greeting());

    // Switched off again: the listener and the client go.
    console->Execute("regset " + std::string(DebugOverlay::kRemoteEnabledPath) + " false", nullptr);
    console->Update(1.0f);
    EXPECT_EQ(console->GetRemote(), nullptr);
    EXPECT_FALSE(Client(port).connected);
}

TEST_F(RemoteConsoleSession, SessionGreetsRunsCommandsOnTheMainThreadAndSaysGoodbye) {
    Enable();
    Where where;
    console->AddCommand("where", &Where::Command, &where, "");
    console->Update(0.016f);
    ASSERT_NE(console->GetRemote(), nullptr);

    Client client(port);
    ASSERT_TRUE(client.connected);
    EXPECT_EQ(client.Until("connection\r\n", console), Greeting());

    std::size_t linesBefore = console->GetLineCount();
    client.received.clear();
    client.Send("where a b\r\n");
    EXPECT_EQ(client.Until("second line\r\n", console), "ran with [a b]\r\nsecond line\r\n");
    EXPECT_EQ(where.thread, std::this_thread::get_id());   // on the frame loop's thread

    client.received.clear();
    client.Send("logging\n");
    EXPECT_EQ(client.Until("\r\n", console), "VORN_MSG logging not available on remote connections\r\n");
    EXPECT_FALSE(console->IsLogging());

    client.received.clear();
    client.Send("timeskew 0.25\nreglist\n");
    std::string listing = client.Until("[machine]", console);
    EXPECT_EQ(listing.rfind("\x01\xC0\xC0\xFF[root]\r\n", 0), 0u) << listing;
    EXPECT_EQ(g_timeSkew.load(), 0.25f);

    client.received.clear();
    client.Send("\n");   // an empty line lists the help
    EXPECT_NE(client.Until("13. pool: pool allocator stats\r\n", console).find("1. assets: show managed assets\r\n"),
              std::string::npos);

    // Remote lines print nothing on the device and stay out of its history.
    EXPECT_EQ(console->GetLineCount(), linesBefore);
    EXPECT_TRUE(console->GetHistory().empty());

    client.received.clear();
    g_debugOverlay = nullptr;   // the application shuts down
    console = nullptr;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client.Pump(10) && std::chrono::steady_clock::now() < end) {
    }
    EXPECT_EQ(client.received, "Application is shutting down. KTHXBAI\r\n");
    console = DebugOverlay::Create();
}

TEST_F(RemoteConsoleSession, OneClientPerFrameAndClosedClientsAreReaped) {
    Enable();
    console->Update(0.016f);
    RemoteConsole* remote = console->GetRemote();
    ASSERT_NE(remote, nullptr);
    Client a(port), b(port);
    ASSERT_TRUE(a.connected && b.connected);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    console->Update(0.016f);
    EXPECT_EQ(remote->GetConnectionCount(), 1u);
    console->Update(0.016f);
    EXPECT_EQ(remote->GetConnectionCount(), 2u);
    EXPECT_EQ(a.Until("connection\r\n", console), Greeting());   // silent clients got the greeting

    a.Close();
    b.Close();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (remote->GetConnectionCount() > 0 && std::chrono::steady_clock::now() < end) {
        console->Update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(remote->GetConnectionCount(), 0u);
}

TEST_F(RemoteConsoleSession, ClientsAndLinesAreBounded) {
    Enable();
    console->Update(0.016f);
    RemoteConsole* remote = console->GetRemote();
    ASSERT_NE(remote, nullptr);
    std::vector<std::unique_ptr<Client>> clients;
    for (std::size_t i = 0; i < RemoteConsole::kMaxConnections + 2; ++i)
        clients.push_back(std::make_unique<Client>(port));
    for (int i = 0; i < 20; ++i) {
        console->Update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(remote->GetConnectionCount(), RemoteConsole::kMaxConnections);

    // A line without end closes its connection.
    Client& first = *clients[0];
    first.Until("connection\r\n", console);
    first.received.clear();
    first.Send(std::string(DebugOverlay::Connection::kMaxLineBytes + 10, 'x'));
    EXPECT_EQ(first.Until("Line too long\r\n", console), "Line too long\r\n");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool open = true;
    while (open && std::chrono::steady_clock::now() < end) {
        console->Update(0.016f);
        open = first.Pump(10);
    }
    EXPECT_FALSE(open);
}

namespace {
void StopFromRemote(void*, const NarrowString&, DebugOverlay::Connection*) { g_debugOverlay->StopRemote(); }
} // namespace

TEST_F(RemoteConsoleSession, ACommandMayStopTheRemoteConsoleItRunsIn) {
    Enable();
    console->AddCommand("stopremote", &StopFromRemote, nullptr, "");
    console->Update(0.016f);
    Client client(port);
    ASSERT_TRUE(client.connected);
    client.Until("connection\r\n", console);
    client.received.clear();
    client.Send("stopremote\n");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (console->GetRemote() && std::chrono::steady_clock::now() < end) {
        console->Update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(console->GetRemote(), nullptr);
    while (client.Pump(10) && std::chrono::steady_clock::now() < end) {
    }
    EXPECT_EQ(client.received, "Application is shutting down. KTHXBAI\r\n");
}

namespace {
// Counts the runs of a command that a web page must never reach.
void CountRun(void* runs, const NarrowString&, DebugOverlay::Connection*) { ++*static_cast<int*>(runs); }
} // namespace

// A web page in a local browser can send a request to the loopback port; its lines must never run. The connection
// is closed at the request line, or at a Host field, before anything of it runs; a developer's lines still run.
TEST_F(RemoteConsoleSession, AConnectionThatSpeaksHttpIsClosedBeforeAnythingRuns) {
    Enable();
    int runs = 0;
    console->AddCommand("bump", &CountRun, &runs, "");
    console->Update(0.016f);
    ASSERT_NE(console->GetRemote(), nullptr);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a form's POST", "POST /console HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n\r\nbump\nbump\n"},
        {"a GET", "GET /bump HTTP/1.0\r\n\r\nbump\n"},
        {"a proxy's request", "PUT http://127.0.0.1/ HTTP/1.1\r\nbump\n"},
        {"a request line without its version", "OPTIONS * \r\nbump\n"},
        {"a Host field after a line", "bump x\r\nHost: 127.0.0.1\r\nbump\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int before = runs;
        Client client(port);
        ASSERT_TRUE(client.connected);
        client.Until("connection\r\n", console);
        client.Send(c.text);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool open = true;
        while (open && std::chrono::steady_clock::now() < end) {
            console->Update(0.016f);
            open = client.Pump(10);
        }
        EXPECT_FALSE(open) << "closed by the console";
        for (int frame = 0; frame < 5; ++frame)
            console->Update(0.016f);
        // The Host field comes second here: the line before it is no request and may have run.
        EXPECT_LE(runs - before, c.text.rfind("bump x", 0) == 0 ? 1 : 0);
    }

    // Lines of a developer's terminal that merely look alike still run.
    Client developer(port);
    ASSERT_TRUE(developer.connected);
    developer.Until("connection\r\n", console);
    developer.received.clear();
    int before = runs;
    developer.Send("bump /krellix/cash 424242\nbump GET /x\nbump\n");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runs - before < 3 && std::chrono::steady_clock::now() < end) {
        console->Update(0.016f);
        developer.Pump(10);
    }
    EXPECT_EQ(runs - before, 3);
}

// Which lines count as HTTP: the request line only as the first line, a Host field as any line.
TEST(RemoteConsoleLines, HttpRequestLinesAndHostFieldsAreKnownConsoleLinesAreNot) {
    const struct {
        const char* line;
        bool first, refused;
    } cases[] = {
        {"POST /x HTTP/1.1", true, true},
        {"GET / HTTP/1.0", true, true},
        {"DELETE /a", true, true},
        {"CONNECT example.org:80 HTTP/1.1", true, true},
        {"GET http://127.0.0.1:1337/ HTTP/1.1", true, true},
        {"POST /x HTTP/1.1", false, false},
        {"Host: 127.0.0.1", false, true},
        {"host:x", true, true},
        {"regset /krellix/cash 424242", true, false},
        {"reglist", true, false},
        {"exit", true, false},
        {"", true, false},
        {"GET", true, false},
        {"Get / HTTP/1.1", true, false},
        {"hostname", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpLines::Refused(c.line, c.first), c.refused) << c.line << (c.first ? " (first)" : "");
}
