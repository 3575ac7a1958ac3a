/*
 * Runs HTTP requests through libcurl, with one reusable easy handle per thread. stream sets up the
 * handle, then feeds response headers to header_cb and body pieces to write_cb through a shared
 * Transfer record. The status and headers reach an optional head callback once: at the first body
 * piece, or at the end of a bodyless reply. Either callback can stop the transfer by returning an
 * error. send builds on stream: it rejects non-2xx statuses and bodies over max_body while
 * collecting the answer.
 */
#include "wifi/http_client.h"

#include "common/log.h"

#include <curl/curl.h>

#include <csignal>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>

namespace vurnal::net {

namespace {

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            log::get("wifi")->error("HTTP: curl_global_init failed");
        // With CURLOPT_NOSIGNAL a peer that closes a TLS connection mid-write
        // would raise SIGPIPE and end the process; a write error is enough.
        struct sigaction old{};
        // SIGPIPE is ignored only while its handler is the default, so a handler installed
        // elsewhere is left as it is.
        if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
    });
}

// One easy handle per thread, reset before each request.
struct EasyHandle {
    CURL* h = nullptr;
    EasyHandle() { h = curl_easy_init(); }
    ~EasyHandle() {
        if (h != nullptr) curl_easy_cleanup(h);
    }
};

// curl_easy_reset clears the options of the thread's previous request; the result is null when
// curl_easy_init failed.
CURL* thread_handle() {
    global_init();
    thread_local EasyHandle handle;
    if (handle.h != nullptr) curl_easy_reset(handle.h);
    return handle.h;
}

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// curl_slist_append returns the list head, which for a non-empty list is the same pointer. release
// comes first so reset does not free the list it is about to own. On failure the old list stays
// owned by list.
bool append(Slist& list, const std::string& item) {
    curl_slist* n = curl_slist_append(list.get(), item.c_str());
    if (n == nullptr) return false;
    list.release();
    list.reset(n);
    return true;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return std::string(s.substr(a, b - a));
}

struct Transfer {
    const HttpClient::HeadFn* on_head = nullptr;
    const HttpClient::DataFn* on_data = nullptr;
    CURL* curl = nullptr;
    HttpHead head;
    bool head_done = false;
    std::optional<Error> abort;
};

// Header names are lowercased and values trimmed, so lookups ignore case. A repeated name keeps
// its last value, and lines without a colon, such as the blank one ending the head, are skipped.
size_t header_cb(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->head.headers.clear();  // a new response (after 100 Continue or a redirect)
        return size * n;
    }
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
        t->head.headers[lower(std::string(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    return size * n;
}

// Runs once per transfer: from the first write_cb or, for a reply with no body, after
// curl_easy_perform. The status comes from curl, or 0 if it cannot be read, and an error from
// on_head aborts the transfer.
std::optional<Error> start_body(Transfer* t) {
    if (t->head_done) return std::nullopt;
    t->head_done = true;
    long code = 0;
    if (curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) code = 0;
    t->head.status = code;
    if (t->on_head != nullptr && *t->on_head) return (*t->on_head)(t->head);
    return std::nullopt;
}

// Returning CURL_WRITEFUNC_ERROR makes curl_easy_perform fail; stream then returns the saved abort
// error instead of curl's code.
size_t write_cb(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (auto e = start_body(t)) {
        t->abort = std::move(e);
        return CURL_WRITEFUNC_ERROR;
    }
    if (t->on_data != nullptr && *t->on_data) {
        if (auto e = (*t->on_data)(std::string_view(data, size * n))) {
            t->abort = std::move(e);
            return CURL_WRITEFUNC_ERROR;
        }
    }
    return size * n;
}

// Maps curl codes onto the categories fetch_failure_of reads; CURLE_PARTIAL_FILE, a body cut
// short, becomes UnexpectedEof.
ErrorKind kind_of(CURLcode rc) {
    switch (rc) {
        case CURLE_OPERATION_TIMEDOUT: return ErrorKind::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return ErrorKind::Connect;
        case CURLE_SEND_ERROR: return ErrorKind::Send;
        case CURLE_RECV_ERROR: return ErrorKind::Receive;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING: return ErrorKind::UnexpectedEof;
        default: return ErrorKind::Other;
    }
}

// Needs a local named curl and returns from the enclosing function, so a failed option ends stream
// with a setup error before any request is sent.
#define VURNAL_SETOPT(opt, val)                                                              \
    do {                                                                                     \
        CURLcode rc_ = curl_easy_setopt(curl, opt, val);                                     \
        if (rc_ != CURLE_OK)                                                                 \
            return Error::other(std::string("error setting up the request: ") + curl_easy_strerror(rc_)); \
    } while (0)

}  // namespace

HttpClient::HttpClient(HttpConfig config) : config_(std::move(config)) { global_init(); }

// Example: 404 gives "HTTP status Client Error (404) for url (...)"; statuses under 400, such as a
// redirect that was not followed, read as Unexpected Status.
std::string status_error_text(long status, const std::string& url) {
    const char* kind = status >= 500 ? "Server Error" : status >= 400 ? "Client Error" : "Unexpected Status";
    return "HTTP status " + std::string(kind) + " (" + std::to_string(status) + ") for url (" + url + ")";
}

std::string answer_too_large_text(size_t max_body, const std::string& url) {
    return "answer larger than " + std::to_string(max_body) + " bytes for url (" + url + ")";
}

Result<HttpHead> HttpClient::stream(const HttpRequest& request, const HeadFn& on_head, const DataFn& on_data) const {
    CURL* curl = thread_handle();
    if (curl == nullptr) return Error::other("cannot create an HTTP handle");

    Transfer t;
    t.on_head = &on_head;
    t.on_data = &on_data;
    t.curl = curl;
    char errbuf[CURL_ERROR_SIZE] = {0};
    Slist headers;
    Slist connect_to;

    VURNAL_SETOPT(CURLOPT_URL, request.url.c_str());
    VURNAL_SETOPT(CURLOPT_NOSIGNAL, 1L);
    VURNAL_SETOPT(CURLOPT_ERRORBUFFER, errbuf);
    // Only http and https URLs are accepted; redirects, when followed, go only to https, with at
    // most 10 hops.
    VURNAL_SETOPT(CURLOPT_PROTOCOLS_STR, "http,https");
    VURNAL_SETOPT(CURLOPT_SSL_VERIFYPEER, 1L);
    VURNAL_SETOPT(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config_.ca_file.empty()) VURNAL_SETOPT(CURLOPT_CAINFO, config_.ca_file.c_str());
    if (config_.follow_redirects) {
        VURNAL_SETOPT(CURLOPT_FOLLOWLOCATION, 1L);
        VURNAL_SETOPT(CURLOPT_MAXREDIRS, 10L);
        VURNAL_SETOPT(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    if (config_.connect_timeout_ms > 0) VURNAL_SETOPT(CURLOPT_CONNECTTIMEOUT_MS, config_.connect_timeout_ms);
    // A per-request timeout above 0 overrides the client's; when both are 0, no overall timeout is
    // set.
    long timeout = request.timeout_ms > 0 ? request.timeout_ms : config_.timeout_ms;
    if (timeout > 0) VURNAL_SETOPT(CURLOPT_TIMEOUT_MS, timeout);
    for (const auto& entry : config_.connect_to)
        if (!append(connect_to, entry)) return Error::other("out of memory");
    if (connect_to) VURNAL_SETOPT(CURLOPT_CONNECT_TO, connect_to.get());

    if (request.method == "GET") {
        VURNAL_SETOPT(CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        VURNAL_SETOPT(CURLOPT_POST, 1L);
        VURNAL_SETOPT(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        VURNAL_SETOPT(CURLOPT_POSTFIELDS, request.body.data());
    } else {
        VURNAL_SETOPT(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    for (const auto& h : request.headers)
        if (!append(headers, h)) return Error::other("out of memory");
    // An empty "Expect:" header stops curl from sending Expect: 100-continue and waiting for the
    // interim reply before the body.
    if (request.method == "POST" && !append(headers, "Expect:")) return Error::other("out of memory");
    if (headers) VURNAL_SETOPT(CURLOPT_HTTPHEADER, headers.get());

    VURNAL_SETOPT(CURLOPT_HEADERFUNCTION, header_cb);
    VURNAL_SETOPT(CURLOPT_HEADERDATA, &t);
    VURNAL_SETOPT(CURLOPT_WRITEFUNCTION, write_cb);
    VURNAL_SETOPT(CURLOPT_WRITEDATA, &t);

    CURLcode rc = curl_easy_perform(curl);
    // An error raised by a callback takes precedence over curl's own write-error code.
    if (t.abort) return *t.abort;
    if (rc != CURLE_OK) {
        // Prefers curl's detailed message in errbuf, falling back to the generic text for the
        // code.
        std::string text = errbuf[0] != 0 ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
        return Error{"error sending request for url (" + request.url + "): " + text, kind_of(rc), 0};
    }
    // A reply without a body never reached write_cb.
    if (auto e = start_body(&t)) return *e;
    return t.head;
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
    HttpResponse out;
    // A non-2xx status is rejected here, before any body is read; out still keeps the status and
    // headers.
    HeadFn head = [&](const HttpHead& h) -> std::optional<Error> {
        out.status = h.status;
        out.headers = h.headers;
        if (h.status < 200 || h.status > 299)
            return Error{status_error_text(h.status, request.url), ErrorKind::Status, h.status};
        return std::nullopt;
    };
    DataFn data = [&](std::string_view piece) -> std::optional<Error> {
        // Stops the transfer at once: what is beyond the bound is never read.
        if (request.max_body > 0 && piece.size() > request.max_body - out.body.size())
            return Error::other(answer_too_large_text(request.max_body, request.url));
        out.body.append(piece);
        return std::nullopt;
    };
    auto r = stream(request, head, data);
    if (!r) return r.error();
    return out;
}

HttpRequest get_request(std::string url, long timeout_ms) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeout_ms = timeout_ms;
    return r;
}

HttpRequest post_json(std::string url, std::string json, long timeout_ms) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(json);
    r.has_body = true;
    r.headers.push_back("Content-Type: application/json");
    r.timeout_ms = timeout_ms;
    return r;
}

}  // namespace vurnal::net
