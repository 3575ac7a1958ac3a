/*
 * Runs the thread that serves older recorders attached as HID devices. LpcWorker sits in
 * serve_commands, handing each queued command to a serve overload. Between commands it does idle
 * work: periodic discovery through hid_scan into its HidScanState, and a round-robin poll that
 * reads one recorder's register block and posts it to the UI. Commands open their recorder through
 * that same scan state with hid_open_by_mac. Results and progress reach the UI only through the
 * poster.
 */
#include "device/lpc_worker.h"

#include "common/process_values.h"
#include "device/clock_write.h"
#include "device/exchange.h"
#include "device/identity.h"
#include "device/usb_log.h"
#include "device/worker_loop.h"

#include <algorithm>

namespace vurnal::device {

// Sends a READ with the length narrowed to one byte. A non-rejected answer must carry more than
// length bytes because byte 0 is the status: length 32 needs at least 33 bytes and yields
// answer[1] to answer[32].
Result<ChunkRead> hid_event_chunk(HidDevice& dev, uint32_t address, uint32_t length) {
    const Report report = to_report(read_frame(address, static_cast<uint8_t>(length)));
    hid_drain_input(dev);
    auto w = dev.write(report);
    if (!w.ok()) return Error{w.error()};
    // dev.write reports a byte count, so a short write has to be caught here.
    if (*w < report.size()) return err("Niepelny zapis HID");
    Frame a{};
    auto n = hid_read_answer(dev, a, deadline_in(usb_timings().hid_event_deadline));
    // The shared timeout text is replaced by a user message, and other errors pass through
    // unchanged.
    if (!n.ok()) return err(n.error() == kTimeoutText ? "Brak odpowiedzi urzadzenia (timeout)" : n.error());
    const uint8_t s = a[0];
    if (s != kStatusRejected && *n <= length) return err("Niepelna odpowiedz HID");
    usb_log()->debug("HID events @0x{}: TX {}, RX {}", hex6(address), hex_list(report), hex_list(a));
    // A rejected status gives a ChunkRead flagged true with no bytes, not an error.
    if (s == kStatusRejected) return ChunkRead{true, {}};
    if (s != kStatusOk) return err("Nieprawidlowy status USB: " + hex_byte(s));
    return ChunkRead{false, std::vector<uint8_t>(a.begin() + 1, a.begin() + 1 + length)};
}

namespace {

class LpcWorker {
public:
    explicit LpcWorker(LpcWorkerArgs a) : args_(std::move(a)) {
        // Both are due at the first idle pass.
        const auto now = std::chrono::steady_clock::now();
        scan_at_ = now - usb_timings().hid_scan_every;
        poll_at_ = now - usb_timings().hid_poll_every;
    }

    // Blocks until Stop or a stop request. idle returns the time of the next wake-up.
    void run(std::stop_token stop) {
        serve_commands<lpc_command::Stop>(
            args_.commands, stop, [this](auto& c) { serve(c); }, [this] { return idle(); }, "Wątek starych LPC: stop.");
    }

private:
    const UsbPoster& ui() const { return args_.poster; }

    // Discovery every 3 s and one card poll a second; the poll is left out of
    // the next wake-up while no recorder is known, since it would find nothing.
    SteadyTime idle() {
        const UsbTimings& tm = usb_timings();
        if (std::chrono::steady_clock::now() - scan_at_ >= tm.hid_scan_every) {
            scan_at_ = std::chrono::steady_clock::now();
            hid_scan(st_, args_.env, ui());
        }
        if (std::chrono::steady_clock::now() - poll_at_ >= tm.hid_poll_every) {
            poll_at_ = std::chrono::steady_clock::now();
            poll();
        }
        // With a 3 s scan and a 1 s poll interval, a scan at 0 s and a poll at 0.5 s give a
        // wake-up at 1.5 s, or 3 s when no path is known.
        SteadyTime next = scan_at_ + tm.hid_scan_every;
        if (!st_.hid_paths.empty()) next = std::min(next, poll_at_ + tm.hid_poll_every);
        return next;
    }

    // Polls one recorder per call in the map's path order, so with N recorders each is read once
    // every N poll intervals.
    void poll() {
        std::vector<std::string> paths;
        for (const auto& [p, k] : st_.hid_paths) paths.push_back(p);
        if (paths.empty()) return;
        // The modulo keeps the index in range after recorders vanish. For example, index 5 with 3
        // paths polls path 2 and resets the index to 0.
        const size_t i = poll_index_ % paths.size();
        poll_index_ = i + 1 == paths.size() ? 0 : i + 1;
        const std::string key = st_.hid_paths[paths[i]];
        HidBackend& hid = *args_.env.hid;
        if (!hid.init().ok()) return;
        const auto listed = hid.enumerate(kHidVendorId, kHidProductId);
        // A path the scan recorded but the backend no longer lists is skipped until the next scan
        // updates the map.
        if (std::find(listed.begin(), listed.end(), paths[i]) == listed.end()) return;
        auto dev = hid.open_path(paths[i]);
        if (!dev.ok()) return;
        sleep_for(usb_timings().hid_open_settle);
        // read_registers also clears a pending card, so the posted block is the one read before
        // clearing.
        auto block = read_registers(UsbTransport::hid(**dev));
        if (!block.ok()) return;
        ui().post([key, b = *block](UsbUiSink& s) { s.post_card_block(key, b); });
    }

    // Stop needs no work here, because serve_commands ends the loop on it.
    void serve(lpc_command::Stop&) {}

    void serve(lpc_command::ReadEvents& c) {
        auto log = usb_log();
        // Starts as the not-found error, so a key that cannot be opened still reports failure to
        // the UI.
        Result<std::vector<UsbEvent>> events = err("stare urządzenie nie znalezione");
        if (auto dev = hid_open_by_mac(st_, *args_.env.hid, c.device_key)) {
            HidDevice& d = *dev;
            events = scan_event_memory(
                32, false, [&d](uint32_t a, uint32_t l) { return hid_event_chunk(d, a, l); },
                [this](int32_t e, int32_t i) { ui().post([e, i](UsbUiSink& s) { s.post_event_progress(e, i); }); });
        }
        if (!events.ok()) {
            log->error("hid ReadEvents failed for {}: {}", c.device_key, events.error());
            ui().post([](UsbUiSink& s) { s.post_events_failed(); });
            return;
        }
        // post returns false when the update cannot be delivered; then the events are only logged.
        if (!ui().post([list = std::move(*events)](UsbUiSink& s) { s.post_events(list); }))
            log->error("hid ReadEvents UI update error: {}", "event loop not running");
    }

    void serve(lpc_command::SyncTime& c) {
        // A command without a job gets no reply.
        if (!c.job) return;
        UsbSyncResult result = err("stare urządzenie nie znalezione");
        if (auto dev = hid_open_by_mac(st_, *args_.env.hid, c.device_key))
            result = sync_time_usb(UsbTransport::hid(*dev), *c.job, process_values().time_sync_mode.load());
        // The result is recorded even when the recorder was not found. Only a manual job also
        // posts a status code.
        c.job->record_sync_result(c.device_key, "USB HID", result);
        if (!c.job->automatic()) {
            const std::string code = c.job->sync_status_code(result);
            ui().post([key = c.device_key, code](UsbUiSink& s) { s.post_time_sync_status(key, code); });
        }
    }

    void serve(lpc_command::EraseEvents& c) {
        bool ok = false;
        // A device that cannot be opened reports false, the same as a failed erase.
        if (auto dev = hid_open_by_mac(st_, *args_.env.hid, c.device_key)) ok = erase_event_memory(UsbTransport::hid(*dev));
        ui().post([ok](UsbUiSink& s) { s.post_erase_result(ok); });
    }

    LpcWorkerArgs args_;
    HidScanState st_;
    SteadyTime scan_at_, poll_at_;
    // May exceed the map size after removals; poll brings it back into range with a modulo.
    size_t poll_index_ = 0;
};

}  // namespace

void usb_lpc_worker(LpcWorkerArgs args, std::stop_token stop) {
    LpcWorker w(std::move(args));
    w.run(stop);
}

std::jthread start_usb_lpc_worker(LpcWorkerArgs args) {
    // The lambda is mutable so the captured arguments can be moved into the worker; jthread
    // supplies the stop token.
    return std::jthread([a = std::move(args)](std::stop_token st) mutable { usb_lpc_worker(std::move(a), st); });
}

}  // namespace vurnal::device
