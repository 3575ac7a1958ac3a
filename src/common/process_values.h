#pragma once
// Values the UI thread writes from the settings and worker threads read.
#include <atomic>
#include <cstdint>

namespace vurnal {

struct ProcessValues {
    std::atomic<bool> auto_sync_usb{false};   // automatic USB clock sync
    std::atomic<bool> time_sync_mode{false};  // time_sync_mode == 1
    std::atomic<int32_t> date_format{0};      // 0: day first, 1: year first (settings.date_format)
};

ProcessValues& process_values();

}  // namespace vurnal
