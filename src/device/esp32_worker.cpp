/*
 * Runs the USB CDC worker for the newer recorders. It owns every open serial port in CdcScanState
 * and takes commands from a queue. Each serve overload lends the port keyed by the recorder's
 * identity to an operation and puts it back, then reports the outcome through the UI poster.
 * Between commands idle runs port discovery, a watch for recorders restarting after a firmware
 * update, and a register poll of open ports, and returns the time it next needs to wake. A
 * successful firmware update closes the port and adds a watch entry, which the watch reports on
 * until it expires.
 */
#include "device/esp32_worker.h"

#include "common/process_values.h"
#include "device/clock_write.h"
#include "device/csv_download.h"
#include "device/exchange.h"
#include "device/identity.h"
#include "device/ota.h"
#include "device/usb_log.h"
#include "device/worker_loop.h"

#include <algorithm>
#include <cctype>

namespace vurnal::device {

Result<Frame> cdc_read_register(SerialPort& port, uint8_t offset, uint8_t count) {
    return cdc_request(port, register_read_frame(offset, count));
}

Result<ChunkRead> cdc_event_chunk(SerialPort& port, uint32_t address, uint32_t length) {
    // Stale input is dropped before the request, so only bytes from this reply fill the frame.
    const Frame f = read_frame(address, static_cast<uint8_t>(length));
    if (auto c = port.clear_input(); !c.ok()) return Error{c.error()};
    if (auto w = port.write_all(f); !w.ok()) return Error{w.error()};
    const Deadline deadline = deadline_in(usb_timings().cdc_event_deadline);
    Frame a{};
    size_t got = 0;
    // Reads until a whole frame has arrived. A read timeout just retries; the overall deadline
    // ends the wait. A read of zero bytes is treated as a closed port.
    while (got < a.size()) {
        if (past(deadline)) return err("Brak odpowiedzi urzadzenia (timeout)");
        PortRead r = port.read(std::span(a).subspan(got));
        if (r.kind == PortRead::Kind::Timeout) continue;
        if (r.kind == PortRead::Kind::Failed) return err(r.error);
        if (r.count == 0) return err("Port USB zostal zamkniety");
        got += r.count;
    }
    if (a[0] != kStatusOk) return err("Odrzucony odczyt CDC: status " + hex_byte(a[0]));
    // The status byte is stripped, so the data is the frame minus its first byte.
    return ChunkRead{false, std::vector<uint8_t>(a.begin() + 1, a.end())};
}

std::optional<CivilDateTime> clock_block_to_civil(std::span<const uint8_t, 6> b) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Byte layout: seconds, minutes, hours, day, month, then the year offset from 2000.
    const int year = 2000 + b[5], month = b[4], day = b[3];
    if (b[5] > 99 || month < 1 || month > 12 || b[0] > 59 || b[1] > 59 || b[2] > 23) return std::nullopt;
    // Example: {30, 15, 12, 29, 2, 24} is 2024, a leap year, so 29 February is accepted. With year
    // byte 23 the same day is rejected.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = month == 2 && leap ? 29 : kDays[month - 1];
    if (day < 1 || day > days) return std::nullopt;
    return CivilDateTime{year, month, day, b[2], b[1], b[0]};
}

namespace {

class Esp32Worker {
public:
    explicit Esp32Worker(Esp32WorkerArgs a) : args_(std::move(a)) {
        // All three are due at the first idle pass.
        const UsbTimings& tm = usb_timings();
        const auto now = std::chrono::steady_clock::now();
        // Placed one interval in the past so that discovery, the watch and the poll all run at the
        // first idle pass.
        scan_at_ = now - tm.cdc_scan_every;
        watch_at_ = now - tm.ota_watch_every;
        poll_at_ = now - tm.cdc_poll_every;
    }

    void run(std::stop_token stop) {
        serve_commands<usb_command::Stop>(
            args_.commands, stop, [this](auto& c) { serve(c); }, [this] { return idle(); }, "Wątek nowych ESP32: stop");
    }

private:
    struct Taken {
        std::string name;
        std::unique_ptr<SerialPort> port;
    };

    std::optional<Taken> take_port(const std::string& key) {
        // Only the first port name mapped to the key is considered. A name with no open port, or a
        // null one, means the recorder is unavailable.
        for (const auto& [name, k] : st_.cdc_port_keys) {
            if (k != key) continue;
            auto it = st_.cdc_open_ports.find(name);
            if (it == st_.cdc_open_ports.end() || !it->second) return std::nullopt;
            Taken t{name, std::move(it->second)};
            // The port leaves the map while it is borrowed, so poll_tick cannot use it at the same
            // time. Each successful take_port must be followed by return_port.
            st_.cdc_open_ports.erase(it);
            return t;
        }
        return std::nullopt;
    }
    void return_port(Taken t) { st_.cdc_open_ports[t.name] = std::move(t.port); }

    // Runs op on the recorder's port and puts the port back; nothing when not found.
    template <class Op>
    auto with_port(const std::string& key, Op op) -> std::optional<decltype(op(std::declval<const UsbTransport&>()))> {
        auto t = take_port(key);
        if (!t) return std::nullopt;
        // Callers turn the empty result for a missing port into their own failure value with
        // value_or.
        auto out = op(UsbTransport::cdc(*t->port));
        return_port(std::move(*t));
        return out;
    }

    const UsbPoster& ui() const { return args_.poster; }

    // Discovery every 3 s (0.5 s while a recorder restarts), the restart watch
    // every 0.5 s and the card poll every second. The watch and the poll are
    // left out of the next wake-up while they have nothing to look at.
    SteadyTime idle() {
        const UsbTimings& tm = usb_timings();
        // While any recorder is restarting after an update, discovery runs at the faster restart
        // cadence.
        auto scan_every = [&] { return st_.ota_return_watch.empty() ? tm.cdc_scan_every : tm.cdc_scan_restart_every; };
        // Each check reads the clock afresh because the previous task may have taken time.
        if (std::chrono::steady_clock::now() - scan_at_ >= scan_every()) {
            scan_at_ = std::chrono::steady_clock::now();
            cdc_scan(st_, args_.env, ui());
        }
        if (std::chrono::steady_clock::now() - watch_at_ >= tm.ota_watch_every) {
            watch_at_ = std::chrono::steady_clock::now();
            watch_tick();
        }
        if (std::chrono::steady_clock::now() - poll_at_ >= tm.cdc_poll_every) {
            poll_at_ = std::chrono::steady_clock::now();
            poll_tick();
        }
        // Discovery always sets a wake-up time. The watch and the poll shorten it only when there
        // are entries or ports to handle.
        SteadyTime next = scan_at_ + scan_every();
        if (!st_.ota_return_watch.empty()) next = std::min(next, watch_at_ + tm.ota_watch_every);
        if (!st_.cdc_open_ports.empty()) next = std::min(next, poll_at_ + tm.cdc_poll_every);
        return next;
    }

    void watch_tick() {
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::string> expired;
        for (const auto& [key, e] : st_.ota_return_watch) {
            const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now - e.made).count();
            // Under 90 s the elapsed seconds are reported; from 90 s on the entry expires as not
            // confirmed.
            if (secs < 90)
                ui().post([key = key, s = static_cast<int32_t>(secs)](UsbUiSink& sink) {
                    sink.post_ota_restart_wait(key, s);
                });
            else
                expired.push_back(key);
        }
        // Removal happens after the loop so the map is not changed while it is being iterated.
        for (const auto& key : expired) {
            st_.ota_return_watch.erase(key);
            ui().post([key](UsbUiSink& s) { s.post_ota_not_confirmed(key); });
        }
    }

    void poll_tick() {
        std::vector<std::string> names;
        // The names are copied first because return_port puts each port back into the map during
        // the loop.
        for (const auto& [n, p] : st_.cdc_open_ports) names.push_back(n);
        for (const auto& name : names) {
            auto it = st_.cdc_open_ports.find(name);
            if (it == st_.cdc_open_ports.end() || !it->second) continue;
            Taken t{name, std::move(it->second)};
            st_.cdc_open_ports.erase(it);
            auto k = st_.cdc_port_keys.find(name);
            auto block = read_registers(UsbTransport::cdc(*t.port));
            return_port(std::move(t));
            // The port has already been returned. A failed read or a port without a key posts
            // nothing.
            if (!block.ok() || k == st_.cdc_port_keys.end()) continue;
            const std::string key = k->second;
            const IdentityBlock b = *block;
            ui().post([key, b](UsbUiSink& s) { s.post_model_byte(key, b[0]); });
            ui().post([key, b](UsbUiSink& s) { s.post_card_block(key, b); });
        }
    }

    void serve(usb_command::Stop&) {}

    void serve(usb_command::ReadClock& c) {
        ClockReading r;
        r.device_key = c.request.device_key;
        r.order_number = c.request.order_number;
        r.request_id = c.request.request_id;
        r.firmware_number = c.request.firmware_number;
        r.via_network = c.request.via_network;
        const uint32_t fw = c.request.firmware_number;
        // When the port is missing, the reply still goes out with only the request fields filled
        // in. The lambda returns 0 only so that with_port has a value type.
        with_port(c.request.device_key, [&](const UsbTransport& t) {
            SerialPort& port = t.port();
            auto clock = cdc_read_register(port, 0x02, 6);
            if (!clock.ok()) return 0;
            if ((*clock)[0] == kStatusOk) r.clock = clock_block_to_civil(std::span<const uint8_t, 6>(clock->data() + 1, 6));
            // Firmware below 12 reports only the clock; firmware 12 adds the card status; later
            // firmware adds CSV capability and the time-sync bit.
            if (fw < 12) return 0;
            auto sd = cdc_read_register(port, 0x27, fw == 12 ? 2 : 3);
            // Reading from 0x27 puts register 0x28 (card status) at byte 2 and register 0x29 (CSV
            // capability) at byte 3. These are the same registers DownloadCsv checks. The first
            // data byte must equal 0xD1.
            if (sd.ok() && (*sd)[0] == kStatusOk && (*sd)[1] == 0xD1) {
                r.sd_status = (*sd)[2];
                // Card status values of 4 and up are kept but marked as not known.
                r.sd_status_known = (*sd)[2] < 4;
                if (fw > 12 && r.sd_status_known) r.csv_capable = (*sd)[3] == 0xC1;
            }
            if (fw == 12) return 0;
            auto sync = cdc_read_register(port, 0x1E, 3);
            if (sync.ok() && (*sync)[0] == kStatusOk && (*sync)[1] == 0xA1) r.sync_status_bit = (*sync)[3] & 1;
            return 0;
        });
        r.received_at = std::chrono::steady_clock::now();
        (void)c.request.reply.send(std::move(r));
    }

    void serve(usb_command::WriteTimePolicy& c) {
        auto r = with_port(c.device_key, [&](const UsbTransport& t) { return write_time_policy_usb(t, c.policy); });
        // Only a failed write is logged; a missing port is silent.
        if (r && !r->ok()) usb_log()->warn("Time policy {}: {}", c.device_key, r->error());
    }

    void serve(usb_command::ReadBatteryVoltage& c) {
        bool ok = false;
        uint8_t value = 0;
        with_port(c.device_key, [&](const UsbTransport& t) {
            auto a = cdc_read_register(t.port(), 0x1D, 1);
            if (a.ok() && (*a)[0] == kStatusOk) {
                ok = true;
                value = (*a)[1];
            }
            return 0;
        });
        // Always posted; ok stays false when the port is missing or the read fails.
        ui().post([key = c.device_key, tag = c.request_tag, ok, value](UsbUiSink& s) {
            s.post_battery_voltage(key, tag, ok, value);
        });
    }

    void serve(usb_command::WriteDisplaySetting& c) {
        auto r = with_port(c.device_key, [&](const UsbTransport& t) { return write_display_setting_usb(t, c.change); });
        std::optional<Configuration> config;
        std::string error = "Device disconnected";
        if (r) {
            if (r->ok()) config = **r;
            else error = r->error();
        }
        // The error text is sent only when no configuration came back. It defaults to a disconnect
        // message for a missing port.
        if (config) error.clear();
        ui().post([key = c.device_key, tag = c.request_tag, config, error](UsbUiSink& s) {
            s.post_display_result(key, tag, config, error);
        });
    }

    void serve(usb_command::ReadEvents& c) {
        auto log = usb_log();
        // The port is held for the whole memory scan, which can take many chunk exchanges and
        // posts progress along the way.
        auto t = take_port(c.device_key);
        if (!t) {
            log->error("cdc ReadEvents: {} nie znaleziony", c.device_key);
            ui().post([](UsbUiSink& s) { s.post_events_failed(); });
            return;
        }
        SerialPort& port = *t->port;
        auto exchange = [&port](uint32_t a, uint32_t l) { return cdc_event_chunk(port, a, l); };
        // A failed timeout change is only logged and the scan goes ahead.
        if (auto s = port.set_timeout(usb_timings().port_read_timeout); !s.ok()) log->debug("set_timeout: {}", s.error());
        auto events = scan_event_memory(48, true, exchange, [this](int32_t e, int32_t i) {
            ui().post([e, i](UsbUiSink& s) { s.post_event_progress(e, i); });
        });
        // The port goes back before the result is reported, on both outcomes.
        return_port(std::move(*t));
        if (!events.ok()) {
            log->error("cdc ReadEvents failed for {}: {}", c.device_key, events.full_error());
            ui().post([](UsbUiSink& s) { s.post_events_failed(); });
            return;
        }
        // A false return from post means the UI loop could not take the result; it is logged.
        if (!ui().post([list = std::move(*events)](UsbUiSink& s) { s.post_events(list); }))
            log->error("cdc ReadEvents UI update error: {}", "event loop not running");
    }

    void serve(usb_command::SyncTime& c) {
        const bool priority = process_values().time_sync_mode.load();
        UsbSyncResult result = err("device absent");
        // Without a job nothing is synced or reported. A missing port leaves the "device absent"
        // result, which is still recorded.
        if (c.job) {
            if (auto r = with_port(c.device_key, [&](const UsbTransport& t) { return sync_time_usb(t, *c.job, priority); }))
                result = *r;
        }
        if (!c.job) return;
        c.job->record_sync_result(c.device_key, "USB CDC", result);
        // Only syncs that are not automatic post a status code to the UI.
        if (!c.job->automatic()) {
            const std::string code = c.job->sync_status_code(result);
            ui().post([key = c.device_key, code](UsbUiSink& s) { s.post_time_sync_status(key, code); });
        }
    }

    void serve(usb_command::WifiStatus& c) {
        auto r = with_port(c.device_key, [](const UsbTransport& t) { return wifi_status(t); });
        // The nested optional is flattened, so a missing port and an unknown status both post
        // nothing.
        ui().post([st = r.value_or(std::nullopt)](UsbUiSink& s) { s.post_wifi_status(st); });
    }

    void serve(usb_command::ReadWifiData& c) {
        auto r = with_port(c.device_key, [](const UsbTransport& t) { return read_wifi_data_usb(t); });
        ui().apply_wifi_data(r.value_or(std::nullopt));
    }

    void serve(usb_command::SaveWifiNetwork& c) {
        // A recorder gone from its port gives no answer either.
        auto code = with_port(c.device_key, [&](const UsbTransport& t) {
            return save_wifi_network_usb(t, c.ssid, c.password);
        }).value_or("ERR_NO_RESPONSE");
        // The status is read in a second, separate borrow after the save.
        auto st = with_port(c.device_key, [](const UsbTransport& t) { return wifi_status(t); });
        ui().post([code, st = st.value_or(std::nullopt)](UsbUiSink& s) { s.post_wifi_save_status(code, st); });
        for (Ms delay : usb_timings().wifi_checks) {
            // Each delayed check goes through the worker's own command queue, so the status read
            // runs on this thread in order with other commands. The detached thread holds copies
            // of the key and the sender, not the worker.
            std::thread([key = c.device_key, self = args_.self, delay] {
                sleep_for(delay);
                (void)self.send(usb_command::WifiStatus{key});
            }).detach();
        }
    }

    void serve(usb_command::ScanWifiNetworks& c) {
        Result<std::vector<WifiNetwork>> list = err("Device disconnected");
        std::optional<UsbWifiStatus> status;
        with_port(c.device_key, [&](const UsbTransport& t) {
            // The scan and the status read share one borrow of the port. A missing port leaves the
            // disconnect error in list and no status.
            list = scan_wifi_networks_usb(t);
            status = wifi_status(t);
            return 0;
        });
        std::optional<std::vector<WifiNetwork>> networks;
        std::string error;
        if (list.ok()) networks = *list;
        else {
            error = list.error();
            usb_log()->error("Wi-Fi scan failed for {}: {}", c.device_key, error);
        }
        ui().post([key = c.device_key, networks, error, status](UsbUiSink& s) { s.post_wifi_scan(key, networks, error, status); });
    }

    void serve(usb_command::SaveAlias& c) {
        const bool saved = with_port(c.device_key, [&](const UsbTransport& t) { return save_alias_usb(t, c.alias); }).value_or(false);
        ui().post([key = c.device_key, alias = c.alias, saved](UsbUiSink& s) { s.post_alias_result(key, alias, saved); });
    }

    void serve(usb_command::WifiReset& c) {
        const bool ok = with_port(c.device_key, [](const UsbTransport& t) { return wifi_reset_usb(t); }).value_or(false);
        // The device password is cleared only after a successful reset, in a second borrow.
        if (ok) with_port(c.device_key, [](const UsbTransport& t) {
                clear_device_password_usb(t);
                return 0;
            });
        ui().post([ok](UsbUiSink& s) { s.post_wifi_reset_result(ok); });
    }

    void serve(usb_command::EraseEvents& c) {
        const bool ok = with_port(c.device_key, [](const UsbTransport& t) { return erase_event_memory(t); }).value_or(false);
        ui().post([ok](UsbUiSink& s) { s.post_erase_result(ok); });
    }

    void serve(usb_command::DownloadCsv& c) {
        auto result = [&]() -> Result<uint32_t> {
            auto t = take_port(c.device_key);
            if (!t) return err("Brak połączenia USB");
            const UsbTransport tr = UsbTransport::cdc(*t->port);
            auto out = [&]() -> Result<uint32_t> {
                // read_register_block data starts at the register itself: byte 1 here is register
                // 0x01, the firmware byte, and CSV needs 13 or later.
                auto id = read_register_block(tr, 0x00, 2);
                if (!id.ok()) return Error{id.error()};
                if ((*id)[1] < 13) return err("Ta wersja FW nie udostępnia CSV");
                auto cap = read_register_block(tr, 0x29, 1);
                if (!cap.ok()) return Error{cap.error()};
                if ((*cap)[0] != 0xC1) return err("Brak obsługi CSV w FW");
                auto mac = read_register_block(tr, 0x13, 6);
                if (!mac.ok()) return Error{mac.error()};
                std::string have;
                // Builds the recorder's MAC as a hex string from each byte's hex_byte text minus
                // its first two characters. The row key is uppercased with its colons removed
                // ("aa:bb:cc:dd:ee:ff" → "AABBCCDDEEFF"). A mismatch means another recorder now
                // sits on this port, and nothing is downloaded.
                for (uint8_t b : *mac) have += hex_byte(b).substr(2);
                std::string want;
                for (char ch : c.device_key)
                    if (ch != ':') want += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                if (have != want) return err("Zmieniło się urządzenie USB");
                auto sd = read_register_block(tr, 0x28, 1);
                if (!sd.ok()) return Error{sd.error()};
                // Card status must be exactly 1 before the transfer starts.
                if ((*sd)[0] != 1) return err("Karta SD nie jest dostępna");
                return download_csv_from_sd(*t->port, c.target);
            }();
            // The inner lambda returns on every check, so the port is put back whatever the
            // outcome.
            return_port(std::move(*t));
            return out;
        }();
        std::string message;
        bool error = !result.ok();
        if (result.ok()) {
            usb_log()->info("CSV zapisany: {} ({} B)", c.target.string(), *result);
            message = "Zapisano CSV: " + c.target.string();
        } else {
            usb_log()->warn("CSV: {}", result.full_error());
            message = "Błąd odczytu CSV: " + result.error();
        }
        ui().post([key = c.device_key, tag = c.request_tag, message, error](UsbUiSink& s) {
            s.post_csv_result(key, tag, message, error);
        });
    }

    void serve(usb_command::FirmwareUpdate& c) {
        auto t = take_port(c.device_key);
        // A missing port posts nothing.
        if (!t) return;
        const std::string key = c.device_key;
        if (c.image.empty()) {
            // An empty image would announce a transfer of nothing; refuse it.
            return_port(std::move(*t));
            ui().post([key](UsbUiSink& s) {
                s.post_ota_failed(key, "Blad podczas aktualizacji: Pusty plik firmware");
            });
            return;
        }
        // Only a recorder that answers as a current model takes the image;
        // any other answer, or none, leaves its running firmware unconfirmed.
        auto mf = get_model_and_firmware(UsbTransport::cdc(*t->port));
        // A reply with no model code is refused just like no reply.
        if (!mf || !mf->model_code) {
            return_port(std::move(*t));
            ui().post([key](UsbUiSink& s) { s.post_ota_not_confirmed(key); });
            return;
        }
        const int32_t model = *mf->model_code;
        ui().post([key](UsbUiSink& s) { s.post_ota_started(key); });
        Status sent = transfer_firmware_cdc(*t->port, c.image, [&](int percent) {
            ui().post([key, percent](UsbUiSink& s) { s.post_ota_progress(key, percent); });
        });
        // After a failed transfer the port is put back and the key mapping stays, so the recorder
        // remains usable on this port.
        if (!sent.ok()) {
            ui().post([key, text = "Blad podczas aktualizacji: " + sent.error()](UsbUiSink& s) { s.post_ota_failed(key, text); });
            return_port(std::move(*t));
            return;
        }
        ui().post([key](UsbUiSink& s) { s.post_ota_done(key); });
        // After the transfer the port is closed and its key mapping and announcement are removed,
        // so no command or poll reaches the recorder through the old port. The watch entry then
        // speeds up discovery and expires after 90 s unless it is removed earlier.
        st_.cdc_port_keys.erase(t->name);
        st_.announced_keys.erase(key);
        OtaWatchEntry e;
        e.port = t->name;
        // version_check is 1 only when an expected version was given; expected_version is 0
        // otherwise.
        e.version_check = c.expected_version ? 1 : 0;
        e.expected_version = c.expected_version.value_or(0);
        e.made = std::chrono::steady_clock::now();
        e.model_code = model;
        st_.ota_return_watch[key] = e;
        t->port.reset();  // closed, not returned
    }

    Esp32WorkerArgs args_;
    CdcScanState st_;
    SteadyTime scan_at_, watch_at_, poll_at_;
};

}  // namespace

void usb_esp32_worker(Esp32WorkerArgs args, std::stop_token stop) {
    Esp32Worker w(std::move(args));
    w.run(stop);
}

std::jthread start_usb_esp32_worker(Esp32WorkerArgs args) {
    // The jthread passes its stop token to the worker; destroying the returned jthread requests
    // stop and joins.
    return std::jthread([a = std::move(args)](std::stop_token st) mutable { usb_esp32_worker(std::move(a), st); });
}

}  // namespace vurnal::device
