#pragma once
// A small HTTP server on 127.0.0.1 for the download tests: it answers each GET from a table of paths with a
// status, a Content-Length and the bytes it actually sends (fewer than announced for a truncated body), then
// closes the connection, and records every path asked for. Unknown paths get 404. Stop (or the destructor)
// closes the socket, after which connections are refused: "the server is gone". One serving thread.

#include "tests/engine/network/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MenuTest {

class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;        // what is sent
        long long length = -1;   // the announced Content-Length; -1: the body's size
    };

    LoopbackHttpServer() {
        listener = NetTest::ListenOnLoopback(port);
        server = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() { Stop(); }

    void Set(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> hold(lock);
        replies[path] = std::move(reply);
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> hold(lock);
        return requests;
    }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    void Stop() {
        if (stopping.exchange(true))
            return;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        server.join();
    }

private:
    void Serve() {
        for (;;) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0) {
                if (stopping)
                    return;
                continue;
            }
            Answer(client);
            close(client);
        }
    }

    void Answer(int client) {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && read(client, &c, 1) == 1)
            head += c;
        std::size_t start = head.find(' ') + 1;
        std::string path = head.substr(start, head.find(' ', start) - start);
        Reply reply;
        {
            std::lock_guard<std::mutex> hold(lock);
            requests.push_back(path);
            auto found = replies.find(path);
            if (found == replies.end())
                reply.status = 404;
            else
                reply = found->second;
        }
        long long length = reply.length >= 0 ? reply.length : (long long)reply.body.size();
        std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                           std::to_string(length) + "\r\nConnection: close\r\n\r\n" + reply.body;
        for (std::size_t sent = 0; sent < text.size();) {
            ssize_t n = write(client, text.data() + sent, text.size() - sent);
            if (n <= 0)
                break;
            sent += std::size_t(n);
        }
        shutdown(client, SHUT_WR);
    }

    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::map<std::string, Reply> replies;
    std::vector<std::string> requests;
    std::thread server;
};

} // namespace MenuTest
