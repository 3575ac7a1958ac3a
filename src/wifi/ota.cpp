// Firmware update over the air: announce, send in 4096-byte chunks, then wait
// for the same recorder to come back with the expected firmware.
#include "wifi/worker_context.h"

#include <thread>

namespace vurnal::wifi {

namespace {

// Size of each /api/ota/data body; the last chunk carries the remainder, e.g. a 10000-byte image
// goes as 4096, 4096 and 1808 bytes.
constexpr size_t kChunk = 4096;
constexpr const char* kNotConfirmed =
    "Nie potwierdzono uruchomienia firmware na rejestratorze. Sprawdź połączenie i jego wersję.";

// Any other hardware code gives nullopt, which makes identify fail, so an update can only start or
// be confirmed for these six codes.
std::optional<uint32_t> ota_model_code(uint8_t hw) {
    switch (hw) {
        case 3:
        case 5: return 562;
        case 4:
        case 6: return 563;
        case 7:
        case 8: return 572;
        default: return std::nullopt;
    }
}

// Maps a reported version to the one compared with expected_version: below 5 it is raised by one,
// e.g. 3 gives 4 and 4 gives 5, while 5 stays 5.
unsigned effective_version(uint8_t v) { return v < 5 ? v + 1u : v; }

struct Identity {
    uint32_t model_code;
    uint8_t sw_version;
};

// Succeeds only when /id and /api/systeminfo both answer, the id converts to the given MAC and the
// hardware code is known; any failure is nullopt, so a recorder still rebooting reads the same as
// a wrong one.
std::optional<Identity> identify(const WorkerContext& cx, const std::string& base, const std::string& mac) {
    auto id = wifi_get_id(cx.link, base);
    if (!id) return std::nullopt;
    auto info = wifi_get_systeminfo(cx.link, base);
    if (!info) return std::nullopt;
    auto model = ota_model_code(info->hw_version);
    if (!same_mac(mac_from_recorder_id(id->id), mac) || !model) return std::nullopt;
    return Identity{*model, info->sw_version};
}

// Clears ota_pending on every return from the handler, including the early failure paths.
struct ClearOnExit {
    std::atomic<bool>& flag;
    ~ClearOnExit() { flag = false; }
};

void post_ota_not_confirmed(const WorkerContext& cx, const std::string& mac) {
    (void)cx.post([mac](WifiUiSink& s) { s.apply_ota_not_confirmed(mac, kNotConfirmed); });
}

}  // namespace

void handle_start_firmware_update(WorkerContext& cx, const StartFirmwareUpdate& cmd) {
    ClearOnExit clear{cx.shared->ota_pending};
    const std::string& mac = cmd.mac;
    const size_t size = cmd.image.size();
    cx.log()->info("WiFi: StartFirmwareUpdate for {} ({} bytes)", mac, size);
    const std::string base = wifi_base_url(cmd.address);
    (void)cx.post([mac](WifiUiSink& s) { s.apply_ota_started(mac); });

    // Taken before anything is sent, so the model after the reboot can be compared with it; when
    // the recorder cannot be identified, the update is reported not confirmed and no data is sent.
    auto before = identify(cx, base, mac);
    if (!before) {
        post_ota_not_confirmed(cx, mac);
        return;
    }

    auto fail = [&](const std::string& message) {
        cx.log()->error("{}", message);
        (void)cx.post([mac, message](WifiUiSink& s) { s.apply_ota_failed(mac, message); });
    };
    auto start = cx.link.post<StatusResponse>(base, "/api/ota/start", ota_start_body(static_cast<uint32_t>(size)),
                                              "ota/start", cx.link.timeouts().ota_start);
    if (!start) return fail("Failed to start OTA: " + start.error().text);
    if (start->status != "ok") return fail("OTA start rejected by device: " + start->status);
    cx.log()->info("WiFi OTA start OK — {} bytes to {}", size, cmd.address);

    size_t offset = 0;
    int last_percent = -1;
    // An empty image skips the loop, so the percent division below never sees a size of 0.
    while (offset < size) {
        const size_t n = std::min(kChunk, size - offset);
        cx.log()->debug("WiFi OTA data chunk size: {}", n);
        net::HttpRequest req;
        req.method = "POST";
        req.url = base + "/api/ota/data";
        req.headers.push_back("Content-Type: application/octet-stream");
        req.body.assign(reinterpret_cast<const char*>(cmd.image.data() + offset), n);
        req.has_body = true;
        req.timeout_ms = cx.link.timeouts().ota_data;
        auto body = cx.link.exchange(std::move(req), {});
        std::string error;
        if (!body) {
            error = body.error().text;
        } else if (auto ack = read_record<OtaDataResponse>(*body); !ack) {
            error = ack.error().text;
        } else if (ack->status != "ok" || ack->received != n) {
            error = "Invalid OTA acknowledgement: status=" + ack->status + ", received=" + std::to_string(ack->received) +
                    ", sent=" + std::to_string(n);
        } else {
            offset += ack->received;
        }
        if (!error.empty()) return fail("OTA data send error at " + std::to_string(offset) + " bytes: " + error);
        // E.g. a 10000-byte image reports 40, 81 and 100; progress is posted only when the integer
        // percent changes.
        const int percent = static_cast<int>(offset * 100 / size);
        if (percent != last_percent) {
            last_percent = percent;
            (void)cx.post([mac, percent](WifiUiSink& s) { s.apply_ota_progress(mac, percent); });
        }
        cx.log()->debug("WiFi OTA: {}/{} bytes ({}%)", offset, size, percent);
    }

    cx.log()->info("WiFi OTA transfer complete: {} bytes; waiting for device confirmation", size);
    (void)cx.post([mac](WifiUiSink& s) { s.apply_ota_transferred(mac); });
    // The clock starts before the settle sleep, so ota_limit also covers the settle time.
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(cx.delays.ota_settle);
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(cx.delays.ota_limit);
    for (;;) {
        if (std::chrono::steady_clock::now() - t0 >= limit) {
            post_ota_not_confirmed(cx, mac);
            return;
        }
        auto after = identify(cx, base, mac);
        const auto waited = std::chrono::steady_clock::now() - t0;
        // waited is measured after identify, since a slow identify can cross the limit; such an
        // answer is not accepted even when it matches. The version check is skipped when no
        // expected version was given.
        const bool confirmed = after && after->model_code == before->model_code && waited >= cx.delays.ota_settle &&
                               waited < limit &&
                               (!cmd.expected_version || *cmd.expected_version == effective_version(after->sw_version));
        if (confirmed) {
            (void)cx.post([mac, sw = after->sw_version](WifiUiSink& s) { s.apply_ota_done(mac, sw); });
            return;
        }
        // Capped at 95 for the reboot-wait seconds shown while polling continues.
        const int seconds =
            static_cast<int>(std::min<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(waited).count(), 95));
        (void)cx.post([mac, seconds](WifiUiSink& s) { s.apply_ota_reboot_wait(mac, seconds); });
        std::this_thread::sleep_for(cx.delays.ota_poll);
    }
}

}  // namespace vurnal::wifi
