#pragma once
// Peers for the network tests, all on 127.0.0.1 with a port the system picks, living inside the test process:
// a TCP server that runs a scripted handler per connection, and a UDP responder. Nothing here reaches outside.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NetTest {

constexpr std::uint32_t kLoopback = 0x7f000001;

// Sends every byte (MSG_NOSIGNAL); false when the peer is gone.
bool SendAll(int fd, const std::string& bytes);
// Reads a request head up to its empty line (or until the peer closes); the text read.
std::string ReadRequestHead(int fd);
// A port on 127.0.0.1 that was free a moment ago.
std::uint16_t FreePort();

// Whether this machine's resolver knows "localhost" (a bare root without /etc/hosts does not); tests of our
// look-up code skip where the machine itself cannot answer.
bool LocalhostResolves();

class TcpServer {
public:
    // handler(fd) runs on a thread of its own for each connection; the connection closes when it returns.
    using Handler = std::function<void(int fd)>;
    explicit TcpServer(Handler handler);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    std::uint16_t Port() const { return port; }
    // For handlers that stall: waits until the server is being destroyed.
    void WaitForStop() const;
    bool Stopping() const { return stop.load(); }
    // Request heads recorded by RecordRequest, in order.
    std::vector<std::string> Requests();
    void RecordRequest(const std::string& head);

private:
    void AcceptLoop();

    Handler handler;
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stop{false};
    std::thread acceptThread;
    std::mutex mutex;
    std::vector<std::thread> connections;
    std::vector<std::string> requests;
};

// A small static-file web server: GET of a known path answers 200 with Content-Type and Content-Length and the
// body; anything else 404 with an HTML error page, like common servers do.
class FileServer {
public:
    void Add(const std::string& path, const std::string& body) { files.emplace_back(path, body); }
    std::uint16_t Start();
    std::vector<std::string> Requests() { return server ? server->Requests() : std::vector<std::string>(); }
    ~FileServer() { delete server; }

private:
    void Serve(int fd);
    std::vector<std::pair<std::string, std::string>> files;
    TcpServer* server = nullptr;
};

class UdpResponder {
public:
    // handler(request, replySocket, spoofSocket, client address) runs on the responder thread for each datagram;
    // replies go through sendto on one of the two sockets (the second one has another port).
    struct Client {
        std::uint32_t address;
        std::uint16_t port;
    };
    using Handler = std::function<void(const std::vector<std::uint8_t>& request, int replySocket, int spoofSocket,
                                       const Client& client)>;
    explicit UdpResponder(Handler handler);
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    std::uint16_t Port() const { return port; }
    int Received() const { return received.load(); }
    static void SendTo(int fd, const Client& client, const std::uint8_t* data, std::size_t length);

private:
    Handler handler;
    int fd = -1;
    int spoof = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> received{0};
    std::thread thread;
};

} // namespace NetTest
