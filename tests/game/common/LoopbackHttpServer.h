/*
 * Serves canned HTTP answers to tests from a background thread. The constructor opens the
 * listening socket and learns its port before starting the thread, so url() can be used at once.
 * The thread then accepts a client, reads its request head, records the method and count, and
 * replies from the route table. Tests read those records from their own thread, so the count is
 * atomic and the method is guarded by a mutex. The destructor raises the stop flag and joins the
 * thread.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace common_test {

// A tiny HTTP/1.0 server on 127.0.0.1 (a free port) for the web request tests. Each path answers
// with a fixed status and body; unknown paths get 404. One connection at a time, closed after the
// answer.
class LoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    explicit LoopbackHttpServer(std::map<std::string, Answer> routes) : routes_(std::move(routes)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port, which getsockname reads back below.
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        // The join comes before the close, so the thread never polls a closed socket.
        thread_.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }
    std::string lastMethod() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastMethod_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // Wakes at least every 20 ms to look at the stop flag, since a blocking accept could
            // keep the destructor waiting forever.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            // The blank line ends the request head. It may arrive in several pieces, so they are
            // gathered until it shows up or the client stops sending.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            const size_t space = request.find(' ');
            const size_t second = request.find(' ', space + 1);
            const std::string method = request.substr(0, space);
            // For "GET /news HTTP/1.1" the spaces are at 3 and 9, so the path is the 5 characters
            // from 4: "/news". Without a space the path is empty.
            const std::string path = space == std::string::npos ? "" : request.substr(space + 1, second - space - 1);
            {
                // Recorded before the reply is sent, so a test that has its answer also sees the
                // method and count.
                std::lock_guard<std::mutex> lock(mutex_);
                lastMethod_ = method;
            }
            ++requests_;
            auto it = routes_.find(path);
            const Answer answer = it != routes_.end() ? it->second : Answer{404, "no such page"};
            std::string reply = "HTTP/1.0 " + std::to_string(answer.status) + " Status\r\nContent-Length: " +
                                std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
            // A HEAD reply keeps the Content-Length of the full body but leaves the body out.
            if (method != "HEAD") reply += answer.body;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    // Not changed after construction, so the thread reads it without a lock.
    std::map<std::string, Answer> routes_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::string lastMethod_;
    std::thread thread_;
};

}  // namespace common_test
