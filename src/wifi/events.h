#pragma once
// Event pages of /api/allevents: their checks and the rows they give.
#include "common/fetch_failure.h"
#include "wifi/records.h"
#include "wifi/wifi_types.h"

#include <string>
#include <vector>

namespace vurnal::wifi {

// Events asked for per page of /api/allevents.
constexpr uint32_t kEventPageCount = 200;
// The longest event record a recorder writes, every field at its widest, is
// under 200 bytes; the bound leaves room for spacing and longer cards.
constexpr size_t kMaxEventRecordBytes = 1024;
// The largest page answer taken: its events and the metadata record.
constexpr size_t event_page_bound(uint32_t count) { return (size_t{count} + 1) * kMaxEventRecordBytes; }

// An event whose date and time name no real one: not stored.
struct RefusedEvent {
    uint32_t idx = 0;
    std::string time;   // the fields as sent, "Y-M-DTh:m:sZ"
    std::string field;  // the first field out of range
};

struct EventPage {
    std::vector<FetchedEventRow> rows;
    std::vector<RefusedEvent> refused;
    uint32_t next = 0;
    bool more = false;  // next is below the total
};

// The row of one event: "YYYY-MM-DDTHH:MM:SSZ", type, kind, card.
FetchedEventRow event_row(const RfidEvent& event);
// Checks one page asked for at start against its own metadata; events with
// an impossible date or time are refused, the others become rows.
net::Result<EventPage> check_event_page(const std::vector<AllEventsItem>& items, uint32_t start);

// The cause of a page that could not be read: a timeout is a stalled
// recorder, a broken connection a lost link, anything else a bad answer.
FetchFailure fetch_failure_of(const net::Error& error);

}  // namespace vurnal::wifi
