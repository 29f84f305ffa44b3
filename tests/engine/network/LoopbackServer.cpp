/*
 * Implements the in-process peers that the network tests talk to. TcpServer polls its listener on
 * one thread and gives each connection a thread that runs the handler and then closes the socket;
 * FileServer builds on it with a handler that looks up a path. UdpResponder serves its datagrams
 * one after another on a single thread. Both loops poll for 20 ms at a time so that they notice
 * the stop flag, and the destructors set that flag and join before they close the sockets in use.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NetTest {
namespace {

// The zeroed address asks for port 0, so the system picks a free one, and getsockname reads back
// which it was. On failure the result is -1 and port is left as it was.
int BoundSocket(int type, std::uint16_t& port) {
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(kLoopback);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return -1;
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    port = ntohs(local.sin_port);
    return fd;
}

} // namespace

bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // One send may take only part of the data, so the loop resumes at the first unsent byte.
        // Without MSG_NOSIGNAL, writing to a client that has hung up would raise SIGPIPE and end
        // the whole test process.
        ssize_t r = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        sent += static_cast<std::size_t>(r);
    }
    return true;
}

std::string ReadRequestHead(int fd) {
    std::string head;
    char c;
    // Reading byte by byte leaves anything after the empty line in the socket. The 65536-byte
    // bound ends the loop for a head that never finishes.
    while (head.size() < 65536 && head.find("\r\n\r\n") == std::string::npos) {
        ssize_t r = recv(fd, &c, 1, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        head.push_back(c);
    }
    return head;
}

std::uint16_t FreePort() {
    std::uint16_t port = 0;
    int fd = BoundSocket(SOCK_STREAM, port);
    close(fd);
    return port;
}

TcpServer::TcpServer(Handler handler_) : handler(std::move(handler_)) {
    listener = BoundSocket(SOCK_STREAM, port);
    listen(listener, 16);
    // Started last, when the listener and port are set, because AcceptLoop uses them at once.
    acceptThread = std::thread([this] { AcceptLoop(); });
}

TcpServer::~TcpServer() {
    stop = true;
    // Once this thread has ended no connection can be added, so the list taken below is complete.
    acceptThread.join();
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The threads are moved out so that the joins happen without the lock: a handler still
        // running may call RecordRequest, which needs the same mutex.
        running.swap(connections);
    }
    for (std::thread& connection : running)
        connection.join();
    close(listener);
}

void TcpServer::AcceptLoop() {
    while (!stop) {
        pollfd entry{listener, POLLIN, 0};
        if (poll(&entry, 1, 20) <= 0)
            continue;
        int fd = accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        connections.emplace_back([this, fd] {
            handler(fd);
            close(fd);
        });
    }
}

void TcpServer::WaitForStop() const {
    while (!stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::vector<std::string> TcpServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

void TcpServer::RecordRequest(const std::string& head) {
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back(head);
}

// Add all files before this call, since connection threads read the list without a lock. The port
// is handed out only after server is assigned, so Serve finds the pointer set.
std::uint16_t FileServer::Start() {
    server = new TcpServer([this](int fd) { Serve(fd); });
    return server->Port();
}

void FileServer::Serve(int fd) {
    std::string head = ReadRequestHead(fd);
    server->RecordRequest(head);
    std::string path;
    // For "GET /small HTTP/1.1" the next blank is at 10, so 10 - 4 = 6 characters give "/small".
    // Other methods leave the path empty.
    if (head.compare(0, 4, "GET ") == 0)
        path = head.substr(4, head.find(' ', 4) - 4);
    for (const auto& file : files) {
        if (file.first == path) {
            SendAll(fd, "HTTP/1.0 200 OK\r\nServer: SimpleHTTP/0.6 Python/3.11.2\r\n"
                        "Date: Mon, 14 Dec 2026 13:00:00 GMT\r\nContent-type: application/octet-stream\r\n"
                        "Content-Length: " + std::to_string(file.second.size()) +
                        "\r\nLast-Modified: Mon, 14 Dec 2026 12:00:00 GMT\r\n\r\n" + file.second);
            return;
        }
    }
    std::string page = "<!DOCTYPE HTML>\n<html><head><title>Error response</title></head>\n"
                       "<body><h1>Error response</h1><p>Error code: 404</p><p>Message: File not found.</p></body>"
                       "</html>\n";
    SendAll(fd, "HTTP/1.0 404 File not found\r\nServer: SimpleHTTP/0.6 Python/3.11.2\r\nConnection: close\r\n"
                "Content-Type: text/html;charset=utf-8\r\nContent-Length: " + std::to_string(page.size()) +
                "\r\n\r\n" + page);
}

UdpResponder::UdpResponder(Handler handler_) : handler(std::move(handler_)) {
    fd = BoundSocket(SOCK_DGRAM, port);
    std::uint16_t spoofPort = 0;
    // A second socket on a different port lets a handler reply from a source the client did not
    // ask.
    spoof = BoundSocket(SOCK_DGRAM, spoofPort);
    thread = std::thread([this] {
        while (!stop) {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            // Longer datagrams are cut to 1024 bytes; the resize below trims shorter ones to their
            // real size.
            std::vector<std::uint8_t> request(1024);
            sockaddr_in from{};
            socklen_t length = sizeof from;
            ssize_t r = recvfrom(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (r < 0)
                continue;
            request.resize(static_cast<std::size_t>(r));
            // Counted before the handler runs, so a client that has its reply already sees the
            // request in Received().
            ++received;
            handler(request, fd, spoof, Client{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)});
        }
    });
}

UdpResponder::~UdpResponder() {
    stop = true;
    thread.join();
    close(fd);
    close(spoof);
}

void UdpResponder::SendTo(int fd, const Client& client, const std::uint8_t* data, std::size_t length) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // Client holds host byte order, as filled in by the responder thread, so both fields are
    // converted back here.
    to.sin_addr.s_addr = htonl(client.address);
    to.sin_port = htons(client.port);
    sendto(fd, data, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

bool LocalhostResolves() {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo("localhost", nullptr, &hints, &found) != 0)
        return false;
    freeaddrinfo(found);
    return true;
}

} // namespace NetTest
