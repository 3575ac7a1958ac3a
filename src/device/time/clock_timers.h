#pragma once
// The two 1-second UI timers of the clock services: the automatic sync
// scheduler and the recorder clock display. Both run on the UI thread.
#include <memory>

#include "common/post.h"
#include "device/time/time_ports.h"

class QTimer;

namespace vurnal::device {

// Starts the scheduler's timer; the timer lives as long as the window object.
QTimer* start_reference_time_timer(const UiHandle& window, TimeWorkerPorts ports, BusyCheck events_fetch_busy,
                                   AddressLookup addresses, std::shared_ptr<DeviceRowsPort> rows);

// Starts the clock display's timer; the date format is read from process_values() on every pass.
QTimer* start_device_clock_timer(const UiHandle& window, std::shared_ptr<UsbTimePort> usb,
                                 std::shared_ptr<WifiTimePort> wifi, BusyCheck events_fetch_busy,
                                 AddressLookup addresses, std::shared_ptr<DeviceRowsPort> rows);

}  // namespace vurnal::device
