#pragma once
// The Wi-Fi worker: one thread that owns the HTTP client for recorders and
// takes WifiCommand messages one at a time. Results reach the UI thread only
// through post_to_ui and the WifiUiSink.
#include "common/channel.h"
#include "common/post.h"
#include "update/update_command.h"
#include "wifi/recorder_api.h"
#include "wifi/wifi_command.h"
#include "wifi/wifi_ui_sink.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace vurnal::wifi {

// MACs whose firmware check was already asked of the update thread.
struct FirmwareCheckSet {
    std::mutex mutex;
    std::set<std::string> macs;
};

// State shared between the worker and the UI thread.
struct WifiShared {
    RecorderAddressMap addresses;
    std::atomic<bool> ota_pending{false};  // set by the firmware-update handlers
    std::atomic<bool> popup_open{false};   // the recorder's Wi-Fi popup is open
    FirmwareCheckSet firmware_checks;
};

// Pauses of the worker (shortened by tests).
struct WifiDelays {
    std::chrono::milliseconds event_retry{200};
    std::chrono::milliseconds ota_settle{5000};
    std::chrono::milliseconds ota_poll{1000};
    std::chrono::seconds ota_limit{90};
    std::array<std::chrono::milliseconds, 3> status_delays{std::chrono::milliseconds(3000),
                                                           std::chrono::milliseconds(7000),
                                                           std::chrono::milliseconds(13000)};
};

struct WifiWorkerConfig {
    net::HttpConfig http = default_http();
    RecorderTimeouts timeouts;
    WifiDelays delays;
    static net::HttpConfig default_http() {
        net::HttpConfig c;
        c.connect_timeout_ms = 2000;
        return c;
    }
};

struct WifiWorkerDeps {
    UiHandle ui;
    std::shared_ptr<WifiUiSink> sink;
    std::optional<Sender<update::UpdateCommand>> update;  // for the firmware checks of found recorders
    std::shared_ptr<TimeSyncRules> time_rules;
};

// What start-up keeps. Members are destroyed bottom-up: the senders go first,
// then the thread is joined once every other copy of the sender is gone.
struct WifiWorkerHandle {
    std::jthread thread;
    std::shared_ptr<WifiShared> shared;
    std::shared_ptr<Sender<WifiCommand>> self;  // the worker's own way back to its channel
    Sender<WifiCommand> sender;
};

WifiWorkerHandle start_wifi_worker(WifiWorkerConfig config, WifiWorkerDeps deps);

// The Wi-Fi time-sync policy flag of the settings (1: the program's time wins).
uint8_t time_sync_policy_flag();

}  // namespace vurnal::wifi
