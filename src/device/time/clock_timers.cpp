/*
 * Drives the two clock services from one-second Qt timers parented to the window. Each timer's
 * lambda holds a shared pointer to its service, keeping the service alive as long as the timer.
 * The clock display pass works on a copy of the rows and writes back only the rows whose clock
 * fields changed.
 */
#include "device/time/clock_timers.h"

#include <QThread>
#include <QTimer>

#include "common/process_values.h"
#include "device/time/device_clock.h"
#include "device/time/sync_scheduler.h"

namespace vurnal::device {

namespace {

// Only the fields the clock display may change are compared, so other differences never cause a
// write.
bool same_clock_fields(const DeviceInfo& a, const DeviceInfo& b) {
    return a.clock_text == b.clock_text && a.sd_status == b.sd_status && a.csv_capable == b.csv_capable &&
           a.clock_read_in_flight == b.clock_read_in_flight && a.clock_request_id == b.clock_request_id &&
           a.time_sync_mode == b.time_sync_mode && a.busy == b.busy;
}

QTimer* start_timer(const UiHandle& window, std::function<void()> pass) {
    // The window parent deletes the timer with it; the returned pointer does not own it.
    auto* timer = new QTimer(window.get());
    timer->setInterval(1000);
    QThread* creator = QThread::currentThread();
    QObject::connect(timer, &QTimer::timeout, timer, [window, creator, pass = std::move(pass)] {
        // A tick is skipped if it arrives on a thread other than the creating one or after the
        // window is gone.
        if (QThread::currentThread() != creator || !window.alive()) return;
        pass();
    });
    timer->start();
    return timer;
}

}  // namespace

QTimer* start_reference_time_timer(const UiHandle& window, TimeWorkerPorts ports, BusyCheck events_fetch_busy,
                                   AddressLookup addresses, std::shared_ptr<DeviceRowsPort> rows) {
    auto scheduler = std::make_shared<SyncScheduler>(std::move(ports), std::move(events_fetch_busy),
                                                     std::move(addresses));
    return start_timer(window, [scheduler, rows] { scheduler->reference_time_tick(rows->device_rows(), process_mono_clock()->now()); });
}

QTimer* start_device_clock_timer(const UiHandle& window, std::shared_ptr<UsbTimePort> usb,
                                 std::shared_ptr<WifiTimePort> wifi, BusyCheck events_fetch_busy,
                                 AddressLookup addresses, std::shared_ptr<DeviceRowsPort> rows) {
    auto display = std::make_shared<DeviceClockDisplay>(std::move(usb), std::move(wifi), std::move(events_fetch_busy),
                                                        std::move(addresses));
    return start_timer(window, [display, rows] {
        const std::vector<DeviceInfo> before = rows->device_rows();
        std::vector<DeviceInfo> after = before;
        display->device_clock_tick(after, rows->device_clock_read_label(), process_values().date_format.load());
        // Rows are matched by index between the original and the edited copy.
        for (std::size_t i = 0; i < after.size(); ++i)
            if (!same_clock_fields(before[i], after[i])) rows->write_device_row(i, after[i]);
        // The flag is refreshed on every pass, even when no row changed.
        rows->update_device_clock_flag();
    });
}

}  // namespace vurnal::device
