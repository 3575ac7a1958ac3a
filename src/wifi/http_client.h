#pragma once
// Blocking HTTP(S) client on libcurl. Certificates are always verified; a
// test may add its own CA file. Each thread uses its own easy handle, so one
// client may be shared by several threads.
#include "wifi/result.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vurnal::net {

struct HttpConfig {
    long connect_timeout_ms = 0;  // 0: libcurl's default
    long timeout_ms = 0;          // overall time limit of a request, 0: none
    std::string ca_file;          // CA bundle to trust instead of the system's
    // "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" entries (CURLOPT_CONNECT_TO):
    // lets tests send a name to a loopback port without touching the resolver.
    std::vector<std::string> connect_to;
    bool follow_redirects = false;  // https-only redirects when set
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    bool has_body = false;
    long timeout_ms = 0;  // overrides the client's overall limit when not 0
    // send(): the largest body taken; a longer one stops the transfer and is
    // an error. 0: no bound (streamed downloads bound themselves).
    size_t max_body = 0;
};

struct HttpResponse {
    long status = 0;
    std::map<std::string, std::string> headers;  // names lower-case, last value kept
    std::string body;
};

// Head of a streamed reply, known before the first body piece.
struct HttpHead {
    long status = 0;
    std::map<std::string, std::string> headers;
};

class HttpClient {
public:
    explicit HttpClient(HttpConfig config = {});
    const HttpConfig& config() const { return config_; }

    // Sends the request and reads the whole body. A status outside 200-299
    // is an ErrorKind::Status error; the body is then not read. A body longer
    // than request.max_body is an ErrorKind::Other error (answer_too_large_text).
    Result<HttpResponse> send(const HttpRequest& request) const;

    // Sends the request and hands the body to on_data piece by piece (at most
    // 16 KiB each) after on_head has seen the status and headers. on_head or
    // on_data returning a non-empty error stops the transfer with that error.
    using HeadFn = std::function<std::optional<Error>(const HttpHead&)>;
    using DataFn = std::function<std::optional<Error>(std::string_view)>;
    Result<HttpHead> stream(const HttpRequest& request, const HeadFn& on_head, const DataFn& on_data) const;

private:
    HttpConfig config_;
};

// A GET request with a time limit.
HttpRequest get_request(std::string url, long timeout_ms = 0);
// A POST request with a JSON body.
HttpRequest post_json(std::string url, std::string json, long timeout_ms = 0);

// The text of an answer longer than its bound.
std::string answer_too_large_text(size_t max_body, const std::string& url);

// The text of a status error, as the client reports it.
std::string status_error_text(long status, const std::string& url);

}  // namespace vurnal::net
