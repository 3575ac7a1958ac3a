/*
 * Plays a network recorder over the loopback server: handle turns each request into an answer
 * built from the NetworkRecorderModel. The model, the RecorderFaults, the request log and the time
 * the last update chunk completed are all shared under mutex_, which handle holds for its whole
 * run, while the accessors read or replace them for tests. Fault settings are checked before
 * normal routing, so a path listed as failing, garbage or oversized never reaches its normal
 * answer. Some requests change the model (register writes, alias, Wi-Fi data, update upload), and
 * tests read the result back through model.
 */
#include "recorder_sim.h"

#include <nlohmann/json.hpp>

namespace vurnal::sim {

using nlohmann::ordered_json;

RecorderSim::RecorderSim(NetworkRecorderModel model)
    : model_(std::move(model)), server_([this](const HttpRequestIn& r) { return handle(r); }) {}

std::string RecorderSim::connect_to(const std::string& host) const {
    return host + ":80:127.0.0.1:" + std::to_string(port());
}

NetworkRecorderModel RecorderSim::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}
void RecorderSim::set_model(NetworkRecorderModel m) {
    std::lock_guard lock(mutex_);
    model_ = std::move(m);
}
void RecorderSim::set_faults(RecorderFaults f) {
    std::lock_guard lock(mutex_);
    faults_ = std::move(f);
}
std::vector<RecordedRequest> RecorderSim::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}
size_t RecorderSim::count(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& r : requests_)
        if (r.method == method && r.target.substr(0, r.target.find('?')) == path) ++n;
    return n;
}
void RecorderSim::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Runs inside handle, under its lock. start defaults to 0 and count to 200. With 450 events, start
// 400 and count 200 send 50 events and no _next; start 0 sends 200 and _next 200.
HttpResponseOut RecorderSim::events_page(const HttpRequestIn& req) {
    uint32_t start = static_cast<uint32_t>(std::stoul(req.query.count("start") ? req.query.at("start") : "0"));
    uint32_t count = static_cast<uint32_t>(std::stoul(req.query.count("count") ? req.query.at("count") : "200"));
    auto total = static_cast<uint32_t>(model_.events.size());
    ordered_json page = ordered_json::array();
    uint32_t sent = 0;
    for (uint32_t i = start; i < total && sent < count; ++i, ++sent) {
        const auto& e = model_.events[i];
        ordered_json j;
        j["frame"] = e.frame;
        j["idx"] = e.idx;
        j["rfid"] = e.rfid;
        j["year"] = e.year;
        j["month"] = e.month;
        j["day"] = e.day;
        j["hour"] = e.hour;
        j["minute"] = e.minute;
        j["second"] = e.second;
        j["type"] = e.type;
        page.push_back(j);
    }
    // An unset repeat_index_at never matches. When it matches, the second event of the page takes
    // the first event's idx, at most bad_pages_left times.
    if (faults_.repeat_index_at == start && faults_.bad_pages_left > 0 && page.size() >= 2) {
        --faults_.bad_pages_left;
        page[1]["idx"] = page[0]["idx"];
    }
    ordered_json meta;
    meta["_total"] = total;
    meta["_start"] = start;
    meta["_sent"] = sent;
    if (start + sent < total) meta["_next"] = start + sent;
    // The page is a JSON array whose first element is the metadata object, followed by the events.
    page.insert(page.begin(), meta);
    return HttpResponseOut::json(page.dump());
}

HttpResponseOut RecorderSim::handle(const HttpRequestIn& req) {
    // The lock covers the whole answer; the delay is only slept by the server after handle
    // returns, so a slow path does not hold up other requests.
    std::lock_guard lock(mutex_);
    requests_.push_back({req.method, req.target, req.body});
    HttpResponseOut out;
    // A delay is looked up for every path and applies to fault answers as well.
    int delay = faults_.slow_ms.count(req.path) ? faults_.slow_ms.at(req.path) : 0;
    if (faults_.fail_500.count(req.path)) {
        out = HttpResponseOut::json("{\"error\":\"internal\"}", 500);
    } else if (faults_.garbage.count(req.path)) {
        out = HttpResponseOut::json("<html>not json</html>");
    } else if (faults_.oversized.count(req.path)) {
        // A well-formed start that never ends within any bound the protocol allows.
        const std::string record =
            R"({"frame":254,"idx":0,"rfid":"0012345678","year":2025,"month":1,"day":2,"hour":3,"minute":4,"second":5,"type":1},)";
        const size_t size = faults_.oversized.at(req.path);
        std::string body = "[";
        body.reserve(size + record.size() + 2);
        while (body.size() < size) body += record;
        body.back() = ']';
        out = HttpResponseOut::json(std::move(body));
    } else if (req.path == "/api/systeminfo" || req.path == "/id") {
        // A default time point means no update has completed yet. Within offline_after_ota_ms
        // after completion, both /id and /api/systeminfo answer 503.
        bool restarting = ota_done_at_ != std::chrono::steady_clock::time_point{} &&
                          std::chrono::steady_clock::now() - ota_done_at_ <
                              std::chrono::milliseconds(faults_.offline_after_ota_ms);
        if (restarting) {
            out = HttpResponseOut::json("{}", 503);
        } else if (req.path == "/id") {
            out = HttpResponseOut::json(
                ordered_json{{"id", faults_.answer_as_id.empty() ? model_.id : faults_.answer_as_id}}.dump());
        } else {
            ordered_json j;
            j["hw_version"] = model_.hw_version;
            j["sw_version"] = model_.sw_version;
            j["idf_version"] = "v5";
            j["cores"] = 2;
            j["device"] = "recorder";
            out = HttpResponseOut::json(j.dump());
        }
    } else if (req.path == "/api/registers" && req.method == "GET") {
        ordered_json j;
        if (model_.policy_register) {
            j["time_sync_capability"] = 161;
            // std::map operator[] adds register 31 with value 0 if the model lacks it.
            j["time_sync_mode"] = model_.registers[31];
            if (model_.time_sync_status) j["time_sync_status"] = *model_.time_sync_status;
        }
        j["sd_card_status"] = 1;
        j["sd_csv_capability"] = 193;
        j["mac"] = model_.id;
        j["sw_version"] = model_.sw_version;
        j["hw_version"] = model_.hw_version;
        j["year"] = model_.year;
        j["month"] = model_.month;
        j["day"] = model_.day;
        j["hour"] = model_.hour;
        j["minute"] = model_.minute;
        j["second"] = model_.second;
        j["lcd_contrast"] = model_.registers[25];
        j["lcd_brightness"] = model_.registers[26];
        j["lcd_idle_flags"] = model_.registers[27];
        j["lcd_idle_brightness"] = model_.registers[28];
        if (model_.rtc_battery_voltage) j["rtc_battery_voltage"] = *model_.rtc_battery_voltage;
        out = HttpResponseOut::json(j.dump());
    } else if (req.path == "/api/registers" && req.method == "POST") {
        auto j = nlohmann::json::parse(req.body, nullptr, false);
        // This early return bypasses the delay and cut_json handling at the end.
        if (!j.is_object() || !j.contains("addr") || !j.contains("data"))
            return HttpResponseOut::json("{\"written\":0}");
        // Only a write acknowledged as 1 and not marked ignored stores the first data value at the
        // address.
        if (faults_.register_written == 1 && !faults_.register_write_ignored)
            model_.registers[j["addr"].get<int>()] = j["data"][0].get<int>();
        out = HttpResponseOut::json(ordered_json{{"written", faults_.register_written}}.dump());
    } else if (req.path == "/api/allevents") {
        out = events_page(req);
    } else if (req.path == "/api/date" || req.path == "/time") {
        out = HttpResponseOut::json(ordered_json{{"status", "ok"}}.dump());
    } else if (req.path == "/api/alias") {
        auto j = nlohmann::json::parse(req.body, nullptr, false);
        // The alias is stored only when the configured answer is "ok"; the reply carries that
        // status either way.
        if (j.is_object() && j.contains("alias") && faults_.alias_status == "ok") model_.alias = j["alias"];
        out = HttpResponseOut::json(ordered_json{{"status", faults_.alias_status}}.dump());
    } else if (req.path == "/wifidata") {
        auto j = nlohmann::json::parse(req.body, nullptr, false);
        // A body without "ssid" clears the stored network name.
        if (j.is_object() && faults_.wifidata_status == "ok") model_.ssid = j.value("ssid", "");
        out = HttpResponseOut::json(ordered_json{{"status", faults_.wifidata_status}}.dump());
    } else if (req.path == "/api/wifistatus") {
        out = HttpResponseOut::json(ordered_json{{"net_connected", model_.net_connected}, {"ssid", model_.ssid}}.dump());
    } else if (req.path == "/api/wifiscan") {
        ordered_json list = ordered_json::array();
        for (const auto& n : model_.networks) list.push_back({{"ssid", n.ssid}, {"rssi", n.rssi}});
        out = HttpResponseOut::json(ordered_json{{"networks", list}}.dump());
    } else if (req.path == "/api/lastrfid") {
        out = HttpResponseOut::json(ordered_json{{"last_rfid", model_.last_rfid}}.dump());
    } else if (req.path == "/api/ota/start") {
        auto j = nlohmann::json::parse(req.body, nullptr, false);
        if (faults_.ota_start_status == "ok" && j.is_object()) {
            // A successful start resets the received image and records the expected size, 0 if the
            // body gives none.
            model_.ota_size = j.value("size", 0u);
            model_.ota_image.clear();
        }
        out = HttpResponseOut::json(ordered_json{{"status", faults_.ota_start_status}}.dump());
    } else if (req.path == "/api/ota/data") {
        // Never acknowledges what it did not receive.
        uint32_t taken = static_cast<uint32_t>(req.body.size());
        if (faults_.ota_short_ack) taken = std::min(taken, *faults_.ota_short_ack);
        // The image grows only when chunks are acknowledged "ok", and then by at most the
        // acknowledged byte count.
        if (faults_.ota_status == "ok") model_.ota_image.append(req.body.substr(0, taken));
        // Completion needs an exact match: with size 1000 and chunks of 400, 400 and 200, the
        // third chunk sets ota_done_at_ and the new firmware number.
        if (model_.ota_size && model_.ota_image.size() == *model_.ota_size) {
            ota_done_at_ = std::chrono::steady_clock::now();
            if (faults_.sw_after_ota >= 0) model_.sw_version = faults_.sw_after_ota;
        }
        out = HttpResponseOut::json(ordered_json{{"status", faults_.ota_status}, {"received", taken}}.dump());
    } else {
        out = HttpResponseOut::json("{}", 404);
    }
    // Keeps the status but halves the body, so {"status":"ok"} (15 bytes) becomes its first 7
    // bytes.
    if (faults_.cut_json.count(req.path)) out = HttpResponseOut::json(out.body.substr(0, out.body.size() / 2), out.status);
    out.delay = std::chrono::milliseconds(delay);
    return out;
}

}  // namespace vurnal::sim
