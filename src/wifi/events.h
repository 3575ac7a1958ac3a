#pragma once
// Event pages of /api/allevents: their checks and the rows they give.
#include "common/fetch_failure.h"
#include "wifi/records.h"
#include "wifi/wifi_types.h"

#include <vector>

namespace vurnal::wifi {

struct EventPage {
    std::vector<FetchedEventRow> rows;
    uint32_t next = 0;
    bool more = false;  // next is below the total
};

// The row of one event: "YYYY-MM-DDTHH:MM:SSZ", type, kind, card.
FetchedEventRow event_row(const RfidEvent& event);
// Checks one page asked for at start against its own metadata.
net::Result<EventPage> check_event_page(const std::vector<AllEventsItem>& items, uint32_t start);

// The cause of a page that could not be read: a timeout is a stalled
// recorder, a broken connection a lost link, anything else a bad answer.
FetchFailure fetch_failure_of(const net::Error& error);

}  // namespace vurnal::wifi
