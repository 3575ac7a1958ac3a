#pragma once
// Addressing of recorders on the local network and the request procedure of
// their HTTP interface: one request, its status check, the debug record of
// the body and the strict reading of the reply.
#include "wifi/http_client.h"
#include "wifi/records.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vurnal::wifi {

// Known recorders: MAC text -> address, shared by the UI thread and the worker.
struct RecorderAddressMap {
    mutable std::mutex mutex;
    std::map<std::string, std::string> entries;
};

// The address under which discovery probes a recorder name.
std::string wifi_host_name(std::string_view name);
// "http://" + address unless it is a URL already; trailing "/" removed.
std::string wifi_base_url(std::string_view address);
// The MAC whose address equals the given one, else the address itself.
std::string resolve_wifi_identity(const RecorderAddressMap& map, const std::string& address);
// The address of a MAC, as the UI handlers look it up.
std::optional<std::string> lookup_wifi_address(const RecorderAddressMap& map, const std::string& mac);
// "a1b2c3d4e5f6" -> "a1:b2:c3:d4:e5:f6" (groups of two, a last group of one).
std::string mac_from_recorder_id(std::string_view id);
// MACs compared without ":" and ignoring ASCII case.
bool same_mac(std::string_view a, std::string_view b);
// The body with the text of every "rfid" member replaced by "*" (card numbers stay out of the log).
std::string mask_cards(std::string_view body);
// The label's parse error text: label, the reader message and the first 500 characters of the body.
std::string json_error_text(std::string_view label, std::string_view message, std::string_view body);

// The largest answer taken from a recorder endpoint other than the event
// pages (their largest is a few hundred bytes; a scan list a few KiB).
constexpr size_t kMaxRecorderAnswer = 64 * 1024;

// Time limits of the recorder endpoints, in milliseconds.
struct RecorderTimeouts {
    long normal = 5000;
    long ota_start = 10000;
    long ota_data = 30000;
    long wifiscan = 15000;
    long allevents = 60000;
};

// The worker's client for recorders with the request procedure.
class RecorderLink {
public:
    RecorderLink(net::HttpConfig config, RecorderTimeouts timeouts = {});
    const RecorderTimeouts& timeouts() const { return timeouts_; }
    const net::HttpClient& http() const { return http_; }

    // One request: send, status check, the whole body as text; with a label
    // the body is logged at debug level as "WiFi RX [label]: body". A request
    // without its own bound takes at most kMaxRecorderAnswer bytes.
    net::Result<std::string> exchange(net::HttpRequest request, std::string_view label) const;

    // GET or POST and read the reply as T; JSON failures carry the label.
    template <class T>
    net::Result<T> get(const std::string& base, std::string_view path, std::string_view label, long timeout_ms,
                       size_t max_body = kMaxRecorderAnswer) const {
        auto request = net::get_request(base + std::string(path), timeout_ms);
        request.max_body = max_body;
        return parse<T>(exchange(std::move(request), label), label);
    }
    template <class T>
    net::Result<T> post(const std::string& base, std::string_view path, std::string json, std::string_view label,
                        long timeout_ms) const {
        return parse<T>(exchange(net::post_json(base + std::string(path), std::move(json), timeout_ms), label), label);
    }

    template <class T>
    static net::Result<T> parse(const net::Result<std::string>& body, std::string_view label) {
        if (!body) return body.error();
        auto r = read_record<T>(*body);
        if (!r)
            return net::Error::other(json_error_text(label, r.error().text, label == "allevents" ? mask_cards(*body) : *body));
        return r;
    }

private:
    net::HttpClient http_;
    RecorderTimeouts timeouts_;
};

// The three plain reads.
net::Result<IdResponse> wifi_get_id(const RecorderLink& link, const std::string& base);
net::Result<SystemInfo> wifi_get_systeminfo(const RecorderLink& link, const std::string& base);
net::Result<WifiStatusResponse> wifi_get_wifistatus(const RecorderLink& link, const std::string& base);

// Request bodies, keys in the recorder's order.
std::string ota_start_body(uint32_t size);
std::string wifi_data_body(const std::string& ssid, const std::string& password);
struct DateRequest {
    std::optional<bool> automatic;
    uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::string date_body(const DateRequest& d);
std::string time_body(int64_t time);
std::string alias_body(const std::string& alias);
std::string register_write_body(unsigned addr, unsigned value);

// Model code of a hw_version as discovery reports it (4, 6 -> 563; 7, 8 -> 572; else 562).
uint32_t discovery_model_code(uint8_t hw_version);
// Model name as the log shows it, for example "M563WiFi".
std::string model_display_name(uint32_t model_code);

}  // namespace vurnal::wifi
