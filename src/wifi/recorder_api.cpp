/*
 * Builds recorder addresses, request bodies and small helpers for talking to recorders over HTTP.
 * wifi_host_name and wifi_base_url turn an entered name into a host and a base URL. RecorderLink
 * wraps one HttpClient with its timeouts, bounds every answer and writes answers to the debug log
 * with card numbers masked. The wifi_get_* helpers fetch single records through it, and the *_body
 * functions build the JSON the handlers post.
 */
#include "wifi/recorder_api.h"

#include "common/log.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>

#include <cctype>

namespace vurnal::wifi {

namespace {

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool is_ip_address(const std::string& s) {
    unsigned char buf[16];
    return inet_pton(AF_INET, s.c_str(), buf) == 1 || inet_pton(AF_INET6, s.c_str(), buf) == 1;
}

std::string strip_colons_lower(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ':') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// The first n characters of a UTF-8 text (bytes of a broken sequence count alone).
std::string_view utf8_prefix(std::string_view s, size_t n) {
    size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Length comes from the lead byte, e.g. "łódź" with n 2 ends after 4 bytes, two 2-byte
        // letters. A continuation or invalid lead byte counts as one character, and a sequence cut
        // off by the end of the text is taken byte by byte.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        i += len;
        ++count;
    }
    return s.substr(0, i);
}

}  // namespace

std::string wifi_host_name(std::string_view name) {
    size_t a = 0, b = name.size();
    while (a < b && std::isspace(static_cast<unsigned char>(name[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(name[b - 1]))) --b;
    std::string t(name.substr(a, b - a));
    while (!t.empty() && t.back() == '/') t.pop_back();
    if (starts_with(t, "http://") || starts_with(t, "https://")) return t;
    std::string low;
    for (char c : t) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (low.size() >= 6 && low.compare(low.size() - 6, 6, ".local") == 0) return t;
    if (is_ip_address(t)) return t;
    return t + ".local";
}

std::string wifi_base_url(std::string_view address) {
    std::string t(address);
    while (!t.empty() && t.back() == '/') t.pop_back();
    if ((starts_with(t, "http://") && t.size() > 6) || (starts_with(t, "https://") && t.size() > 7)) return t;
    return "http://" + t;
}

// Finds the MAC whose stored address equals this one by a linear scan under the map's lock; an
// address no entry holds is returned unchanged and used as the identity.
std::string resolve_wifi_identity(const RecorderAddressMap& map, const std::string& address) {
    std::lock_guard lock(map.mutex);
    for (const auto& [mac, addr] : map.entries)
        if (addr == address) return mac;
    return address;
}

std::optional<std::string> lookup_wifi_address(const RecorderAddressMap& map, const std::string& mac) {
    std::lock_guard lock(map.mutex);
    auto it = map.entries.find(mac);
    if (it == map.entries.end()) return std::nullopt;
    return it->second;
}

// Puts a colon between each pair of characters, e.g. "a1b2c3" gives "a1:b2:c3"; an odd length
// leaves a single character in the last group.
std::string mac_from_recorder_id(std::string_view id) {
    std::string out;
    for (size_t i = 0; i < id.size(); i += 2) {
        if (i > 0) out.push_back(':');
        out.append(id.substr(i, 2));
    }
    return out;
}

// Ignores colons and case, so "A1:B2:C3" equals "a1b2c3".
bool same_mac(std::string_view a, std::string_view b) { return strip_colons_lower(a) == strip_colons_lower(b); }

// Replaces each character of every string value following an "rfid" key with '*', keeping the
// length; a backslash and the character after it are both masked, so an escaped quote does not end
// the value early. A non-string value after the key is left as it is.
std::string mask_cards(std::string_view body) {
    std::string out(body);
    const std::string key = "\"rfid\"";
    size_t pos = 0;
    while ((pos = out.find(key, pos)) != std::string::npos) {
        size_t i = pos + key.size();
        while (i < out.size() && (out[i] == ' ' || out[i] == ':' || out[i] == '\t' || out[i] == '\n' || out[i] == '\r')) ++i;
        if (i < out.size() && out[i] == '"') {
            ++i;
            while (i < out.size() && out[i] != '"') {
                if (out[i] == '\\' && i + 1 < out.size()) out[i++] = '*';
                out[i++] = '*';
            }
        }
        pos = i;
    }
    return out;
}

// Only the first 500 characters of the body are quoted, cut on a UTF-8 character boundary where
// the text is well formed.
std::string json_error_text(std::string_view label, std::string_view message, std::string_view body) {
    return std::string(label) + " JSON parse error: " + std::string(message) + " — body: " +
           std::string(utf8_prefix(body, 500));
}

RecorderLink::RecorderLink(net::HttpConfig config, RecorderTimeouts timeouts)
    : http_(std::move(config)), timeouts_(timeouts) {}

// A bound of 0 means none in HttpRequest, so it is replaced here by kMaxRecorderAnswer, while a
// caller's own bound is kept. An empty label turns off the debug record, as the last-card read
// uses.
net::Result<std::string> RecorderLink::exchange(net::HttpRequest request, std::string_view label) const {
    if (request.max_body == 0) request.max_body = kMaxRecorderAnswer;
    auto r = http_.send(request);
    if (!r) return r.error();
    if (!label.empty()) {
        auto logger = log::get("wifi");
        // The level check avoids copying and masking the body when debug records are off; only
        // allevents bodies are masked.
        if (logger->should_log(spdlog::level::debug))
            logger->debug("WiFi RX [{}]: {}", label, label == "allevents" ? mask_cards(r->body) : r->body);
    }
    return std::move(r->body);
}

net::Result<IdResponse> wifi_get_id(const RecorderLink& link, const std::string& base) {
    return link.get<IdResponse>(base, "/id", "id", link.timeouts().normal);
}

net::Result<SystemInfo> wifi_get_systeminfo(const RecorderLink& link, const std::string& base) {
    return link.get<SystemInfo>(base, "/api/systeminfo", "systeminfo", link.timeouts().normal);
}

net::Result<WifiStatusResponse> wifi_get_wifistatus(const RecorderLink& link, const std::string& base) {
    return link.get<WifiStatusResponse>(base, "/api/wifistatus", "wifistatus", link.timeouts().normal);
}

// Gives {"size":N,"version":0}; ordered_json keeps the keys in insertion order.
std::string ota_start_body(uint32_t size) {
    nlohmann::ordered_json j;
    j["size"] = size;
    j["version"] = 0;
    return j.dump();
}

std::string wifi_data_body(const std::string& ssid, const std::string& password) {
    nlohmann::ordered_json j;
    j["ssid"] = ssid;
    j["password"] = password;
    // The replace handler turns invalid UTF-8 in the name or password into U+FFFD instead of
    // letting dump throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string date_body(const DateRequest& d) {
    nlohmann::ordered_json j;
    // automatic is written only when set, so otherwise the key is absent rather than false.
    if (d.automatic) j["automatic"] = *d.automatic;
    j["year"] = d.year;
    j["month"] = d.month;
    j["day"] = d.day;
    j["hour"] = d.hour;
    j["minute"] = d.minute;
    j["second"] = d.second;
    return j.dump();
}

std::string time_body(int64_t time) {
    nlohmann::ordered_json j;
    j["time"] = time;
    return j.dump();
}

std::string alias_body(const std::string& alias) {
    nlohmann::ordered_json j;
    j["alias"] = alias;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string register_write_body(unsigned addr, unsigned value) {
    nlohmann::ordered_json j;
    j["addr"] = addr;
    // Gives {"addr":A,"data":[V]}, the value wrapped in a one-element array.
    j["data"] = nlohmann::ordered_json::array({value});
    return j.dump();
}

uint32_t discovery_model_code(uint8_t hw) {
    // Hardware 3 is the M562 without a display, as over USB and for firmware
    // over the air; it decides which firmware is offered.
    switch (hw) {
        case 4:
        case 6: return 563;
        case 7:
        case 8: return 572;
        // Unknown hardware falls back to 562 here, unlike ota_model_code, which gives no code for
        // it.
        default: return 562;
    }
}

// E.g. 563 gives "M563WiFi".
std::string model_display_name(uint32_t model_code) { return fmt::format("M{}WiFi", model_code); }

}  // namespace vurnal::wifi
