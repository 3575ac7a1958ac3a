#pragma once
// A loopback recorder that speaks the recorder HTTP interface from a small
// model, records the requests it gets and can be told to answer badly.
#include "loopback_server.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vurnal::sim {

struct SimEvent {
    uint32_t idx = 0;
    std::string rfid;
    int year = 2025;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int type = 1;
    int frame = 254;
};

struct NetworkScanEntry {
    std::string ssid;
    int rssi = 0;
};

struct NetworkRecorderModel {
    std::string id = "a1b2c3d4e5f6";  // MAC without separators
    int hw_version = 4;
    int sw_version = 13;
    std::map<int, int> registers = {{25, 17}, {26, 144}, {27, 0x20}, {28, 85}, {31, 0}};
    bool policy_register = true;  // reports time_sync_capability 161
    std::optional<int> time_sync_status = 0;
    std::optional<int> rtc_battery_voltage = 180;
    int year = 25, month = 1, day = 2, hour = 3, minute = 4, second = 5;
    std::vector<SimEvent> events;
    std::vector<NetworkScanEntry> networks;
    bool net_connected = true;
    std::string ssid = "Biuro";
    std::string alias;
    std::string last_rfid;
    std::string ota_image;  // bytes taken over the air
    std::optional<uint32_t> ota_size;
};

// Ways to answer badly.
struct RecorderFaults {
    std::set<std::string> fail_500;            // paths answered with 500
    std::set<std::string> garbage;             // paths answered with a body that is not JSON
    std::map<std::string, size_t> oversized;   // paths answered with an event array of at least this many bytes
    std::set<std::string> cut_json;            // paths answered with the first half of their JSON (a whole reply)
    std::map<std::string, int> slow_ms;        // paths answered late
    std::optional<uint32_t> repeat_index_at;   // /api/allevents page start whose first event index repeats
    int bad_pages_left = 0;                    // with repeat_index_at: how many times
    std::optional<uint32_t> ota_short_ack;     // "received" for every chunk
    std::string ota_status = "ok";             // status of every chunk acknowledgement
    std::string ota_start_status = "ok";
    int register_written = 1;                  // "written" of a register write
    bool register_write_ignored = false;       // acknowledges but keeps the old value
    std::string alias_status = "ok";
    std::string wifidata_status = "ok";
    std::string answer_as_id;                  // /id answers with this id instead
    int offline_after_ota_ms = 0;              // after the last chunk, /id fails for this long
    int sw_after_ota = -1;                     // firmware number reported after an update
};

struct RecordedRequest {
    std::string method;
    std::string target;
    std::string body;
};

class RecorderSim {
public:
    explicit RecorderSim(NetworkRecorderModel model = {});
    int port() const { return server_.port(); }
    // "name:80:127.0.0.1:port": sends requests for that name here.
    std::string connect_to(const std::string& host) const;

    NetworkRecorderModel model() const;
    void set_model(NetworkRecorderModel m);
    void set_faults(RecorderFaults f);
    std::vector<RecordedRequest> requests() const;
    size_t count(const std::string& method, const std::string& path) const;
    void clear_requests();
    // Answers whose body the client stopped taking before its end.
    int answers_cut_short() const { return server_.answers_cut_short(); }

private:
    HttpResponseOut handle(const HttpRequestIn& req);
    HttpResponseOut events_page(const HttpRequestIn& req);

    mutable std::mutex mutex_;
    NetworkRecorderModel model_;
    RecorderFaults faults_;
    std::vector<RecordedRequest> requests_;
    std::chrono::steady_clock::time_point ota_done_at_{};
    LoopbackServer server_;
};

}  // namespace vurnal::sim
