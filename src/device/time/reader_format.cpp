/*
 * Checks and, with the user's consent, rewrites the output format of the desk reader through its
 * HID configuration interface. rfid_check_reader_format runs for a newly arrived reader: it polls
 * enumeration for up to 5 s for the reader's ids on interface 1, records the path in the shared
 * ReaderState, queries the status, and sets status, listening mode and tile; on a wrong format it
 * asks for consent and writes a new configuration. rfid_reconfigure_button performs the same write
 * on demand for the current reader. State is changed under the state mutex and only while the
 * handle is still current, so a reader that was replaced cannot overwrite the newer reader's
 * state.
 */
#include "device/time/reader_format.h"

#include <fmt/format.h>

#include <charconv>
#include <thread>

#include "common/log.h"
#include "device/time/reader_listener.h"

namespace vurnal::device {

using namespace std::chrono;

namespace {
auto logger() { return log::get("keyboard_rfid"); }

// Accepts a signed integer with an optional leading '+', and only when every character is
// consumed; "", "12x" and "+" give nullopt.
std::optional<int64_t> parse_handle(const std::string& text) {
    std::string_view s = text;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    if (s.front() == '-' && s.size() == 1) return std::nullopt;
    return v;
}
}  // namespace

// Missing callbacks get defaults: a real thread sleep, rfid_ask_consent with a copy of the UI, and
// set_listening_mode.
ReaderFormatService::ReaderFormatService(std::shared_ptr<ReaderState> state, ReaderUi ui,
                                         std::shared_ptr<ReaderHid> hid, Sleep sleep, AskConsent ask,
                                         SetMode set_mode, std::shared_ptr<const MonotonicClock> mono)
    : state_(std::move(state)), ui_(std::move(ui)), hid_(std::move(hid)), sleep_(std::move(sleep)),
      ask_(std::move(ask)), set_mode_(std::move(set_mode)), mono_(mono ? std::move(mono) : process_mono_clock()) {
    if (!sleep_) sleep_ = [](milliseconds d) { std::this_thread::sleep_for(d); };
    if (!ask_) ask_ = [ui = ui_] { return rfid_ask_consent(ui); };
    if (!set_mode_) set_mode_ = &set_listening_mode;
}

// These helpers do nothing once the handle is no longer current.
void ReaderFormatService::set_status_if_current(int64_t handle, ReaderStatus status) {
    std::lock_guard lock(state_->mutex);
    if (state_->is_current(handle)) state_->status = status;
}

void ReaderFormatService::set_accepted_if_current(int64_t handle, bool accepted) {
    std::lock_guard lock(state_->mutex);
    if (state_->is_current(handle)) state_->accepted = accepted;
}

// The deadline uses the injected monotonic clock, with 400 ms sleeps between attempts; an
// enumeration failure is logged and retried until the deadline.
void ReaderFormatService::rfid_check_reader_format(int64_t handle) {
    const MonoInstant deadline = mono_->now() + seconds(5);
    std::optional<std::string> path;
    for (;;) {
        {
            std::lock_guard lock(state_->mutex);
            // Checked on each attempt so a reader that went away stops the polling early.
            if (!state_->is_current(handle)) return;
        }
        auto list = hid_->enumerate();
        if (!list) {
            logger()->error("[keyboard_rfid] Nie udało się zainicjować biblioteki HID: {}", list.error());
        } else {
            for (const auto& i : list.value())
                if (i.vendor_id == kReaderVendorId && i.product_id == kReaderProductId && i.interface_number == 1) {
                    path = i.path;
                    break;
                }
            if (path) break;
        }
        if (mono_->now() < deadline) {
            sleep_(milliseconds(400));
            continue;
        }
        // After the deadline the reader is marked ConnectFailed, listening mode is turned off and
        // the tile refreshed.
        logger()->warn(
            "[keyboard_rfid] Nie udało się nawiązać połączenia z interfejsem konfiguracyjnym czytnika w 5s.");
        set_status_if_current(handle, ReaderStatus::ConnectFailed);
        set_mode_(false);
        rfid_update_tile(ui_, *state_);
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->is_current(handle)) return;
        // The path is kept so the settings button can write to the same interface later.
        state_->path = *path;
    }
    sleep_(seconds(1));
    const auto status = rfid_query_status(*path);
    if (!status) {
        set_status_if_current(handle, ReaderStatus::ConnectFailed);
        set_mode_(false);
        rfid_update_tile(ui_, *state_);
        return;
    }
    const bool ok = reader_format_ok(*status);
    set_status_if_current(handle, ok ? ReaderStatus::FormatOk : ReaderStatus::FormatWrong);
    // Listening mode follows the result: on only when the format is already right.
    set_mode_(ok);
    rfid_update_tile(ui_, *state_);
    if (ok) {
        logger()->info("[keyboard_rfid] Czytnik ma już poprawny format wyjścia.");
        return;
    }
    logger()->info(
        "[keyboard_rfid] Czytnik ma nieprawidłowy format wyjścia — pytam użytkownika o zgodę na rekonfigurację.");
    // On refusal accepted becomes false and the status stays FormatWrong; nothing is written.
    if (!ask_()) {
        logger()->info("[keyboard_rfid] Użytkownik NIE zgodził się — odczyty z tego podłączenia będą ignorowane.");
        set_accepted_if_current(handle, false);
        return;
    }
    const bool written = rfid_write_config(*path);
    finish_write(handle, written);
    if (written)
        logger()->info("[keyboard_rfid] Czytnik przekonfigurowany — ma teraz prawidłowy format wyjścia.");
    else
        logger()->error("[keyboard_rfid] Zapis nowej konfiguracji nieudany albo nie potwierdzony.");
}

// Status, listening mode and acceptance all follow the write result, then the tile is refreshed.
void ReaderFormatService::finish_write(int64_t handle, bool written) {
    set_status_if_current(handle, written ? ReaderStatus::FormatOk : ReaderStatus::FormatWrong);
    set_mode_(written);
    set_accepted_if_current(handle, written);
    rfid_update_tile(ui_, *state_);
}

// The tile id is the handle as text; a bad id, a stale handle or a reader without a recorded path
// does nothing. The lock is released before the blocking consent dialog and write.
void ReaderFormatService::rfid_reconfigure_button(const std::string& tile_id) {
    const auto handle = parse_handle(tile_id);
    if (!handle) return;
    std::string path;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->is_current(*handle) || !state_->path) return;
        path = *state_->path;
    }
    if (!ask_()) return;
    const bool written = rfid_write_config(path);
    finish_write(*handle, written);
    if (written)
        logger()->info(
            "[keyboard_rfid] Czytnik przekonfigurowany (przycisk „Ustawienia”) — ma teraz prawidłowy format wyjścia.");
    else
        logger()->error(
            "[keyboard_rfid] Zapis nowej konfiguracji nieudany albo nie potwierdzony (przycisk „Ustawienia”).");
}

// The query and the reply use separate opens: send the query, close, wait 200 ms, reopen and read.
// Each scoped block closes its handle before the next step; any failure gives nullopt.
std::optional<ReaderReport> ReaderFormatService::rfid_query_status(const std::string& path) {
    const ReaderReport query = reader_status_query();
    logger()->debug("[keyboard_rfid] SET_REPORT (zapytanie o status), wysyłam: {}", hex_dump(query));
    {
        auto dev = hid_->open(path);
        if (!dev) {
            logger()->error("[keyboard_rfid] CreateFileW nieudane dla {}: {}", path, dev.error());
            return std::nullopt;
        }
        if (!dev.value()->send_feature_report(query)) {
            logger()->error("[keyboard_rfid] HidD_SetFeature nieudane dla {}", path);
            return std::nullopt;
        }
    }
    sleep_(milliseconds(200));
    ReaderReport reply{};
    // The first byte selects report id 1 for the read.
    reply[0] = 0x01;
    {
        auto dev = hid_->open(path);
        if (!dev) {
            logger()->error("[keyboard_rfid] CreateFileW nieudane dla {}: {}", path, dev.error());
            return std::nullopt;
        }
        if (!dev.value()->get_feature_report(reply)) {
            logger()->warn("[keyboard_rfid] HidD_GetFeature nieudane dla {}", path);
            return std::nullopt;
        }
    }
    logger()->debug("[keyboard_rfid] GET_REPORT (status): {}", hex_dump(reply));
    return reply;
}

// Writes the configuration 300 ms after opening, then reads report id 2 as a commit step whose
// result is only logged. After closing and waiting 500 ms it re-reads the status; only a status
// that passes reader_format_ok counts as success.
bool ReaderFormatService::rfid_write_config(const std::string& path) {
    {
        auto dev = hid_->open(path);
        if (!dev) {
            logger()->error("[keyboard_rfid] CreateFileW nieudane dla {}: {}", path, dev.error());
            logger()->error("[keyboard_rfid] Nie udało się otworzyć interfejsu vendor do zapisu.");
            return false;
        }
        sleep_(milliseconds(300));
        const ReaderReport config = reader_config_write();
        logger()->debug("[keyboard_rfid] SET_REPORT (zapis nowej konfiguracji), wysyłam: {}", hex_dump(config));
        if (!dev.value()->send_feature_report(config)) {
            logger()->error("[keyboard_rfid] HidD_SetFeature nieudane.");
            return false;
        }
        ReaderReport commit{};
        commit[0] = 0x02;
        const bool ok = dev.value()->get_feature_report(commit);
        logger()->debug("[keyboard_rfid] GET_REPORT (ReportID=2, krok zatwierdzający po zapisie): ok={} {}", ok,
                        hex_dump(std::span<const uint8_t>(commit).first(20)));
    }
    sleep_(milliseconds(500));
    const auto status = rfid_query_status(path);
    if (!status) {
        logger()->warn("[keyboard_rfid] Nie udało się zweryfikować zapisu (odczyt statusu po zapisie nieudany).");
        return false;
    }
    if (reader_format_ok(*status)) return true;
    // Bytes 13 and 17 of the status are logged as the flags and format fields named in the
    // message.
    logger()->warn(
        "[keyboard_rfid] Po zapisie konfiguracji status wciąż niepoprawny: flags=0x{:02x} (oczekiwano 0x07), "
        "format=0x{:02x} (oczekiwano 0x00)",
        (*status)[13], (*status)[17]);
    return false;
}

}  // namespace vurnal::device
