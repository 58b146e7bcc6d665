#pragma once
// Plain HTTP GET for the download cache: one session (user agent, direct
// connection, kept for the run) and one request per download whose body is
// read block by block. Only http and https are spoken, redirects are followed
// only between those two, nothing is cached and no proxy is used.
// URLs are UTF-8 byte strings.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zplat {

struct HttpSessionOptions {
    std::string userAgent;
    long connectTimeoutMs = 30000;  // giving up on a server that does not answer
    long stallTimeoutMs = 60000;    // giving up on a transfer that stops moving
    long maxRedirects = 10;
};

class HttpRequest;

class HttpSession {
public:
    // Null when the HTTP library cannot be initialised.
    static std::unique_ptr<HttpSession> Open(const HttpSessionOptions& options);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Sends the GET and waits for the answer. Null when the URL is not http or
    // https, the server cannot be reached, or the final answer is not 2xx.
    // `statusOut`, when given, receives the final status code (0 without one).
    std::unique_ptr<HttpRequest> OpenUrl(const std::string& url, int* statusOut = nullptr);

private:
    explicit HttpSession(const HttpSessionOptions& options);
    HttpSessionOptions options_;
};

class HttpRequest {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Fills the buffer with up to n bytes of the body, waiting until n bytes
    // are there or the body has ended: a full block unless it is the last one.
    // Returns the bytes given (> 0), 0 at the clean end of the body, and -1
    // when the transfer broke (connection lost, short body, time-out).
    long Read(void* buffer, std::size_t n);

    int StatusCode() const;

    struct Impl;

private:
    friend class HttpSession;
    explicit HttpRequest(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The certificate authorities that https servers are checked against: a PEM
// file, or empty for the system's store (the default). Tests that serve https
// from a private authority of their own point this at it; peers are always checked.
void SetHttpCertificateAuthorityFile(const std::string& pemPath);

// True when the URL's scheme is http or https (case-insensitive).
bool IsSupportedUrl(const std::string& url);

}  // namespace zplat
