#include "loopback_server.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <stdexcept>

namespace vurnal::sim {

namespace {

// Reads and writes on a plain or TLS connection, each wait bounded.
struct Conn {
    int fd;
    SSL* ssl = nullptr;

    // Waits at most 5000 ms for the socket to be ready; false on timeout or poll error.
    bool wait(short events) {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, 5000) > 0;
    }
    // Returns -1 on end of stream as well as on error, so callers treat a closed peer as failure.
    // Only the plain path waits through wait first.
    long read(char* buf, size_t n) {
        if (ssl != nullptr) {
            int r = SSL_read(ssl, buf, static_cast<int>(n));
            return r > 0 ? r : -1;
        }
        if (!wait(POLLIN)) return -1;
        ssize_t r = ::recv(fd, buf, n, 0);
        return r > 0 ? r : -1;
    }
    // Loops because send and SSL_write may take fewer bytes than asked. MSG_NOSIGNAL keeps a
    // closed peer from raising SIGPIPE on the plain path.
    bool write_all(const char* p, size_t n) {
        while (n > 0) {
            long w;
            if (ssl != nullptr) {
                int r = SSL_write(ssl, p, static_cast<int>(n));
                w = r > 0 ? r : -1;
            } else {
                w = ::send(fd, p, n, MSG_NOSIGNAL);
            }
            if (w <= 0) return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
};

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 out of tolower's undefined range.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Supplies the reason phrase of the status line; any status not listed gets the word "Status".
const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

bool read_request(Conn& c, HttpRequestIn& req) {
    std::string data;
    char buf[8192];
    size_t header_end;
    // Reads until the blank line that ends the headers; more than 64 KiB without one fails the
    // request.
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > 65536) return false;
        long n = c.read(buf, sizeof buf);
        if (n <= 0) return false;
        data.append(buf, static_cast<size_t>(n));
    }
    std::string head = data.substr(0, header_end);
    // Bytes already read past the blank line are the start of the body.
    std::string body = data.substr(header_end + 4);
    size_t line_end = head.find("\r\n");
    std::string first = head.substr(0, line_end);
    // Method and target are split on the first and last space, so "GET /id HTTP/1.1" gives method
    // "GET" and target "/id". A line with one space or none is refused.
    auto sp1 = first.find(' '), sp2 = first.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) return false;
    req.method = first.substr(0, sp1);
    req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(pos, e - pos);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string v = line.substr(colon + 1);
            while (!v.empty() && v.front() == ' ') v.erase(0, 1);
            // Header names are stored lower-case. A repeated name keeps its last value.
            req.headers[lower(line.substr(0, colon))] = v;
        }
        pos = e + 2;
    }
    size_t len = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end()) len = std::stoul(it->second);
    // Bodies over 64 MiB are refused before any of them is read.
    if (len > (64u << 20)) return false;
    while (body.size() < len) {
        long n = c.read(buf, sizeof buf);
        if (n <= 0) return false;
        body.append(buf, static_cast<size_t>(n));
    }
    // Bytes beyond Content-Length are dropped.
    req.body = body.substr(0, len);
    auto q = req.target.find('?');
    req.path = req.target.substr(0, q);
    if (q != std::string::npos) {
        std::string qs = req.target.substr(q + 1);
        size_t p = 0;
        // Splits the query on '&' and '=' with no percent-decoding:
        // "/api/allevents?start=200&count=50" gives path "/api/allevents" and query start=200,
        // count=50. Pairs without '=' are skipped.
        while (p <= qs.size()) {
            size_t amp = qs.find('&', p);
            if (amp == std::string::npos) amp = qs.size();
            std::string kv = qs.substr(p, amp - p);
            auto eq = kv.find('=');
            if (eq != std::string::npos) req.query[kv.substr(0, eq)] = kv.substr(eq + 1);
            p = amp + 1;
        }
    }
    return true;
}

}  // namespace

// Builds a JSON answer; the server adds Content-Length later.
HttpResponseOut HttpResponseOut::json(std::string body, int status) {
    HttpResponseOut r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = std::move(body);
    return r;
}

LoopbackServer::LoopbackServer(Handler handler, SSL_CTX* tls) : handler_(std::move(handler)), tls_(tls) {
    ::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test process
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads back which one.
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 64) != 0)
        throw std::runtime_error("bind/listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, so port_ and listen_fd_ are already set when the first connection is served.
    acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    // exchange makes a second call, such as the destructor's after an explicit stop, return at
    // once.
    if (stopping_.exchange(true)) return;
    // The acceptor is joined before connections_ is swapped out, so no thread can be added after
    // the swap and go unjoined.
    if (acceptor_.joinable()) acceptor_.join();
    ::close(listen_fd_);
    std::vector<std::thread> conns;
    {
        std::lock_guard lock(mutex_);
        conns.swap(connections_);
    }
    for (auto& t : conns) t.join();
}

void LoopbackServer::accept_loop() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The 50 ms poll bound is how soon the loop notices stopping_.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++accepted_;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::serve(int fd) {
    Conn c{fd};
    // With a TLS context the handshake runs first; a failed handshake closes the socket without an
    // answer.
    if (tls_ != nullptr) {
        c.ssl = SSL_new(tls_);
        SSL_set_fd(c.ssl, fd);
        if (SSL_accept(c.ssl) != 1) {
            SSL_free(c.ssl);
            ::close(fd);
            return;
        }
    }
    HttpRequestIn req;
    if (read_request(c, req)) {
        HttpResponseOut res = handler_(req);
        auto until = std::chrono::steady_clock::now() + res.delay;
        // The handler's delay is slept in 10 ms steps so that stop cuts it short.
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
        bool has_length = false;
        for (const auto& [k, v] : res.headers) {
            head += k + ": " + v + "\r\n";
            if (lower(k) == "content-length") has_length = true;
        }
        // Content-Length is added only if the handler did not set one, which lets a handler
        // announce more bytes than it sends.
        if (!has_length) head += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
        // One request per connection, so every answer closes the connection.
        head += "Connection: close\r\n\r\n";
        // send_only below zero sends the whole body; otherwise at most that many bytes, e.g. 10 of
        // a 100-byte body.
        size_t n = res.send_only >= 0 ? std::min(res.body.size(), static_cast<size_t>(res.send_only)) : res.body.size();
        // An answer counts as cut short only when the head went out and the body write then
        // failed. Nothing is written once stop has begun.
        if (!stopping_ && c.write_all(head.data(), head.size()) && !c.write_all(res.body.data(), n)) ++cut_short_;
    }
    if (c.ssl != nullptr) {
        SSL_shutdown(c.ssl);
        SSL_free(c.ssl);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace vurnal::sim
