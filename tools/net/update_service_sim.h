#pragma once
// A loopback update service over HTTPS: /manifest.json and files, with Range
// support, and answers that can be told to go wrong.
#include "loopback_server.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vurnal::sim {

struct ServiceFaults {
    std::map<std::string, std::vector<int>> statuses;  // path -> statuses to answer first, one per request
    std::map<std::string, long> short_body;            // path -> bytes of every (range) body to send
    bool ignore_ranges = false;                        // answer 200 with the whole file
    std::string content_range_total;                   // replaces the total of Content-Range (e.g. "*")
    std::map<std::string, std::chrono::milliseconds> delay;  // path -> pause before every answer
};

class UpdateServiceSim {
public:
    explicit UpdateServiceSim(SSL_CTX* tls);
    int port() const { return server_.port(); }

    void set_manifest(std::string json);
    void set_file(const std::string& path, std::string bytes);
    void set_faults(ServiceFaults f);
    std::vector<std::string> requests() const;  // "GET /path Range: bytes=a-b"
    int connections() const { return server_.connections(); }  // also those without a request
    // Answers whose body the client stopped taking before its end.
    int answers_cut_short() const { return server_.answers_cut_short(); }

private:
    HttpResponseOut handle(const HttpRequestIn& req);

    mutable std::mutex mutex_;
    std::string manifest_;
    std::map<std::string, std::string> files_;
    ServiceFaults faults_;
    std::vector<std::string> requests_;
    LoopbackServer server_;
};

}  // namespace vurnal::sim
