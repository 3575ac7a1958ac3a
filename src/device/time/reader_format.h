#pragma once
// Desk reader output-format check and configuration through feature reports.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/time/mono_clock.h"
#include "device/time/reader_hid.h"
#include "device/time/reader_state.h"

namespace vurnal::device {

class ReaderFormatService {
public:
    using Sleep = std::function<void(std::chrono::milliseconds)>;
    using AskConsent = std::function<bool()>;
    using SetMode = std::function<void(bool full)>;

    // Empty hooks take the real ones: thread sleep, the consent popup, set_listening_mode.
    ReaderFormatService(std::shared_ptr<ReaderState> state, ReaderUi ui, std::shared_ptr<ReaderHid> hid,
                        Sleep sleep = {}, AskConsent ask = {}, SetMode set_mode = {},
                        std::shared_ptr<const MonotonicClock> mono = {});

    // Background check after the reader with `handle` was detected.
    void rfid_check_reader_format(int64_t handle);
    // The tile's settings button (tile id text).
    void rfid_reconfigure_button(const std::string& tile_id);

    std::optional<ReaderReport> rfid_query_status(const std::string& path);
    bool rfid_write_config(const std::string& path);

private:
    // Under the lock: sets the status when the reader is still `handle`.
    void set_status_if_current(int64_t handle, ReaderStatus status);
    void set_accepted_if_current(int64_t handle, bool accepted);
    void finish_write(int64_t handle, bool written);

    std::shared_ptr<ReaderState> state_;
    ReaderUi ui_;
    std::shared_ptr<ReaderHid> hid_;
    Sleep sleep_;
    AskConsent ask_;
    SetMode set_mode_;
    std::shared_ptr<const MonotonicClock> mono_;
};

}  // namespace vurnal::device
