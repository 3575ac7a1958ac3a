/*
 * Test double for the Wi-Fi UI sink that turns every callback into one text line appended to
 * calls, so a test can compare the whole ordered sequence of callbacks with plain strings. Each
 * line starts with a fixed word naming the callback and then gives its arguments in a fixed
 * layout. The latest event rows and display configuration are also kept whole in rows and config,
 * for checks the text cannot carry.
 */
#pragma once
// A WifiUiSink that writes every call down as one line of text.
#include "wifi/wifi_ui_sink.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace vurnal::testing {

class RecordingWifiSink : public wifi::WifiUiSink {
public:
    std::vector<std::string> calls;  // touched on the UI thread only
    // Replaced, not appended to, by each apply_fetched_events call.
    std::vector<wifi::FetchedEventRow> rows;
    std::optional<wifi::DisplayConfiguration> config;

    // Counts lines that start with p, because rfind from position 0 can only match at the start.
    // The prefix "events" matches both "events ..." and "events_failed ..." lines, so a test can
    // wait for either outcome with it.
    size_t count_prefix(const std::string& p) const {
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(p, 0) == 0; });
    }
    // Exact whole-line match, unlike count_prefix.
    bool has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }

    void apply_wifi_recorder_found(const wifi::RecorderFound& f) override {
        calls.push_back("found " + f.mac + " " + std::to_string(f.model_code) + " " + f.firmware_text);
    }
    void apply_wifi_discovery(const std::vector<std::string>& macs) override {
        std::string s = "discovery";
        for (const auto& m : macs) s += " " + m;
        calls.push_back(s);
    }
    void apply_time_sync_status(const std::string& mac, const std::string& code) override {
        calls.push_back("time_sync " + mac + " " + code);
    }
    void apply_wifi_registers(const std::string& mac, const std::optional<wifi::ClockRegisters>& r,
                              const std::string& error) override {
        // On success the line holds the MAC found in the registers and the sw/sd values, with
        // sd=none when the SD status is absent. On failure it holds "failed" followed by the error
        // text.
        calls.push_back("registers " + mac + " " +
                        (r ? r->mac + " sw=" + std::to_string(r->sw_version) + " sd=" +
                                 (r->sd_card_status ? std::to_string(*r->sd_card_status) : std::string("none"))
                           : "failed " + error));
    }
    void apply_rtc_battery(const std::string& mac, uint32_t model, bool available, uint8_t value) override {
        // The value is written even when available is false, so an unavailable reading shows as,
        // for example, "no 0".
        calls.push_back("battery " + mac + " " + std::to_string(model) + " " + (available ? "yes " : "no ") +
                        std::to_string(value));
    }
    void apply_wifi_display_configuration(const std::string& mac, uint32_t, int32_t generation,
                                          const std::optional<wifi::DisplayConfiguration>& c,
                                          const std::string& error) override {
        // Assigned on every call, so a failed call with no configuration clears one kept from an
        // earlier call. The model argument is not recorded.
        config = c;
        calls.push_back("display " + mac + " " + std::to_string(generation) + " " + (c ? "ok" : error));
    }
    void apply_alias_result(const std::string& mac, const std::string& alias, bool success) override {
        calls.push_back("alias " + mac + " " + alias + " " + (success ? "ok" : "failed"));
    }
    void apply_event_fetch_progress(size_t n) override { calls.push_back("progress " + std::to_string(n)); }
    void apply_fetched_events(const std::string& identity, const std::vector<wifi::FetchedEventRow>& r,
                              size_t refused) override {
        rows = r;
        // The refused count is added only when it is non-zero, so a clean download reads "events
        // <identity> <count>".
        calls.push_back("events " + identity + " " + std::to_string(r.size()) +
                        (refused > 0 ? " refused " + std::to_string(refused) : ""));
    }
    void report_event_fetch_failure(const std::string& identity, FetchFailure why) override {
        calls.push_back("events_failed " + identity + " " + fetch_failure_code(why));
    }
    void apply_ota_started(const std::string& mac) override { calls.push_back("ota_started " + mac); }
    // Only the message is recorded, and the OTA lines below drop the MAC altogether, so these
    // lines cannot tell recorders apart.
    void apply_ota_failed(const std::string& mac, const std::string& m) override { calls.push_back("ota_failed " + m); }
    void apply_ota_progress(const std::string&, int p) override { calls.push_back("ota_progress " + std::to_string(p)); }
    void apply_ota_transferred(const std::string&) override { calls.push_back("ota_transferred"); }
    void apply_ota_reboot_wait(const std::string&, int s) override { calls.push_back("ota_wait " + std::to_string(s)); }
    void apply_ota_done(const std::string&, uint8_t sw) override { calls.push_back("ota_done " + std::to_string(sw)); }
    void apply_ota_not_confirmed(const std::string&, const std::string& m) override {
        calls.push_back("ota_not_confirmed " + m);
    }
    void apply_wifi_scan_result(const std::string& identity, const std::optional<std::vector<std::string>>& n,
                                const std::optional<wifi::WifiStatusResponse>& st) override {
        std::string s = "scan " + identity;
        // An absent network list writes " none", while an empty list writes nothing after the
        // identity. For example, no list and no status give "scan <identity> none nostatus".
        if (n)
            for (const auto& x : *n) s += " " + x;
        else
            s += " none";
        s += st ? " status=" + st->ssid : " nostatus";
        calls.push_back(s);
    }
    void apply_wifi_status(bool connected, const std::string& ssid) override {
        calls.push_back(std::string("status ") + (connected ? "connected " : "off ") + ssid);
    }
    void apply_wifi_status_missing() override { calls.push_back("status_missing"); }
    void apply_wifi_save_result(const std::string& identity, const std::string& code) override {
        calls.push_back("save " + identity + " " + code);
    }
    void apply_new_card(const std::string& mac, const std::string& card) override {
        calls.push_back("card " + mac + " " + card);
    }
};

}  // namespace vurnal::testing
