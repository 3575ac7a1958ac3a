#pragma once
// Events read over Wi-Fi, applied on the UI thread: counted against the
// recorder's model, put into the window's fetched-events list and registered.
#include "device/device_info.h"
#include "wifi/wifi_types.h"

#include <functional>
#include <string>
#include <vector>

namespace vurnal::wifi {

// What the database's consistency check says of one event.
enum class EventIssue { None, WrongTypeM562M572, WrongTypeM563, NoType, NoTag };
using CheckEventForModel = std::function<EventIssue(int32_t model_code, const std::string& record_kind,
                                                    const std::string& event_type, const std::string& card_id)>;

// The window's side: its fetched-events list and the events_fetched callback.
class FetchedEventsPort {
public:
    virtual ~FetchedEventsPort() = default;
    // Replaces the list; false when the window's list is not the program's own kind.
    virtual bool replace_fetched_events(const std::vector<FetchedEventRow>& rows) = 0;
    // Raises events_fetched, which ends in RegisterEvents.
    virtual void events_fetched() = 0;
};

void apply_wifi_read_events(const std::vector<device::DeviceInfo>& devices, const std::string& mac,
                            const std::vector<FetchedEventRow>& events, const CheckEventForModel& check,
                            FetchedEventsPort& window);

}  // namespace vurnal::wifi
