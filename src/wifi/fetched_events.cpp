/*
 * Looks up the recorder's model by MAC and counts its events by the consistency check's verdict,
 * logging the totals other than None. It then replaces the window's fetched-events list and raises
 * events_fetched only if the replacement succeeded.
 */
#include "wifi/fetched_events.h"

#include "common/log.h"

namespace vurnal::wifi {

void apply_wifi_read_events(const std::vector<device::DeviceInfo>& devices, const std::string& mac,
                            const std::vector<FetchedEventRow>& events, const CheckEventForModel& check,
                            FetchedEventsPort& window) {
    // Model 0 when no device matches the MAC.
    int32_t model = 0;
    for (const auto& row : devices)
        if (row.id == mac) {
            model = row.model_code;
            break;
        }
    size_t counts[5] = {0, 0, 0, 0, 0};
    // Counts are indexed by EventIssue's value; None sits at 0 and is left out of the sum. Without
    // a check every count stays 0.
    if (check)
        for (const auto& e : events) ++counts[static_cast<int>(check(model, e.record_kind, e.event_type, e.card_id))];
    const size_t sum = counts[1] + counts[2] + counts[3] + counts[4];
    auto log = log::get("wifi");
    if (sum == 0)
        log->info("Events: found 0 inconsistent");
    else
        log->info("Events: found {} inconsistent (M562 wrong type: {}, M563 wrong type: {}, no type: {}, no tag: {})",
                  sum, counts[1], counts[2], counts[3], counts[4]);
    if (!window.replace_fetched_events(events)) {
        log->error("WiFi ReadEvents: failed to downcast events model");
        return;
    }
    window.events_fetched();
}

}  // namespace vurnal::wifi
