#pragma once
// Event pages of /api/allevents: their checks and the rows they give.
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

}  // namespace vurnal::wifi
