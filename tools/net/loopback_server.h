#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the simulators: one thread per
// connection, one request per connection, optional TLS.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace vurnal::sim {

struct HttpRequestIn {
    std::string method;
    std::string target;  // path with query
    std::string path;    // without query
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

struct HttpResponseOut {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds delay{0};  // before the answer
    long send_only = -1;                 // >= 0: close after that many body bytes
    static HttpResponseOut json(std::string body, int status = 200);
};

using Handler = std::function<HttpResponseOut(const HttpRequestIn&)>;

class LoopbackServer {
public:
    // tls: a server context (certificate and key set) or nullptr for plain HTTP.
    explicit LoopbackServer(Handler handler, SSL_CTX* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // Connections accepted so far, whether or not a request followed.
    int connections() const { return accepted_.load(); }
    // Answers whose body the peer stopped taking before its end.
    int answers_cut_short() const { return cut_short_.load(); }
    void stop();

private:
    void accept_loop();
    void serve(int fd);

    Handler handler_;
    SSL_CTX* tls_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> cut_short_{0};
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace vurnal::sim
