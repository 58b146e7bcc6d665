/*
 * Serves canned answers from a background thread while the test thread fills the route table and
 * reads back the hits. The constructor binds, learns its port and starts the thread; Run accepts
 * connections one at a time and Serve reads one request, looks up its path and sends the answer
 * before the connection is closed. Routes, hit counts and the last request are shared between the
 * threads and guarded by one mutex. Check ok() before using a server, because a failed bind leaves
 * it without a thread or a port.
 */
#pragma once
// A tiny HTTP/1.0 server for the download tests: listens on 127.0.0.1 only, on a
// port the system picks, answers each connection from a fixed route table, and
// stops by itself after a bounded lifetime even when a test forgets it. Given a
// TLS context it speaks https instead (see tls_test_identity.h).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpTestServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        std::string headers;   // extra header lines, each ending in \r\n
        long breakAfter = -1;  // close after this many body bytes (Content-Length stays the full size)
    };

    // The TLS context is borrowed: it is not freed here and has to outlive the server.
    explicit HttpTestServer(std::chrono::seconds lifetime = std::chrono::seconds(30), SSL_CTX* tls = nullptr)
        : tls_(tls)
    {
        // OpenSSL writes to the socket without MSG_NOSIGNAL, so the signal is ignored for the
        // whole process; plain connections use the flag in SendAll instead.
        if (tls_)
            signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 16) != 0) {
            close(fd_);
            fd_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        // Port 0 let the system choose, so the real number has to be read back.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Set before the thread starts, because Run reads it without a lock.
        deadline_ = std::chrono::steady_clock::now() + lifetime;
        thread_ = std::thread([this] { Run(); });
    }

    ~HttpTestServer()
    {
        // The thread is told to stop and joined before the socket is closed, so Run never polls a
        // closed descriptor.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }

    bool ok() const { return fd_ >= 0; }
    int port() const { return port_; }
    std::string Url(const std::string& path) const
    {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // May be called while the server runs; a second call for the same path replaces the route.
    void Set(const std::string& path, Route route)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(route);
    }
    void Set(const std::string& path, int status, std::string body)
    {
        Route r;
        r.status = status;
        r.body = std::move(body);
        Set(path, std::move(r));
    }

    // Counts requests for paths without a route too, since Serve counts before it looks the path
    // up.
    int Hits(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    // Holds the request as received, and is stored before the answer goes out, so a client that
    // has its answer can rely on it.
    std::string LastRequest() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastRequest_;
    }

private:
    void Run()
    {
        while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
            pollfd p{fd_, POLLIN, 0};
            // Waking every 50 ms lets the loop notice stop_ and the deadline even when nobody
            // connects.
            if (poll(&p, 1, 50) <= 0)
                continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            // Two seconds per socket read or write, so a silent client cannot hold up the single
            // thread, and with it the destructor, for good.
            timeval tv{2, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            SSL* ssl = nullptr;
            if (tls_) {
                ssl = SSL_new(tls_);
                // A failed handshake, for example from a client that rejects the certificate,
                // drops this connection and the server carries on.
                if (!ssl || SSL_set_fd(ssl, c) != 1 || SSL_accept(ssl) != 1) {
                    if (ssl)
                        SSL_free(ssl);
                    close(c);
                    continue;
                }
            }
            Serve(c, ssl);
            if (ssl) {
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
            close(c);
        }
    }

    void Serve(int c, SSL* ssl)
    {
        std::string req;
        char buf[4096];
        // Reads until the blank line that ends the headers; the size cap stops a client that never
        // sends one.
        while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
            ssize_t n = ssl ? SSL_read(ssl, buf, sizeof buf) : recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            req.append(buf, static_cast<size_t>(n));
        }
        std::string path;
        {
            // The path lies between the first two spaces: in "GET /data.bin HTTP/1.1" they are at
            // 3 and 13, which gives the nine characters "/data.bin". A query string stays part of
            // the path.
            size_t a = req.find(' ');
            size_t b = a == std::string::npos ? a : req.find(' ', a + 1);
            if (b != std::string::npos)
                path = req.substr(a + 1, b - a - 1);
        }
        Route route;
        bool found = false;
        {
            // The route is copied under the lock and sent after it is released, so a slow client
            // does not block Set or Hits.
            std::lock_guard<std::mutex> lock(mutex_);
            lastRequest_ = req;
            ++hits_[path];
            auto it = routes_.find(path);
            if (it != routes_.end()) {
                route = it->second;
                found = true;
            }
        }
        if (!found) {
            route.status = 404;
            route.body = "<html>Not Found</html>";
        }
        std::string head = "HTTP/1.0 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                           std::to_string(route.body.size()) + "\r\nConnection: close\r\n" + route.headers + "\r\n";
        SendAll(c, ssl, head.data(), head.size());
        size_t n = route.body.size();
        // Content-Length above was built from the full body, so cutting n here makes the answer
        // end early: 30000 promised, 12000 sent.
        if (route.breakAfter >= 0 && static_cast<size_t>(route.breakAfter) < n)
            n = static_cast<size_t>(route.breakAfter);
        SendAll(c, ssl, route.body.data(), n);
    }

    static void SendAll(int c, SSL* ssl, const char* p, size_t n)
    {
        // One call may take fewer bytes than offered, so the rest is sent in further rounds; an
        // error ends the answer silently.
        while (n > 0) {
            ssize_t k = ssl ? SSL_write(ssl, p, static_cast<int>(n)) : send(c, p, n, MSG_NOSIGNAL);
            if (k <= 0)
                return;
            p += k;
            n -= static_cast<size_t>(k);
        }
    }

    SSL_CTX* tls_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while Run is reading it.
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::string lastRequest_;
};
