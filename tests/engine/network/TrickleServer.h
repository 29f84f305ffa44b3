#pragma once
// A web server on 127.0.0.1 that never finishes an answer: after the request it sends the head it was given (part
// of a header, or a whole header announcing a body), then one byte per period, for at most `lasting` periods. It
// records how each connection ended: closed by the client while the server still had bytes to send, or run out.
// So a test can tell, by order alone, whether a client gave up (or was stopped) before the server would have
// finished. Header-only and standalone, for any test program; one connection at a time.

#include "tests/engine/network/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace NetTest {

class TrickleServer {
public:
    TrickleServer(std::string head, std::chrono::milliseconds period, int lasting)
        : head(std::move(head)), period(period), lasting(lasting) {
        listener = ListenOnLoopback(port);
        thread = std::thread([this] { Serve(); });
    }
    ~TrickleServer() {
        stopping = true;
        shutdown(listener, SHUT_RDWR);
        thread.join();
        close(listener);
    }
    TrickleServer(const TrickleServer&) = delete;
    TrickleServer& operator=(const TrickleServer&) = delete;

    std::uint16_t Port() const { return port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
    // Connections whose request arrived, and how many of them the client closed before the trickle ran out.
    int Requests() const { return requests; }
    int ClosedByClient() const { return closedByClient; }
    int RanOut() const { return ranOut; }
    // Waits until a request has arrived (or the guard passed); true when one did.
    bool WaitForRequest(std::chrono::seconds guard) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, guard, [this] { return requests > 0; });
    }
    // Waits until every connection that asked has ended (or the guard passed); true when they all did.
    bool WaitForEnds(std::chrono::seconds guard) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, guard, [this] { return closedByClient + ranOut == requests; });
    }

private:
    void Serve() {
        while (!stopping) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }

    // True once the client has closed its side (or reset the connection).
    static bool ClientGone(int fd, int waitMs) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, waitMs) <= 0)
            return false;
        char byte;
        return recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }

    void Answer(int client) {
        std::string request;
        char c;
        while (request.find("\r\n\r\n") == std::string::npos && recv(client, &c, 1, 0) == 1)
            request += c;
        Note(requests);
        bool gone = send(client, head.data(), head.size(), MSG_NOSIGNAL) != ssize_t(head.size());
        for (int i = 0; i < lasting && !gone && !stopping; ++i)
            gone = ClientGone(client, int(period.count())) || send(client, "a", 1, MSG_NOSIGNAL) != 1;
        Note(gone ? closedByClient : ranOut);
    }

    void Note(std::atomic<int>& count) {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        changed.notify_all();
    }

    std::string head;
    std::chrono::milliseconds period;
    int lasting;
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::atomic<int> closedByClient{0};
    std::atomic<int> ranOut{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
};

} // namespace NetTest
